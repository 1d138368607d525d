#include "platform/win32/account_security.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <iterator>
#include <memory>

#include "platform/win32/wide_text.h"

namespace vantrel::win32 {
namespace {

struct HandleCloser {
  void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

struct LocalFreer {
  void operator()(void* memory) const { ::LocalFree(memory); }
};

// The running process's user, as a copy of its SID.
Result<std::vector<unsigned char>> CurrentUserSid() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
    return Error(ErrorCode::kIo, "cannot read the program's own account: " + ErrorText(::GetLastError()));
  UniqueHandle own_token(token);
  DWORD size = 0;
  ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  if (size == 0 || !::GetTokenInformation(token, TokenUser, buffer.data(), size, &size))
    return Error(ErrorCode::kIo, "cannot read the program's own account: " + ErrorText(::GetLastError()));
  const PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
  const DWORD length = ::GetLengthSid(sid);
  std::vector<unsigned char> copy(length);
  ::CopySid(length, copy.data(), sid);
  return copy;
}

std::string SidText(PSID sid) {
  wchar_t* text = nullptr;
  if (!::ConvertSidToStringSidW(sid, &text)) return "an unknown account";
  std::unique_ptr<void, LocalFreer> own(text);
  return Utf8FromWide(text);
}

std::string AccountName(PSID sid) {
  wchar_t name[256];
  wchar_t domain[256];
  DWORD name_size = 256;
  DWORD domain_size = 256;
  SID_NAME_USE use;
  if (!::LookupAccountSidW(nullptr, sid, name, &name_size, domain, &domain_size, &use)) return SidText(sid);
  const std::string account = Utf8FromWide(name);
  return domain_size > 0 && domain[0] != L'\0' ? Utf8FromWide(domain) + "\\" + account : account;
}

bool IsTrusted(PSID sid) {
  if (::IsWellKnownSid(sid, WinLocalSystemSid) || ::IsWellKnownSid(sid, WinBuiltinAdministratorsSid)) return true;
  return SidText(sid) == "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";  // TrustedInstaller
}

// Whether an entry for |sid| concerns the owner, who is the user: OWNER RIGHTS.
bool IsOwnerRights(PSID sid) {
  SID_IDENTIFIER_AUTHORITY creator = SECURITY_CREATOR_SID_AUTHORITY;
  const SID_IDENTIFIER_AUTHORITY* authority = ::GetSidIdentifierAuthority(sid);
  return std::equal(std::begin(authority->Value), std::end(authority->Value), std::begin(creator.Value)) &&
         *::GetSidSubAuthorityCount(sid) == 1 && *::GetSidSubAuthority(sid, 0) == 4;
}

}  // namespace

Result<AccessFacts> ReadAccessFacts(const std::string& path, std::uint32_t rights) {
  auto user = CurrentUserSid();
  if (!user.ok()) return user.status();
  // The entry itself, not what a link or junction points to.
  HANDLE opened = ::CreateFileW(WideFromUtf8(path).c_str(), READ_CONTROL,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (opened == INVALID_HANDLE_VALUE)
    return Error(ErrorCode::kIo, "cannot read the access list of " + path + ": " + ErrorText(::GetLastError()));
  UniqueHandle file(opened);
  PSID owner = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  const DWORD got = ::GetSecurityInfo(opened, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                      &owner, nullptr, &dacl, nullptr, &descriptor);
  if (got != ERROR_SUCCESS) return Error(ErrorCode::kIo, "cannot read the access list of " + path + ": " + ErrorText(got));
  std::unique_ptr<void, LocalFreer> own_descriptor(descriptor);

  const PSID user_sid = user->data();
  AccessFacts facts;
  facts.owner_is_user = owner != nullptr && ::EqualSid(owner, user_sid);
  facts.owner = owner != nullptr ? AccountName(owner) : "no owner";
  if (dacl == nullptr) {
    facts.others.push_back("Everyone");
    return facts;
  }
  ACL_SIZE_INFORMATION sizes{};
  ::GetAclInformation(dacl, &sizes, sizeof sizes, AclSizeInformation);
  for (DWORD i = 0; i < sizes.AceCount; ++i) {
    void* entry = nullptr;
    if (!::GetAce(dacl, i, &entry)) continue;
    const auto* header = static_cast<ACE_HEADER*>(entry);
    // Deny entries only take rights away; entries meant for what is made inside do not apply here.
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE) != 0) continue;
    const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
    if ((allowed->Mask & rights) == 0) continue;
    const PSID sid = const_cast<DWORD*>(&allowed->SidStart);
    if (::EqualSid(sid, user_sid) || IsTrusted(sid) || (IsOwnerRights(sid) && facts.owner_is_user)) continue;
    const std::string name = AccountName(sid);
    if (std::find(facts.others.begin(), facts.others.end(), name) == facts.others.end()) facts.others.push_back(name);
  }
  return facts;
}

Status CreateUserFolder(const std::string& path) {
  auto user = CurrentUserSid();
  if (!user.ok()) return user.status();
  BYTE system_sid[SECURITY_MAX_SID_SIZE];
  BYTE admins_sid[SECURITY_MAX_SID_SIZE];
  DWORD system_size = sizeof system_sid;
  DWORD admins_size = sizeof admins_sid;
  if (!::CreateWellKnownSid(WinLocalSystemSid, nullptr, system_sid, &system_size) ||
      !::CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, admins_sid, &admins_size))
    return Error(ErrorCode::kIo, "cannot create " + path + ": " + ErrorText(::GetLastError()));
  const PSID sids[] = {user->data(), system_sid, admins_sid};
  DWORD acl_size = sizeof(ACL);
  for (PSID sid : sids) acl_size += static_cast<DWORD>(sizeof(ACCESS_ALLOWED_ACE)) + ::GetLengthSid(sid);
  std::vector<unsigned char> acl_bytes(acl_size);
  auto* acl = reinterpret_cast<PACL>(acl_bytes.data());
  bool built = ::InitializeAcl(acl, acl_size, ACL_REVISION);
  for (PSID sid : sids)
    built = built && ::AddAccessAllowedAceEx(acl, ACL_REVISION, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE,
                                             FILE_ALL_ACCESS, sid);
  SECURITY_DESCRIPTOR descriptor{};
  built = built && ::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
          ::SetSecurityDescriptorOwner(&descriptor, user->data(), FALSE) &&
          ::SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE) &&
          ::SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
  if (!built) return Error(ErrorCode::kIo, "cannot create " + path + ": " + ErrorText(::GetLastError()));
  SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
  std::wstring wide = WideFromUtf8(path);
  if (!::CreateDirectoryW(wide.c_str(), &attributes)) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_ALREADY_EXISTS) return Status::Ok();
    return Error(ErrorCode::kIo, "cannot create " + path + ": " + ErrorText(error));
  }
  // Not every file system keeps what the creation was given (Wine's does not): the access
  // list is set once more on the new folder, which the user may do as its owner.
  const DWORD set = ::SetNamedSecurityInfoW(wide.data(), SE_FILE_OBJECT,
                                            DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                            nullptr, nullptr, acl, nullptr);
  if (set != ERROR_SUCCESS) return Error(ErrorCode::kIo, "cannot set the access list of " + path + ": " + ErrorText(set));
  return Status::Ok();
}

std::string JoinNames(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
    out += names[i];
  }
  return out;
}

}  // namespace vantrel::win32
