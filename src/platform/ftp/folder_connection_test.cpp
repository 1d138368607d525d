// The file:// target, through the factory the program uses.

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/files/real_file_system.h"
#include "platform/ftp/curl_ftp.h"
#include "support/counting_pump.h"
#include "support/test_support.h"

namespace vantrel {
namespace {

using test_support::FileNames;
using test_support::FileUrl;
using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteFile;
namespace fs = std::filesystem;

// A local folder as the connection's messages show it: "/tmp/x", "C:/Users/x".
std::string Shown(const fs::path& folder) {
  // The generic form has forward slashes on Windows too, as the messages do. It is char8_t text,
  // so it is copied byte by byte into a plain string.
  const std::u8string generic = folder.generic_u8string();
  return std::string(generic.begin(), generic.end());
}

// Each test gets a fresh directory with two sibling folders: site_ is the target and work_ holds
// the pages to upload. Members are destroyed in reverse order, so the connection ends before the
// factory that made it, and tmp_ goes last.
class FolderTarget : public ::testing::Test {
 protected:
  void SetUp() override {
    // With an empty path the two folders below would be made in the current directory.
    ASSERT_FALSE(tmp_.path().empty());
    site_ = tmp_.path() / "site";
    work_ = tmp_.path() / "work";
    fs::create_directory(site_);
    fs::create_directory(work_);
    target_.host = FileUrl(site_);
  }

  // The name is only the local one; the published name is what the test passes to Upload. Using a
  // name again replaces the earlier page's bytes.
  fs::path Local(const std::string& name, const std::string& bytes) {
    WriteFile(work_ / name, bytes);
    return work_ / name;
  }

