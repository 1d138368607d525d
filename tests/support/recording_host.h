#pragma once
// Test support for the site builders: a SiteHost that records what the builders ask of the
// form (status texts, event pumps, uploads in order) over a real working folder, and the
// test fixture that owns the folder, the host and the database. Only the clock is fixed;
// the database, when a test needs one, is real.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "seams/clock.h"
#include "seams/dispatch_db.h"
#include "seams/site_host.h"
#include "seams/site_state.h"
#include "support/faulty_file_system.h"
#include "support/test_support.h"

namespace vantrel::test_support {

// The builders' "now" unless a test says otherwise: 7 March 2026 14:05.
inline constexpr DateTime kTestNow{2026, 3, 7, 14, 5, 0};

class RecordingHost : public SiteHost {
 public:
  explicit RecordingHost(std::string work_dir, DateTime now = kTestNow) : clock_(now) {
    state_.sWorkDir = std::move(work_dir);
    state_.sPrefix = "KXTST";
  }

  SiteState& State() override { return state_; }
  DispatchDb& Db() override {
    if (db_ == nullptr) {
      ADD_FAILURE() << "this test gave the host no database";
      std::abort();
    }
    return *db_;
  }
  FileSystem& Files() override { return files; }
  const Clock& Now() const override { return clock_; }
  void ShowLab(const std::string& text) override {
    shown.push_back(text);
    log.push_back("show " + text);
  }
  void DoEvents() override { ++pumps; }
  // Records the upload with the file's contents at that moment, so a test sees what was
  // sent and that it was complete when sent. A missing file is recorded as "(missing)".
  Status SendFile(const std::string& sType) override {
    log.push_back("send " + sType);
    const bool back = sType == "back" || sType == "BACK" || sType == "Back";
    const auto file =
        std::filesystem::u8path(state_.sWorkDir + state_.sPrefix + sType + (back ? ".gif" : ".htm"));
    sent_contents.push_back(std::filesystem::exists(file) ? ReadFile(file) : "(missing)");
    std::error_code ec;
    const auto work = std::filesystem::u8path(state_.sWorkDir);
    folder_at_send.push_back(std::filesystem::is_directory(work, ec)
                                 ? FileNames(work)
                                 : std::vector<std::string>{});
    if (!send_results.empty()) {
      Status result = send_results.front();
      send_results.erase(send_results.begin());
      return result;
    }
    return Status::Ok();
  }
  std::string AppDir() const override { return app_dir; }
  std::string ComputerName() const override { return "DISPATCH1"; }
  std::string VersionText() const override { return "1.0.0"; }
  std::string MapServiceAddress() const override { return "https://maps.example.test"; }
  std::string GeneralDatePattern() const override { return general_date_pattern; }
  std::vector<std::string> MonthNames() const override { return month_names; }

  void SetDb(DispatchDb* db) { db_ = db; }
  FixedClock& clock() { return clock_; }

  std::vector<std::string> shown;
  std::vector<std::string> log;
  std::vector<std::string> sent_contents;
  // The working folder's files at each upload.
  std::vector<std::vector<std::string>> folder_at_send;
  // Results the next SendFile calls return, in order; Ok once used up.
  std::vector<Status> send_results;
  int pumps = 0;
  std::string app_dir;
  // The workstation's month names; empty for English.
  std::vector<std::string> month_names;
  // The GeneralDateFormat setting's pattern.
  std::string general_date_pattern = "m/d/yyyy h:nn:ss AM/PM";
  // The real file system, with a write fault when a test sets one.
  FaultyFileSystem files;

 private:
  SiteState state_;
  FixedClock clock_;
  DispatchDb* db_ = nullptr;
};

// A fresh temporary folder, a RecordingHost whose working folder is that folder (or its
// sub-folder |work|, made here) and, once Open has written one, a real dispatch database
// "Korvex.mdb" in the temporary folder that the host hands to the builders.
class SiteTest : public ::testing::Test {
 protected:
  explicit SiteTest(const std::string& work = "", DateTime now = kTestNow)
      : work_(work.empty() ? dir_.path() : dir_.path() / work),
        host_(work.empty() ? dir_.WorkDir() : dir_.WorkDir() + work + "/", now) {
    if (!work.empty()) std::filesystem::create_directory(work_);
  }

  // Writes |fixture| (a DispatchFixture) as the database and opens it.
  template <typename Fixture>
  void Open(const Fixture& fixture) {
    db_ = fixture.Open(dir_.path() / "Korvex.mdb");
    host_.SetDb(db_.get());
  }
  SiteState& state() { return host_.State(); }
  // The page "KXTST" + |name| + ".htm" of the working folder.
  std::string Page(const std::string& name) const {
    return ReadFile(work_ / ("KXTST" + name + ".htm"));
  }

  TempDir dir_{"vantrel-site"};
  std::filesystem::path work_;
  RecordingHost host_;
  std::unique_ptr<DispatchDb> db_;
};

}  // namespace vantrel::test_support
