// A page published into a folder on the working folder's disk: the file itself is linked
// there when a copy would come out no different to its readers, and copied otherwise;
// either way the published page changes only with its next upload.

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/files/real_file_system.h"
#include "platform/ftp/curl_ftp.h"
#include "support/test_support.h"

namespace vantrel {
namespace {

using test_support::FileNames;
using test_support::ReadFile;
using test_support::TempDir;
namespace fs = std::filesystem;

struct stat StatOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(0, ::stat(path.c_str(), &st)) << path;
  return st;
}

bool SameFile(const fs::path& a, const fs::path& b) {
  const struct stat x = StatOf(a);
  const struct stat y = StatOf(b);
  return x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

std::string Octal(unsigned mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", mode);
  return text;
}

class FolderLink : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tmp_.path().empty());
    site_ = tmp_.path() / "site";
    work_ = tmp_.path() / "work";
    fs::create_directory(site_);
    fs::create_directory(work_);
  }

  // The page written the way every cycle writes it: whole, under a new file.
  void WritePage(const fs::path& path, const std::string& bytes) {
    auto file = files_.CreateAtomic(path);
    ASSERT_TRUE(file.ok()) << file.status().message();
    ASSERT_TRUE((*file)->Write(bytes).ok());
    ASSERT_TRUE((*file)->Commit().ok());
  }

  Status Upload(const fs::path& folder, const fs::path& local, const std::string& name) {
    FtpTarget target;
    target.host = test_support::FileUrl(folder);
    if (Status connected = connection_->Connect(target); !connected.ok()) return connected;
    Status sent = connection_->Upload(local, name);
    connection_->Disconnect();
    return sent;
  }

  TempDir tmp_;
  fs::path site_, work_;
  files::RealFileSystem files_;
  FtpOptions options_;
  std::unique_ptr<FtpFactory> factory_ = MakeCurlFtpFactory(options_, nullptr);
  std::unique_ptr<FtpConnection> connection_ = factory_->Create();
};

TEST_F(FolderLink, APageIsLinkedOnlyWhenACopyWouldGiveItsReadersTheSame) {
  const mode_t umask = ::umask(022);
  ::umask(umask);
  struct Case {
    unsigned mode;
    bool linked;
  };
  // A copy gets 0644 less the umask and a group of the folder's choosing.
  constexpr Case kCases[] = {
      {0644, true}, {0600, true}, {0444, true},
      {0640, false},  // its group may read it, and a copy's group may be another
      {0664, false}, {0666, false}, {0755, false},
  };
  const fs::path local = work_ / "KXDEMOopen.htm";
  const fs::path published = site_ / "KXDEMOopen.htm";
  for (const Case& c : kCases) {
    SCOPED_TRACE(Octal(c.mode));
    const std::string first = "open incidents " + Octal(c.mode);
    WritePage(local, first);
    ASSERT_EQ(0, ::chmod(local.c_str(), c.mode));
    const Status sent = Upload(site_, local, "KXDEMOopen.htm");
    ASSERT_TRUE(sent.ok()) << sent.message();
    EXPECT_EQ(first, ReadFile(published));
    EXPECT_EQ(c.linked, SameFile(local, published));
    if (!c.linked) {
      EXPECT_EQ(Octal(0644 & ~umask), Octal(StatOf(published).st_mode & 07777));
    }

    // The next cycle's page leaves the published one as it was until it is uploaded.
    WritePage(local, "the next cycle's page");
    EXPECT_EQ(first, ReadFile(published));
    ASSERT_TRUE(Upload(site_, local, "KXDEMOopen.htm").ok());
    EXPECT_EQ("the next cycle's page", ReadFile(published));
    EXPECT_EQ((std::vector<std::string>{"KXDEMOopen.htm"}), FileNames(site_));
  }
}

TEST_F(FolderLink, AFolderThatGivesMoreOrLiesOnAnotherDiskGetsACopy) {
  // A folder whose new files inherit an access list: the three entries of the file's bits.
  const fs::path listed = tmp_.path() / "listed";
  fs::create_directory(listed);
  struct Entry {
    std::uint16_t tag, perm;
    std::uint32_t id;
  };
  constexpr std::uint32_t kVersion = 2;
  constexpr Entry kEntries[] = {{0x01, 7, 0xFFFFFFFFU}, {0x04, 5, 0xFFFFFFFFU}, {0x20, 5, 0xFFFFFFFFU}};
  char acl[sizeof kVersion + sizeof kEntries];
  std::memcpy(acl, &kVersion, sizeof kVersion);
  std::memcpy(acl + sizeof kVersion, kEntries, sizeof kEntries);
  const bool has_list = ::setxattr(listed.c_str(), "system.posix_acl_default", acl, sizeof acl, 0) == 0;

  // A working folder on another file system than the published one, where there is one.
  struct ShmFolder {
    fs::path path;
    ShmFolder() {
      char name[] = "/dev/shm/vantrel-link-XXXXXX";
      if (::mkdtemp(name) != nullptr) path = name;
    }
    ~ShmFolder() {
      std::error_code ignored;
      if (!path.empty()) fs::remove_all(path, ignored);
    }
  } shm;
  struct stat shm_st {};
  const bool other_disk = !shm.path.empty() && ::stat(shm.path.c_str(), &shm_st) == 0 &&
                          shm_st.st_dev != StatOf(site_).st_dev;

  struct Case {
    const char* name;
    bool applies;
    fs::path work, site;
  };
  const Case kCases[] = {
      {"a folder with a default access list", has_list, work_, listed},
      {"a working folder on another disk", other_disk, shm.path, site_},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    if (!c.applies) {
      std::printf("[ NOTE     ] %s: not possible on this machine, left out\n", c.name);
      continue;
    }
    const fs::path local = c.work / "KXDEMOrecent.htm";
    WritePage(local, c.name);
    ASSERT_EQ(0, ::chmod(local.c_str(), 0644));
    const Status sent = Upload(c.site, local, "KXDEMOrecent.htm");
    ASSERT_TRUE(sent.ok()) << sent.message();
    EXPECT_EQ(c.name, ReadFile(c.site / "KXDEMOrecent.htm"));
    EXPECT_FALSE(SameFile(local, c.site / "KXDEMOrecent.htm"));
  }
}

TEST_F(FolderLink, APageUploadedIntoItsOwnFolderStaysAsItIs) {
  const fs::path local = work_ / "KXDEMOopen.htm";
  WritePage(local, "open incidents");
  ASSERT_EQ(0, ::chmod(local.c_str(), 0644));
  const struct stat before = StatOf(local);
  const Status sent = Upload(work_, local, "KXDEMOopen.htm");
  ASSERT_TRUE(sent.ok()) << sent.message();
  EXPECT_EQ("open incidents", ReadFile(local));
  EXPECT_EQ(before.st_ino, StatOf(local).st_ino);
  EXPECT_EQ((std::vector<std::string>{"KXDEMOopen.htm"}), FileNames(work_));
}

}  // namespace
}  // namespace vantrel
