#pragma once
// Test support for the site builders: a SiteHost that records what the builders ask of the
// form (status texts, event pumps, uploads in order) over a real working folder, and small
// file helpers. Only the clock is fixed; the database, when a test needs one, is real.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/dispatch_db.h"
#include "site/site_host.h"
#include "site/site_state.h"

namespace vantrel::site::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::random_device seed;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
      path_ = base / ("vantrel-site-" + std::to_string(seed()));
      if (std::filesystem::create_directory(path_)) break;
    }
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The folder as the program holds it: UTF-8 text with a trailing separator.
  std::string WorkDir() const { return path_.string() + "/"; }

 private:
  std::filesystem::path path_;
};

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Files in |dir|, by name, sorted.
inline std::vector<std::string> FileNames(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// "Unix" line ends to the page's CR LF, so expected pages can be written as raw strings.
inline std::string Crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The head of every table page of the prefix "KXTST", up to the title cell.
inline constexpr const char* kTablePageHead =
    R"page(<!DOCTYPE html PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN"
"http://www.w3.org/TR/html4/loose.dtd">
<head>
<meta http-equiv="Content-Type" content="text/html;charset=utf-8" >
<meta name="GENERATOR" content="Korvex (Durnsey)">
<title>KXTST</title>
</head>

<body background="KXTSTback.gif" bgcolor="#FFFFFF" text="#000000" link="#3366FF" vlink="#9900FF" alink="#000066">
<TABLE border=4 cellPadding=0 cellSpacing=1 width="805">
<TR>
)page";

class RecordingHost : public SiteHost {
 public:
  explicit RecordingHost(std::string work_dir, DateTime now = DateTime{2026, 3, 7, 14, 5, 0})
      : clock_(now) {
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
        std::filesystem::path(state_.sWorkDir + state_.sPrefix + sType + (back ? ".gif" : ".htm"));
    sent_contents.push_back(std::filesystem::exists(file) ? ReadFile(file) : "(missing)");
    std::error_code ec;
    folder_at_send.push_back(std::filesystem::is_directory(state_.sWorkDir, ec)
                                 ? FileNames(state_.sWorkDir)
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
  std::string GeneralDatePattern() const override { return "m/d/yyyy h:nn:ss AM/PM"; }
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

 private:
  SiteState state_;
  FixedClock clock_;
  DispatchDb* db_ = nullptr;
};

}  // namespace vantrel::site::testing
