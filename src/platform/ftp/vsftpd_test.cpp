// FTPS against vsftpd, which insists that every data connection resumes the TLS session of
// the control connection (require_ssl_reuse). Needs root for a real Unix account.

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <random>
#include <string_view>
#include <sstream>

#include "common/number_text.h"
#include "platform/ftp/curl_ftp.h"
#include "support/counting_pump.h"
#include "support/ftp_test_server.h"
#include "support/test_support.h"

namespace vantrel {
namespace {

using namespace test_support;
namespace fs = std::filesystem;

// The name is fixed, so a later run finds an account left behind by a killed one and takes it
// over.
constexpr char kAccount[] = "vantrelftp";

// A Unix account for the test's life, with its home in the test's folder.
class UnixAccount {
 public:
  // The folder |home| must exist before this runs: nothing here creates it, and the last step
  // hands it to the account.
  UnixAccount(const fs::path& home, const std::string& password, const fs::path& log) {
    // useradd refuses a name that is already taken, so a leftover account is pointed at the new
    // home with usermod instead.
    const bool exists = ::getpwnam(kAccount) != nullptr;
    const std::vector<std::string> make =
        exists ? std::vector<std::string>{"/usr/sbin/usermod", "-d",    home.string(), "-s",
                                          "/bin/sh",           kAccount}
               : std::vector<std::string>{"/usr/sbin/useradd", "-M",    "-d", home.string(), "-s",
                                          "/bin/sh",           kAccount};
    // Each step runs only if the one before it succeeded, so made_ means account, password and
    // home are all in place. The shell gets the account as $0 and the password as $1, apart from
    // the script's text, and chpasswd reads the pair as "name:password". The bare colon given to
    // chown also sets the group to the account's login group.
    made_ = RunProgram(make, log) &&
            RunProgram({"/bin/sh", "-c", "echo \"$0:$1\" | /usr/sbin/chpasswd", kAccount, password},
                       log) &&
            RunProgram({"/bin/chown", std::string(kAccount) + ":", home.string()}, log);
    log_ = log;
  }
  // Runs even when made_ is false, since the account may exist although a later step failed.
  // Without -r, userdel leaves the home folder to the test's own clean-up.
  ~UnixAccount() { (void)RunProgram({"/usr/sbin/userdel", kAccount}, log_); }
  bool made() const { return made_; }

