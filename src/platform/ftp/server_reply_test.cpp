#include "platform/ftp/server_reply.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantrel::ftp {
namespace {

// The reply kept is the last final one after the log-in, whichever way the lines come.
TEST(ServerReply, KeepsTheLastFinalReplyAfterTheLogIn) {
  struct Case {
    const char* what;
    std::vector<const char*> lines;
    const char* want;
  };
  const Case kCases[] = {
      {"a fresh connection refusing an upload",
       {"220 ready\r\n", "331 password please\r\n", "230 logged in\r\n", "250 CWD done\r\n",
        "227 Entering Passive Mode (127,0,0,1,4,1)\r\n", "150 go\r\n",
        "552 Requested file action aborted: exceeded storage allocation.\r\n"},
       "552 Requested file action aborted: exceeded storage allocation."},
      {"a connection kept from the request before", {"350 ready for RNTO\r\n", "553 Rename refused.\r\n"},
       "553 Rename refused."},
      {"a reply over several lines: all of it",
       {"550-No such folder\r\n", " /www\r\n", "550 End\r\n"},
       "550 No such folder /www End"},
      {"a line inside it that looks like a reply of its own",
       {"550-Refused:\r\n", "226 not the end\r\n", "550 End\r\n"},
       "550 Refused: 226 not the end End"},
      {"a greeting over several lines starts a log-in",
       {"550 old\r\n", "220-Welcome\r\n", "220 ready\r\n", "331 password please\r\n"},
       ""},
      {"a refused log-in is not kept", {"220 ready\r\n", "331 password please\r\n", "530 Login incorrect.\r\n"},
       ""},
      {"a reply quoting the password while logging in", {"220 ready\r\n", "530 wrong password s3cret\r\n"}, ""},
      {"a new connection forgets the old one's reply",
       {"550 gone\r\n", "220 ready\r\n", "331 password please\r\n"},
       ""},
      {"no line end", {"553 Permission denied"}, "553 Permission denied"},
      {"not a reply line", {"hello\r\n", "55 short\r\n", "5x0 odd\r\n"}, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ServerReply reply;
    for (const char* line : c.lines) reply.Line(line);
    EXPECT_EQ(c.want, reply.Last());
    reply.Clear();
    EXPECT_EQ("", reply.Last());
  }
  // A server that never ends its reply keeps a bounded part of it.
  ServerReply endless;
  endless.Line("550-start\r\n");
  for (int i = 0; i < 10000; ++i) endless.Line(std::string(100, 'x') + "\r\n");
  endless.Line("550 End\r\n");
  EXPECT_GT(1100u, endless.Last().size());
  EXPECT_EQ(0u, endless.Last().rfind("550 start xxx", 0));
}

TEST(ServerReply, AddsARefusalToTheMessage) {
  struct Case {
    std::string reply;
    std::string want;
  };
  // 199 bytes, then a character of two bytes across the bound of 200.
  const std::string long_reply = "550 " + std::string(195, 'x') + "\xC3\xA9" + "tail";
  const Case kCases[] = {
      {"552 Quota exceeded.", "Failed FTP upload: 552 (the server said: 552 Quota exceeded.)"},
      {"450 Try later", "Failed FTP upload: 552 (the server said: 450 Try later)"},
      // A success or nothing: the message stays.
      {"226 Transfer complete", "Failed FTP upload: 552"},
      {"", "Failed FTP upload: 552"},
      // The server's text cannot start a line of its own or reach the terminal raw.
      {"553 no\x1b]0;title\x07 way", "Failed FTP upload: 552 (the server said: 553 no\\x1B]0;title\\x07 way)"},
      // Cut, and between characters.
      {long_reply, "Failed FTP upload: 552 (the server said: 550 " + std::string(195, 'x') + "...)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.reply);
    const Status got = WithServerReply(Error(ErrorCode::kNetwork, "Failed FTP upload: 552"), c.reply);
    EXPECT_EQ(ErrorCode::kNetwork, got.code());
    EXPECT_EQ(c.want, got.message());
  }
  // Already quoted, or no failure: left alone.
  EXPECT_EQ("denied: 550 Nope",
            WithServerReply(Error(ErrorCode::kPermission, "denied: 550 Nope"), "550 Nope").message());
  EXPECT_TRUE(WithServerReply(Status::Ok(), "550 Nope").ok());
}

}  // namespace
}  // namespace vantrel::ftp
