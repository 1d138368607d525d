// frmVantrelP's site settings: FetchWebParam and sVersion, read from the dispatch database.

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/number_text.h"
#include "common/z5common32.h"
#include "shell/main_form.h"

namespace vantrel::shell {
namespace {

}  // namespace

Result<std::string> frmVantrelP::sVersion(std::int16_t version_id) {
  auto result = db_.Query("SELECT VersionStamp FROM Version WHERE VersionID = " + IntText(version_id));
  if (!result.ok()) return result.status();
  Snapshot& rows = **result;
  Result<std::string> stamp = std::string();
  if (!rows.EndOfFile()) {
    stamp = rows.Text("VersionStamp");
  } else if (Status cut = rows.ReadError(); !cut.ok()) {
    stamp = cut;  // a first step that failed is no missing row
  }
  rows.Close();
  return stamp;
}

// Twelve months, this one first, from the clock.
void frmVantrelP::FillMonthTables() {
  const DateTime today = clock_.Now();
  std::int16_t month = static_cast<std::int16_t>(today.month);
  std::int32_t year = today.year;
  iMonth.fill(0);
  lYear.fill(0);
  for (std::size_t i = 1; i <= 12; ++i) {
    iMonth[i] = month;
    lYear[i] = year;
    if (--month == 0) {
      month = 12;
      --year;
    }
  }
}

Status frmVantrelP::FetchWebParam() {
  settings_read_ = ReadWebParam();
  return settings_read_;
}

Status frmVantrelP::ReadWebParam() {
  if (!db_.Open().ok()) return Error(ErrorCode::kNotFound, DescribeOpenFailure());
  settings_state_ = db_.StateId();

  // Every lookup runs, also after one failed; the first failure is the read's error, and a
  // failed lookup reads as its empty value meanwhile.
  std::string first_error;
  auto value = [&](auto read, auto empty) {
    if (read.ok()) return *read;
    if (first_error.empty()) first_error = read.status().message();
    return empty;
  };
  auto text = [&](std::string_view code) {
    return value(Z5Common32::GetParamText(db_, code), std::string());
  };
  auto number = [&](std::string_view code) {
    return value(Z5Common32::GetParamVal(db_, code), std::int32_t{0});
  };

  // Everything is read into copies first: settings that did not read whole must not
  // replace the last good ones, half of them from this read and half from the last.
  std::string centre = text("CenterID");
  if (centre.empty()) centre = text("UnitID");
  const bool web_l = number("WebL") != 0;
  const bool web_r = number("WebR") != 0;
  std::string web_ip = text("WebIP");
  std::string web_dir = text("WebDir");
  std::string web_name = text("WebName");
  std::string web_pass = Z5Common32::ShiftText(text("Counter2"), settings_.PasswordShift);
  std::string web_note = text("WebNote");

  std::int16_t types = 0;
  std::vector<std::string> type_names(2, "");
  std::vector<std::int32_t> type_ids(2, 0);
  if (auto rs = db_.Query("SELECT * FROM IncidentType ORDER BY IncidentTypeID"); rs.ok()) {
    Snapshot& rows = **rs;
    for (; !rows.EndOfFile(); rows.MoveNext()) {
      if (types == std::numeric_limits<std::int16_t>::max()) {
        if (first_error.empty()) first_error = "more than 32767 incident types";
        break;
      }
      ++types;
      const auto at = static_cast<std::size_t>(types);
      type_names.resize(std::max(type_names.size(), at + 1));
      type_ids.resize(type_names.size());
      auto describe = rows.Text("Describe");
      if (!describe.ok() && first_error.empty()) first_error = describe.status().message();
      type_names[at] = describe.ok() ? *describe : std::string();
      auto id = rows.Value("IncidentTypeID");
      if (!id.ok() && first_error.empty()) first_error = id.status().message();
      type_ids[at] = id.ok() ? Z5Common32::RoundToInt32(DbValueNumber(*id)) : 0;
    }
    if (Status cut = rows.ReadError(); !cut.ok() && first_error.empty()) first_error = cut.message();
    rows.Close();
  } else if (first_error.empty()) {
    first_error = rs.status().message();
  }

  const std::string stamp2 = value(sVersion(2), std::string());
  const std::string stamp3 = value(sVersion(3), std::string());
  db_.Close();
  if (!first_error.empty())
    return Error(ErrorCode::kDatabase, "Site settings not fully read: " + first_error);

  // bWebR still holds the previous read here, so the address appears from the second read
  // on; it is never taken away again.
  if (bWebR) {
    sLocalCaption = "View At: " + settings_.PublicSiteAddress + "?Vantrel=" + centre;
    view_.SetLocalCaption(sLocalCaption);
  }
  sPrefix = "KX" + centre;
  bWebL = web_l;
  bWebR = web_r;
  sWebIP = std::move(web_ip);
  sWebDir = std::move(web_dir);
  sWebName = std::move(web_name);
  sWebPass = std::move(web_pass);
  sWebNote = std::move(web_note);
  iTypes = types;
  sTypes = std::move(type_names);
  lTypeIDs = std::move(type_ids);

  FillMonthTables();

  if (stamp2 != sStamp2) {
    sStamp2 = stamp2;
    Slots.BringForward(7, 2);
  }
  if (stamp3 != sStamp3) {
    sStamp3 = stamp3;
    Slots.BringForward(2, 2);
    Slots.BringForward(3, 2);
    Slots.BringForward(4, 6);
  }

  if (bWebR && settings_.FeedHost.empty() && !warned_no_feed_host_) {
    warned_no_feed_host_ = true;
    const std::string warning =
        "WebR is on in the dispatch database but no feed server is set (FeedHost): the site "
        "goes to the centre's own server only";
    view_.Report(Severity::kWarning, warning);
    ShowLab("Warning: " + warning);
  }
  return Status::Ok();
}

}  // namespace vantrel::shell
