#include <gtest/gtest.h>

#include "platform/ftp/curl_ftp.h"
#include "support/form_rig.h"

namespace vantrel::shell {
namespace {

using namespace test_support;

std::vector<std::string> Uploads(const RecordingFtp& ftp) { return ftp.With("upload"); }

TEST(SendFile, NamesThePictureGifAndEveryPageHtm) {
  FormRig rig;
  rig.Load();
  rig.dispatcher.action = [](SiteHost& host, std::int32_t slot) -> Status {
    if (slot != 1) return Status::Ok();
    for (const char* name : {"back", "BaCk", "BACK", "recent", "background", "bac"})
      VANTREL_RETURN_IF_ERROR(host.SendFile(name));
    return Status::Ok();
  };
  rig.Ticks(1);
  EXPECT_EQ((std::vector<std::string>{
                "upload web.example KXABCback.gif", "upload feed.example KXABCback.gif",
                "upload web.example KXABCBaCk.gif", "upload feed.example KXABCBaCk.gif",
                "upload web.example KXABCBACK.gif", "upload feed.example KXABCBACK.gif",
                "upload web.example KXABCrecent.htm", "upload feed.example KXABCrecent.htm",
                "upload web.example KXABCbackground.htm", "upload feed.example KXABCbackground.htm",
                "upload web.example KXABCbac.htm", "upload feed.example KXABCbac.htm"}),
            Uploads(rig.ftp));
}

TEST(SendFile, UploadsToEachEnabledSiteWhoseConnectWorked) {
  struct Case {
    const char* name;
    int web_l;
    int web_r;
    std::set<std::string> refuse;
    std::vector<std::string> uploads;
    bool backs_off = false;  // else the slot waits its full interval
  };
  // A server that is down gets the pages once it is back: the slot waits a back-off, not
  // its full interval (ten hours for slot 1).
  const Case kCases[] = {
      {"both", 1, 1, {}, {"upload web.example KXABCrecent.htm", "upload feed.example KXABCrecent.htm"}},
      {"centre's server only", 1, 0, {}, {"upload web.example KXABCrecent.htm"}},
      {"feed server only", 0, 1, {}, {"upload feed.example KXABCrecent.htm"}},
      {"centre's server down", 1, 1, {"web.example"}, {"upload feed.example KXABCrecent.htm"}, true},
      {"feed server down", 1, 1, {"feed.example"}, {"upload web.example KXABCrecent.htm"}, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FixtureData data;
    data.Set("WebL", c.web_l);
    data.Set("WebR", c.web_r);
    FormRig rig(data);
    rig.ftp.refuse = c.refuse;
    rig.Load();
    rig.dispatcher.action = [](SiteHost& host, std::int32_t slot) {
      return slot == 2 ? host.SendFile("recent") : Status::Ok();
    };
    rig.Ticks(1);
    EXPECT_EQ(c.uploads, Uploads(rig.ftp));
    EXPECT_EQ(c.backs_off ? frmVantrelP::kFirstBackoffTicks : rig.form->Slots.lReload[2],
              rig.form->Slots.lCountdown[2]);
  }
}

TEST(SendFile, AFailedUploadFailsTheSlotAfterBothServersHadTheirTurn) {
  FormRig rig;
  rig.ftp.fail_upload = {"KXABCrecent.htm"};
  rig.Load();
  rig.dispatcher.action = [](SiteHost& host, std::int32_t slot) {
    return slot == 2 ? host.SendFile("recent") : Status::Ok();
  };
  rig.Ticks(1);
  EXPECT_EQ(2u, Uploads(rig.ftp).size());
  EXPECT_EQ(frmVantrelP::kFirstBackoffTicks, rig.form->Slots.lCountdown[2]);
  EXPECT_FALSE(rig.view.With("status: Slot 2 failed: upload of KXABCrecent.htm failed").empty());
}

// A page neither server took tells why each refused: the administrator may have two
// different things to mend.
TEST(SendFile, APageNeitherServerTookNamesBothFailures) {
  FormRig rig;
  rig.ftp.fail_upload = {"web.example KXABCrecent.htm"};
  rig.ftp.deadline_upload = {"feed.example KXABCrecent.htm"};
  rig.Load();
  rig.dispatcher.action = [](SiteHost& host, std::int32_t slot) {
    return slot == 2 ? host.SendFile("recent") : Status::Ok();
  };
  rig.Ticks(1);
  EXPECT_EQ(2u, Uploads(rig.ftp).size());
  EXPECT_EQ(frmVantrelP::kFirstBackoffTicks, rig.form->Slots.lCountdown[2]);
  ASSERT_EQ(1u, rig.form->LastCycle().problems.size());
  EXPECT_EQ("Slot 2 failed: upload of KXABCrecent.htm failed: the session ran past its deadline; "
            "upload of KXABCrecent.htm failed",
            rig.form->LastCycle().problems.front());
}

// A feed server that refuses uploads (its quota full, for weeks) must not keep the rest of
// the slot from the centre's own server: every page still goes there, the feed server is
// not asked again in that slot (one that hangs would cost a timeout per page), and the slot
// fails at its end, naming the first refusal. The next slot asks it again.
TEST(SendFile, PagesTheOtherServerTakesGoOnAfterARefusal) {
  FormRig rig;
  rig.ftp.fail_upload = {"feed.example KXABCrecent.htm", "feed.example KXABCopen.htm"};
  rig.Load();
  rig.dispatcher.action = [](SiteHost& host, std::int32_t slot) -> Status {
    if (slot == 3) return host.SendFile("left");
    if (slot != 2) return Status::Ok();
    for (const char* page : {"recent", "open", "top"})
      if (Status sent = host.SendFile(page); !sent.ok()) return sent;
    return Status::Ok();
  };
  rig.Ticks(1);
  EXPECT_EQ((std::vector<std::string>{"upload web.example KXABCrecent.htm", "upload feed.example KXABCrecent.htm",
                                      "upload web.example KXABCopen.htm", "upload web.example KXABCtop.htm",
                                      "upload web.example KXABCleft.htm", "upload feed.example KXABCleft.htm"}),
            Uploads(rig.ftp));
  EXPECT_EQ(frmVantrelP::kFirstBackoffTicks, rig.form->Slots.lCountdown[2]);
  ASSERT_EQ(1u, rig.form->LastCycle().problems.size());
  EXPECT_EQ("Slot 2 failed: upload of KXABCrecent.htm failed", rig.form->LastCycle().problems.front());
}

// Two real folders as the servers: each page goes to both at once, and what each said is
// weighed as when they took turns. A page the feed folder cannot take (a folder holds its
// name) fails the slot at its end, the centre's folder still gets every page, the feed
// folder none after the refusal, and nothing half written is left in either.
TEST(SendFile, FolderServersTakeEachPageAtOnceAndAreWeighedAsInTurn) {
  FormRig rig;
  const std::filesystem::path www = rig.folder.path() / "www";
  const std::filesystem::path feed = rig.folder.path() / "feed";
  std::filesystem::create_directories(www / "site");
  std::filesystem::create_directories(feed / "KXABCopen.htm");
  FixtureData data;
  data.Set("WebIP", std::nullopt, FileUrl(www));
  data.Set("WebDir", std::nullopt, "site");
  rig.Rewrite(data);
  rig.settings.FeedHost = FileUrl(feed);
  const std::unique_ptr<FtpFactory> folders = MakeCurlFtpFactory(FtpOptions{}, &rig.pump);
  rig.UseFtp(*folders);
  rig.Load();
  rig.dispatcher.action = [](SiteHost& host, std::int32_t slot) -> Status {
    if (slot != 2) return Status::Ok();
    for (const std::string page : {"recent", "open", "top"}) {
      auto file = host.Files().CreateAtomic(std::filesystem::u8path(host.State().sWorkDir + "KXABC" + page + ".htm"));
      if (!file.ok()) return file.status();
      VANTREL_RETURN_IF_ERROR((*file)->Write("the " + page + " page"));
      VANTREL_RETURN_IF_ERROR((*file)->Commit());
      VANTREL_RETURN_IF_ERROR(host.SendFile(page));
    }
    return Status::Ok();
  };
  rig.Ticks(1);
  EXPECT_EQ((std::vector<std::string>{"KXABCopen.htm", "KXABCrecent.htm", "KXABCtop.htm"}), FileNames(www / "site"));
  for (const std::string page : {"recent", "open", "top"})
    EXPECT_EQ("the " + page + " page", ReadFile(www / "site" / ("KXABC" + page + ".htm")));
  EXPECT_EQ((std::vector<std::string>{"KXABCopen.htm", "KXABCrecent.htm"}), FileNames(feed));
  EXPECT_EQ("the recent page", ReadFile(feed / "KXABCrecent.htm"));
  EXPECT_TRUE(std::filesystem::is_directory(feed / "KXABCopen.htm"));
  EXPECT_EQ(frmVantrelP::kFirstBackoffTicks, rig.form->Slots.lCountdown[2]);
  ASSERT_EQ(1u, rig.form->LastCycle().problems.size());
  EXPECT_EQ(0u, rig.form->LastCycle().problems.front().rfind(
                    "Slot 2 failed: upload of KXABCopen.htm to " + FileUrl(feed) + "/ failed: ", 0))
      << rig.form->LastCycle().problems.front();
}

TEST(SendFile, WithBothFlagsClearAStopStillEndsTheProgram) {
  FixtureData data;
  data.Set("WebL", 0);
  data.Set("WebR", 0);
  FormRig rig(data);
  rig.Load();
  Status sent;
  rig.dispatcher.action = [&](SiteHost& host, std::int32_t slot) {
    if (slot != 2) return Status::Ok();
    rig.form->RequestStop();
    sent = host.SendFile("recent");
    return sent;
  };
  rig.Ticks(1);
  EXPECT_EQ(ErrorCode::kStopped, sent.code());
  EXPECT_TRUE(Uploads(rig.ftp).empty());
  EXPECT_EQ((std::vector<std::int32_t>{1, 2}), rig.dispatcher.slots);
  EXPECT_TRUE(rig.form->Exited());
  EXPECT_EQ(1u, rig.view.With("quit 0").size());
  EXPECT_TRUE(rig.view.With("status: Ready...").empty());
}

}  // namespace
}  // namespace vantrel::shell