  TempDir tmp_;
  fs::path site_, work_;
  FtpTarget target_;
  FtpOptions options_;
  std::unique_ptr<FtpFactory> factory_ = MakeCurlFtpFactory(options_, nullptr);
  std::unique_ptr<FtpConnection> connection_ = factory_->Create();
};

TEST_F(FolderTarget, UploadsAndReplacesWholeFiles) {
  ASSERT_TRUE(connection_->Connect(target_).ok());
  EXPECT_TRUE(connection_->IsConnected());
  // Longer than the copy's 64 KiB buffer: where the page is copied and not linked, it takes two
  // reads, 65536 bytes and then 34464. The second page has only 17 bytes, so any rest of the first
  // one left behind it would show.
  const std::string first(100000, 'a');
  const std::string second = "<html>\r\nshorter\r\n";
  ASSERT_TRUE(connection_->Upload(Local("KXDEMOrecent.htm", first), "KXDEMOrecent.htm").ok());
  // The length 8 is given because the string would otherwise end at the zero byte, after 6.
  ASSERT_TRUE(
      connection_->Upload(Local("KXDEMOback.gif", std::string("GIF89a\0\x01", 8)), "KXDEMOback.gif")
          .ok());
  EXPECT_EQ(first, ReadFile(site_ / "KXDEMOrecent.htm"));
  ASSERT_TRUE(connection_->Upload(Local("KXDEMOrecent.htm", second), "KXDEMOrecent.htm").ok());
  EXPECT_EQ(second, ReadFile(site_ / "KXDEMOrecent.htm"));
  // The exact list also shows that no temporary file is left beside the pages.
  EXPECT_EQ((std::vector<std::string>{"KXDEMOback.gif", "KXDEMOrecent.htm"}), FileNames(site_));
  connection_->Disconnect();
  EXPECT_FALSE(connection_->IsConnected());
}

TEST_F(FolderTarget, ReplacesALeftoverTemporaryFile) {
  // The name the upload of KXDEMOopen.htm uses for its own temporary file. The leftover's 5000
  // bytes are more than the 8 of the new page, so writing over it without removing or emptying it
  // first would leave a tail.
  const std::string temp = ".KXDEMOopen.htm.part";
  WriteFile(site_ / temp, std::string(5000, 'x'));
  // A link left under the temporary name must not be written through. (Where the system
  // lets no test make links, only the leftover file is checked.)
  WriteFile(tmp_.path() / "outside", "keep");
  std::error_code no_links;
  fs::create_symlink(tmp_.path() / "outside", site_ / ".KXDEMOrecent.htm.part", no_links);
  ASSERT_TRUE(connection_->Connect(target_).ok());
  ASSERT_TRUE(connection_->Upload(Local("a.htm", "new page"), "KXDEMOopen.htm").ok());
  ASSERT_TRUE(connection_->Upload(Local("b.htm", "recent"), "KXDEMOrecent.htm").ok());
  EXPECT_EQ("new page", ReadFile(site_ / "KXDEMOopen.htm"));
  EXPECT_EQ("recent", ReadFile(site_ / "KXDEMOrecent.htm"));
  EXPECT_EQ("keep", ReadFile(tmp_.path() / "outside"));
  EXPECT_EQ((std::vector<std::string>{"KXDEMOopen.htm", "KXDEMOrecent.htm"}), FileNames(site_));
}

// First uploads that fail on an open connection, then connects that fail. Neither may touch the
// page already published.
TEST_F(FolderTarget, FailuresNameTheFolderAndKeepTheOldFile) {
  WriteFile(site_ / "KXDEMOrecent.htm", "old");
  WriteFile(tmp_.path() / "plain", "not a folder");
  ASSERT_TRUE(connection_->Connect(target_).ok());
  const std::string shown = FileUrl(site_) + "/";
  struct Case {
    std::string local;
    std::string remote;
    ErrorCode code;
  };
  // The first row fails when the local file is opened. The second opens, but is a folder and is
  // refused for that. The last three have a good local file and a remote name that is not a plain
  // file name, so only the name can be the reason.
  const Case kCases[] = {
      {(work_ / "missing.htm").string(), "KXDEMOrecent.htm", ErrorCode::kNotFound},
      {work_.string(), "KXDEMOrecent.htm", ErrorCode::kInvalidInput},
      {Local("x.htm", "new").string(), "../KXDEMOrecent.htm", ErrorCode::kInvalidInput},
      {Local("x.htm", "new").string(), "sub/KXDEMOrecent.htm", ErrorCode::kInvalidInput},
      {Local("x.htm", "new").string(), "..", ErrorCode::kInvalidInput},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.local + " -> " + c.remote);
    const Status status = connection_->Upload(fs::u8path(c.local), c.remote);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(c.code, status.code());
    // Both texts come from the context Upload puts in front of each reason, whichever step failed.
    EXPECT_NE(std::string::npos, status.message().find(c.remote)) << status.message();
    EXPECT_NE(std::string::npos, status.message().find(shown)) << status.message();
  }
  EXPECT_EQ("old", ReadFile(site_ / "KXDEMOrecent.htm"));
  // No temporary file may stay behind after a failure.
  EXPECT_EQ((std::vector<std::string>{"KXDEMOrecent.htm"}), FileNames(site_));
  EXPECT_EQ("new", ReadFile(work_ / "x.htm"));