 private:
  bool made_ = false;
  fs::path log_;
};

// Connects once, uploads four times over that connection, then checks the files that arrived, the
// number of logins in the server's log and that no message held the password.
TEST(VsftpdFtps, UploadsOverOneLoginWithSessionReuse) {
  // The skips come before anything that changes the system.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to create a Unix account for vsftpd";
  if (::access("/usr/sbin/vsftpd", X_OK) != 0) GTEST_SKIP() << "vsftpd is not installed";
  if (::access("/usr/sbin/useradd", X_OK) != 0) GTEST_SKIP() << "useradd is not available";

  TempDir tmp;
  ASSERT_FALSE(tmp.path().empty());
  // The account must reach its home folder inside ours.
  fs::permissions(tmp.path(),
                  fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  const fs::path home = tmp.path() / "home";
  // Serves as vsftpd's secure_chroot_dir, which should be an empty directory.
  const fs::path empty = tmp.path() / "empty";
  fs::create_directories(home);
  fs::create_directories(empty);
  fs::path pem, cert;
  ASSERT_TRUE(MakeCertificate(tmp.path(), &pem, &cert)) << ReadFile(tmp.path() / "openssl.log");

  // A real login account for as long as the test runs (and after it, if the test is killed):
  // its password is one nobody could guess.
  std::random_device random;
  // Letters and digits only, so the password has nothing that a shell's echo or the
  // colon-separated line for chpasswd would treat specially.
  constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string password;
  for (int i = 0; i < 32; ++i) password += kLetters[random() % kLetters.size()];
  // Declared after |tmp| and before |server|: destruction runs backwards, so the server object
  // goes first, then the account, and the folder with account.log last.
  UnixAccount account(home, password, tmp.path() / "account.log");
  ASSERT_TRUE(account.made()) << ReadFile(tmp.path() / "account.log");

  const int port = UnusedPort();
  ASSERT_NE(0, port);
  // Between 30000 and 54999. The range set below ends 20 higher, at 55019 at most, so it stays
  // within valid port numbers.
  const int pasv = 30000 + static_cast<int>(random() % 25000);
  const fs::path protocol_log = tmp.path() / "vsftpd.log";
  const fs::path conf = tmp.path() / "vsftpd.conf";
  // background=NO keeps vsftpd in the process started here, and log_ftp_protocol=YES writes the
  // commands that the login count below reads.
  WriteFile(conf,
            "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\nlisten_port=" + IntText(port) +
                "\nbackground=NO\nanonymous_enable=NO\nlocal_enable=YES\nwrite_enable=YES\n"
                "local_umask=022\npasv_enable=YES\npasv_address=127.0.0.1\npasv_min_port=" +
                IntText(pasv) + "\npasv_max_port=" + IntText(pasv + 20) +
                "\nsecure_chroot_dir=" + empty.string() +
                "\npam_service_name=vsftpd\nseccomp_sandbox=NO\nisolate=NO\nisolate_network=NO\n"
                "ssl_enable=YES\nrsa_cert_file=" +
                cert.string() + "\nrsa_private_key_file=" + (tmp.path() / "key.pem").string() +
                "\nforce_local_logins_ssl=YES\nforce_local_data_ssl=YES\nrequire_ssl_reuse=YES\n"
                "xferlog_enable=YES\nlog_ftp_protocol=YES\nvsftpd_log_file=" +
                protocol_log.string() + "\n");
  ServerProcess server;
  ASSERT_TRUE(server.Start({"/usr/sbin/vsftpd", conf.string()}, tmp.path() / "oops.log", port))
      << server.error() << "\n"
      << ReadFile(tmp.path() / "oops.log");

  const std::string big = PatternBytes(900000, 5);
  std::vector<std::string> seen;
  FtpOptions options;
  options.ca_file = cert.string();
  options.connect_timeout = options.reply_timeout = options.stall_timeout = 5;
  // Captures |seen| by reference, so |seen| is declared outside the block that holds the
  // connection.
  options.log = [&seen](std::string_view line) { seen.emplace_back(line); };
  {
    auto factory = MakeCurlFtpFactory(options, nullptr);
    auto connection = factory->Create();
    const FtpTarget target{"ftps://127.0.0.1:" + IntText(port), kAccount, password, ""};
    const Status connected = connection->Connect(target);
    seen.push_back(connected.message());
    ASSERT_TRUE(connected.ok()) << connected.message();
    WriteFile(tmp.path() / "a", big);
    WriteFile(tmp.path() / "b", "open incidents");
    for (const auto& [local, remote] :
         {std::pair{"a", "KXDEMOrecent.htm"}, std::pair{"b", "KXDEMOopen.htm"},
          std::pair{"a", "KXDEMOback.gif"}, std::pair{"b", "KXDEMOrecent.htm"}}) {
      // The first and last uploads share a remote name: 900000 bytes, then 14. The second must
      // replace the first whole, or the comparison below finds a leftover tail.
      const Status status = connection->Upload(tmp.path() / local, remote);
      seen.push_back(status.message());
      EXPECT_TRUE(status.ok()) << status.message();
    }
    connection->Disconnect();
  }
  // Compared inside EXPECT_TRUE, so a mismatch does not print file contents, which for the .gif
  // are 900000 bytes.
  EXPECT_TRUE(ReadFile(home / "KXDEMOrecent.htm") == "open incidents");
  EXPECT_TRUE(ReadFile(home / "KXDEMOopen.htm") == "open incidents");
  EXPECT_TRUE(ReadFile(home / "KXDEMOback.gif") == big);
  // Four uploads under three names leave exactly three files; any extra file in the home folder
  // fails here.
  EXPECT_EQ((std::vector<std::string>{"KXDEMOback.gif", "KXDEMOopen.htm", "KXDEMOrecent.htm"}),
            FileNames(home));

  std::istringstream lines(ReadFile(protocol_log));
  int logins = 0;
  for (std::string line; std::getline(lines, line);)
    logins += line.find("\"USER ") != std::string::npos ? 1 : 0;
  // A second login for any of the four uploads would add another USER command and make this 2.
  EXPECT_EQ(1, logins);
  for (const auto& line : seen) EXPECT_EQ(std::string::npos, line.find(password)) << line;
}

}  // namespace
}  // namespace vantrel