  // One address names nothing, the other a plain file. On the first pass the connection is still
  // open to site_: Connect must close it before failing, or the upload below would go to the old
  // folder instead of being told "not connected".
  for (const std::string& host : {FileUrl(tmp_.path() / "none"), FileUrl(tmp_.path() / "plain")}) {
    SCOPED_TRACE(host);
    target_.host = host;
    const Status status = connection_->Connect(target_);
    EXPECT_FALSE(status.ok());
    EXPECT_FALSE(connection_->IsConnected());
    EXPECT_NE(std::string::npos, status.message().find(host)) << status.message();
    const Status upload = connection_->Upload(work_ / "x.htm", "KXDEMOrecent.htm");
    EXPECT_FALSE(upload.ok());
    EXPECT_NE(std::string::npos, upload.message().find("not connected")) << upload.message();
  }
}

// The folder's name is written as two literals because a hex escape takes in every hex digit that
// follows it: joined, the "d" would become part of the escape before it.
TEST_F(FolderTarget, FoldersAndFilesNamedOutsideAscii) {
  // The dispatch folder of a Polish centre, and a page written under a Polish name.
  const fs::path site = tmp_.path() / fs::u8path("\xC5\x81\xC3\xB3" "d\xC5\xBA strona");
  fs::create_directory(site);
  // No split is needed here, as "t" is not a hex digit.
  const fs::path local = work_ / fs::u8path("zaj\xC4\x99te.htm");
  WriteFile(local, "zaj\xC4\x99te");
  target_.host = FileUrl(site);
  ASSERT_TRUE(connection_->Connect(target_).ok());
  const Status status = connection_->Upload(local, "KXDEMOopen.htm");
  ASSERT_TRUE(status.ok()) << status.message();
  EXPECT_EQ("zaj\xC4\x99te", ReadFile(site / "KXDEMOopen.htm"));
  EXPECT_EQ((std::vector<std::string>{"KXDEMOopen.htm"}), FileNames(site));
}

TEST_F(FolderTarget, RemoteFolderBelowTheTarget) {
  fs::create_directory(site_ / "kx");
  struct Case {
    std::string host;
    std::string remote_dir;
    fs::path lands_in;
  };
  // The first row reaches site_ from its parent and the second goes one folder below it, so host
  // and remote folder must be joined in both. Each page holds its own remote_dir, which tells the
  // two uploads apart.
  const Case kCases[] = {
      {FileUrl(tmp_.path()), "site", site_},
      {FileUrl(site_), "kx", site_ / "kx"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.host + " + " + c.remote_dir);
    target_.host = c.host;
    target_.remote_dir = c.remote_dir;
    const Status connected = connection_->Connect(target_);
    ASSERT_TRUE(connected.ok()) << connected.message();
    ASSERT_TRUE(connection_->Upload(Local("p.htm", c.remote_dir), "KXDEMOp.htm").ok());
    EXPECT_EQ(c.remote_dir, ReadFile(c.lands_in / "KXDEMOp.htm"));
  }
}

// The remote folder comes from the dispatch database (WebDir): whatever it says, every
// upload lands inside the target's folder, and nothing outside it changes.
TEST_F(FolderTarget, TheRemoteFolderStaysInsideTheTargetFolder) {
  // Real folders for the rows that are accepted, and one beside site_ that the refused rows try to
  // reach.
  fs::create_directories(site_ / "www" / "kx");
  fs::create_directories(site_ / "etc");
  fs::create_directories(tmp_.path() / "outside");
  // Windows' runtime here has no symbolic links: those rows are left out there.
  std::error_code no_links;
  fs::create_directory_symlink(tmp_.path() / "outside", site_ / "link", no_links);
  // A link one level down shows that each folder on the way is checked, not just the first. It is
  // tried only if the first link worked, so no_links stays set when either fails.
  if (!no_links) fs::create_directory_symlink(tmp_.path() / "outside", site_ / "www" / "deep", no_links);
  // The names that messages use for the settings. The last one is the remote folder's, so each
  // refusal below must mention WebDir.
  target_.names = {"the centre's web server", "WebIP", "WebName", "Counter2", "WebDir"};
  struct Case {
    const char* remote_dir;
    const char* lands_in;  // below site_; nullptr: refused
    const char* message;   // part of the refusal
  };
  // Backslashes count as slashes, and slashes at the ends are dropped, so "/etc" means the folder
  // below site_ and not the system's. "www/../../outside" goes one down and two up, which leaves
  // the target. The two links lead to a folder that exists, so only the link check can refuse
  // them. "www/none" is allowed but missing.
  constexpr Case kCases[] = {
      {"www/kx", "www/kx", nullptr},
      {"\\www\\kx\\", "www/kx", nullptr},
      {"/etc", "etc", nullptr},
      {"../outside", nullptr, "must stay inside the target folder"},
      {"www/../../outside", nullptr, "must stay inside the target folder"},
      {"link", nullptr, "is a symbolic link"},
      {"www/deep", nullptr, "is a symbolic link"},
      {"www/none", nullptr, "create it"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.remote_dir);
    // A std::string, so that the comparison below is of text and not of pointers, and so that rows
    // without a message have a value too.
    const std::string message = c.message ? c.message : "";
    if (no_links && message == "is a symbolic link") continue;
    target_.remote_dir = c.remote_dir;
    const Status connected = connection_->Connect(target_);
    if (c.lands_in == nullptr) {
      ASSERT_FALSE(connected.ok());
      EXPECT_NE(std::string::npos, connected.message().find(c.message)) << connected.message();
      EXPECT_NE(std::string::npos, connected.message().find("WebDir")) << connected.message();
      EXPECT_FALSE(connection_->IsConnected());
      continue;
    }
    ASSERT_TRUE(connected.ok()) << connected.message();
    // The first two rows publish the same name in the same folder. With the row's own text in the
    // page, neither can pass on what the other left there.
    const std::string page = std::string("page for ") + c.remote_dir;
    EXPECT_TRUE(connection_->Upload(Local("p.htm", page), "KXDEMOrecent.htm").ok());
    EXPECT_EQ(page, ReadFile(site_ / c.lands_in / "KXDEMOrecent.htm"));
    connection_->Disconnect();
  }
  EXPECT_TRUE(FileNames(tmp_.path() / "outside").empty());
  // The link itself stays in the folder; it is listed only where it could be made.
  const std::vector<std::string> left = no_links ? std::vector<std::string>{"etc", "www"} : std::vector<std::string>{"etc", "link", "www"};
  EXPECT_EQ(left, FileNames(site_));
}

// The first Connect finds the target's folder but not the remote one and blames WebDir; the second
// does not find the target's folder and blames WebIP. Although "www" is the first folder missing,
// the message gives the whole path, which is what has to be created.
TEST_F(FolderTarget, AMissingFolderSaysWhichFolderToCreate) {
  target_.names = {"the centre's web server", "WebIP", "WebName", "Counter2", "WebDir"};
  target_.remote_dir = "www/kx";
  const Status status = connection_->Connect(target_);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ("connect to " + FileUrl(site_) + "/www/kx/ failed: the folder " + Shown(site_) +
                "/www/kx does not exist: create it, or correct WebDir",
            status.message());
  const fs::path none = tmp_.path() / "none";
  target_.host = FileUrl(none);
  // Without a remote folder the address ends at the target's own folder, so the expected text has
  // nothing after it but the slash.
  target_.remote_dir.clear();
  const Status base = connection_->Connect(target_);
  EXPECT_EQ("connect to " + FileUrl(none) + "/ failed: the folder " + Shown(none) +
                " does not exist: create it, or correct WebIP",
            base.message());
}

#ifndef _WIN32
// A failed stat fails the test but does not stop it; the result is then all zeros.
struct stat StatOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(0, ::stat(path.c_str(), &st)) << path;
  return st;
}

// Inode numbers repeat from one file system to the next, so the device must match as well.
bool SameFile(const fs::path& a, const fs::path& b) {
  const struct stat x = StatOf(a);
  const struct stat y = StatOf(b);
  return x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

// Padded to four digits, as in "0644", so that a mismatch of modes can be read in the test's
// output.
std::string Octal(unsigned mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", mode);
  return text;
}

// A page published into a folder on the working folder's disk: the file itself is linked
// there when a copy would come out no different to its readers, and copied otherwise;
// either way the published page changes only with its next upload.
class FolderLink : public FolderTarget {
 protected:
  // The page written the way every cycle writes it: whole, under a new file.
  void WritePage(const fs::path& path, const std::string& bytes) {
    // Commit puts a new file under the name. This matters once a page is linked: writing into the
    // old file would change the published page with it. A failed ASSERT leaves only this helper,
    // and the test goes on.
    auto file = files_.CreateAtomic(path);
    ASSERT_TRUE(file.ok()) << file.status().message();
    ASSERT_TRUE((*file)->Write(bytes).ok());
    ASSERT_TRUE((*file)->Commit().ok());
  }

  // One session for each upload, ended even when the upload fails. The status is returned and not
  // asserted, so the caller can show its message.
  Status Upload(const fs::path& folder, const fs::path& local, const std::string& name) {
    FtpTarget target;
    target.host = FileUrl(folder);
    if (Status connected = connection_->Connect(target); !connected.ok()) return connected;
    Status sent = connection_->Upload(local, name);
    connection_->Disconnect();
    return sent;
  }

  files::RealFileSystem files_;
};

TEST_F(FolderLink, APageIsLinkedOnlyWhenACopyWouldGiveItsReadersTheSame) {
  // The umask can only be read by setting it, so it is set to any value and put back at once.
  const mode_t umask = ::umask(022);
  ::umask(umask);
  // A page is linked if it has no bits beyond 0644 and its group has no right to read that others
  // lack. 0600 and 0444 pass both. 0664 has 0020 too many and 0755 has 0111. 0640 has none too
  // many, but its group may read and others may not.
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
    // Set again for each page, because WritePage makes a new file each time.
    ASSERT_EQ(0, ::chmod(local.c_str(), c.mode));
    const Status sent = Upload(site_, local, "KXDEMOopen.htm");
    ASSERT_TRUE(sent.ok()) << sent.message();
    EXPECT_EQ(first, ReadFile(published));
    EXPECT_EQ(c.linked, SameFile(local, published));
    // A copy takes nothing from the page's own mode: with a umask of 022 it gets 0644, with 077 it
    // gets 0600.
    if (!c.linked) {
      EXPECT_EQ(Octal(0644 & ~umask), Octal(StatOf(published).st_mode & 07777));
    }

    // The next cycle's page leaves the published one as it was until it is uploaded.
    WritePage(local, "the next cycle's page");
    // The local name now belongs to a new file. A linked page still holds the old one, under the
    // published name alone.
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
  // The binary form in which Linux takes an access list as an attribute: a 4-byte version, then
  // entries of 2 + 2 + 4 bytes without padding. With three entries the buffer is 4 + 3 * 8 = 28
  // bytes.
  struct Entry {
    std::uint16_t tag, perm;
    std::uint32_t id;
  };
  constexpr std::uint32_t kVersion = 2;
  constexpr Entry kEntries[] = {{0x01, 7, 0xFFFFFFFFU}, {0x04, 5, 0xFFFFFFFFU}, {0x20, 5, 0xFFFFFFFFU}};
  char acl[sizeof kVersion + sizeof kEntries];
  std::memcpy(acl, &kVersion, sizeof kVersion);
  std::memcpy(acl + sizeof kVersion, kEntries, sizeof kEntries);
  // This fails on a file system without access lists; the row is then left out and the test does
  // not fail.
  const bool has_list = ::setxattr(listed.c_str(), "system.posix_acl_default", acl, sizeof acl, 0) == 0;

  // A working folder on another file system than the published one, where there is one.
  struct ShmFolder {
    fs::path path;
    // mkdtemp writes the final name over the X's, so the name must be an array that can be
    // changed. The path stays empty if no folder could be made.
    ShmFolder() {
      char name[] = "/dev/shm/vantrel-link-XXXXXX";
      if (::mkdtemp(name) != nullptr) path = name;
    }
    // Errors go into a code, as a destructor should not throw them.
    ~ShmFolder() {
      std::error_code ignored;
      if (!path.empty()) fs::remove_all(path, ignored);
    }
  } shm;
  struct stat shm_st {};
  // The devices are compared because both folders may lie on one file system. The order matters:
  // shm_st is filled only once the stat before it has succeeded.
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
    // A mode that would be linked elsewhere, so only the folder can be the reason for the copy.
    ASSERT_EQ(0, ::chmod(local.c_str(), 0644));
    const Status sent = Upload(c.site, local, "KXDEMOrecent.htm");
    ASSERT_TRUE(sent.ok()) << sent.message();
    EXPECT_EQ(c.name, ReadFile(c.site / "KXDEMOrecent.htm"));
    EXPECT_FALSE(SameFile(local, c.site / "KXDEMOrecent.htm"));
  }
}

// Descriptors this process has open now.
std::size_t OpenDescriptors() {
  // The iterator's own descriptor is counted too. It is there at each call, so differences between
  // two counts are not affected.
  std::size_t open = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++open;
  }
  return open;
}

// The pages an upload replaces are held until the session ends (their end can wait for the
// disk), then let go of: months of cycles must not pile up descriptors or keep the disk
// space of old pages.
TEST_F(FolderLink, ReplacedPagesAreLetGoOfOnceTheSessionEnds) {
  // Counted before Connect, so the descriptor of the session's folder must also be gone by the
  // end.
  const std::size_t before = OpenDescriptors();
  const fs::path local = work_ / "KXDEMOopen.htm";
  ASSERT_TRUE(connection_->Connect(target_).ok());
  std::size_t most = 0;
  // The first upload replaces nothing, so 299 pages are held in turn. The session lets go of them
  // at 128 and at 256, and the last 43 wait for its end.
  for (int cycle = 0; cycle < 300; ++cycle) {
    WritePage(local, "open incidents, cycle " + std::to_string(cycle));
    // With this mode the page can be linked. WritePage then takes the local name from it and the
    // next upload the published one, so the descriptor held is all that keeps the old page.
    ASSERT_EQ(0, ::chmod(local.c_str(), 0644));
    ASSERT_TRUE(connection_->Upload(local, "KXDEMOopen.htm").ok());
    most = std::max(most, OpenDescriptors());
  }
  EXPECT_EQ("open incidents, cycle 299", ReadFile(site_ / "KXDEMOopen.htm"));
  // Held to the end, the 299 pages would break this bound. A batch is 128; the rest leaves room
  // for the folder's descriptor and for an earlier batch still being closed.
  EXPECT_LT(most, before + 200);  // let go of in batches while the session goes on
  connection_->Disconnect();
  // Before the factory, since what the replaced pages are let go of through must outlive the
  // connection.
  connection_.reset();
  factory_.reset();  // what was still waiting is done
  EXPECT_EQ(before, OpenDescriptors());
  EXPECT_EQ((std::vector<std::string>{"KXDEMOopen.htm"}), FileNames(site_));
}

// The upload sees that the published name is already this very file and stops there. Going on
// would leave the temporary name behind: a rename between two links to one file succeeds without
// doing anything.
TEST_F(FolderLink, APageUploadedIntoItsOwnFolderStaysAsItIs) {
  const fs::path local = work_ / "KXDEMOopen.htm";
  WritePage(local, "open incidents");
  ASSERT_EQ(0, ::chmod(local.c_str(), 0644));
  const struct stat before = StatOf(local);
  const Status sent = Upload(work_, local, "KXDEMOopen.htm");
  ASSERT_TRUE(sent.ok()) << sent.message();
  EXPECT_EQ("open incidents", ReadFile(local));
  // A copy renamed into place would have the same bytes but another inode.
  EXPECT_EQ(before.st_ino, StatOf(local).st_ino);
  EXPECT_EQ((std::vector<std::string>{"KXDEMOopen.htm"}), FileNames(work_));
}
#endif  // _WIN32

}  // namespace
}  // namespace vantrel
