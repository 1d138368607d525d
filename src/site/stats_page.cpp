/*
 * Writes the statistics page from program settings, file dates and database lookups. BuildStats
 * first fetches the three parameters, then opens the page, writes it line by line from top to
 * bottom and closes it at the end. ExecutableLine supplies one line as text and cannot fail, while
 * AccessLog writes its own section and can. The first error ends the build before Close, and the
 * caller gets that error.
 */
#include "site/stats_page.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "common/number_text.h"
#include "common/z5common32.h"
#include "site/db_rows.h"
#include "site/general_date.h"
#include "site/html_escape.h"
#include "site/page_file.h"
#include "site/site_file_name.h"

namespace vantrel::site {
namespace {

// Falls through to the "Unable to determine" line in each case without a date: no such file, a
// folder of that name, or a file whose modified time cannot be had.
std::string ExecutableLine(SiteHost& host) {
  // Whether "korvex.exe" also counts is the file system's business, not ours.
  const auto exe = SitePath(host.AppDir()) / "KORVEX.EXE";
  // With an error code is_regular_file does not throw, so an unreadable folder costs the page only
  // this date.
  std::error_code ec;
  if (std::filesystem::is_regular_file(exe, ec)) {
    if (const auto when = host.Files().ModifiedTime(exe))
      return "Korvex.exe: " + EscapeHtml(GeneralDate(host, *when)) + "<br><br>";
  }
  return "Unable to determine Korvex.exe date.<br><br>";
}

Status AccessLog(SiteHost& host, PageFile& page) {
  // A database without the log table simply has no log to show; a log table that is there
  // but cannot be read is an error like any other, not a page without a log.
  Result<std::unique_ptr<Snapshot>> rs = host.Db().Query("SELECT * FROM DBTime");
  // Must stand before the general error check, which would turn a database without DBTime into a
  // failed page.
  if (!rs.ok() && rs.status().code() == ErrorCode::kNotFound) return Status::Ok();
  if (!rs.ok()) return rs.status().WithContext("the access log (table DBTime) cannot be read");
  Snapshot& snapshot = **rs;
  // Written once the query has succeeded but before the first row is looked at, so an empty table
  // still gets its heading and a missing one gets none.
  VANTREL_RETURN_IF_ERROR(page.WriteLine("Network Access Time Log:<br>"));
  const RowText row(host, snapshot);
  for (; !snapshot.EndOfFile(); snapshot.MoveNext()) {
    VANTREL_FIELD_TEXT(when, row, "dbDate");
    VANTREL_FIELD_TEXT(computer, row, "ComputerName");
    // A null delay becomes empty text, so such a line ends in ",  milliseconds" with nothing
    // between the two spaces.
    VANTREL_FIELD_TEXT(delay, row, "Delay");
    VANTREL_RETURN_IF_ERROR(page.WriteLine(EscapeHtml(when) +
                                           " Workstation: " + EscapeHtml(computer) + ", " +
                                           EscapeHtml(delay) + " milliseconds<br>"));
  }
  // The loop also ends when reading breaks off early. Without this check a log cut short would
  // pass for a complete one.
  VANTREL_RETURN_IF_ERROR(snapshot.ReadError());
  snapshot.Close();
  return Status::Ok();
}

}  // namespace

Status BuildStats(SiteHost& host) {
  const SiteState& state = host.State();
  DispatchDb& db = host.Db();
  // A missing parameter is empty text or 0; a lookup that failed is the page's error.
  const Result<std::string> app_version = Z5Common32::GetParamText(db, "AppVer");
  if (!app_version.ok()) return app_version.status();
  const Result<std::int32_t> db_version = Z5Common32::GetParamVal(db, "DBVER");
  if (!db_version.ok()) return db_version.status();
  const Result<std::string> backup = Z5Common32::GetParamText(db, "BUlast");
  if (!backup.ok()) return backup.status();
  // The page is opened only after the lookups, so a failed lookup returns before any output has
  // begun.
  PageFile page(host.Files());
  VANTREL_RETURN_IF_ERROR(OpeniFF(state, page, "stats"));
  VANTREL_RETURN_IF_ERROR(BuildHTML(state, page, "1", false));
  VANTREL_RETURN_IF_ERROR(page.WriteLine("<body>"));
  VANTREL_RETURN_IF_ERROR(page.WriteLine(
      "Statistics file created: " + EscapeHtml(GeneralDate(host, host.Now().Now())) + "<br><br>"));
  VANTREL_RETURN_IF_ERROR(page.WriteLine(ExecutableLine(host)));
  VANTREL_RETURN_IF_ERROR(page.WriteLine(
      "Korvex Version: " + EscapeHtml(*app_version) + ", Database Version: " + IntText(*db_version) +
      "<br><br>"));
  VANTREL_RETURN_IF_ERROR(page.WriteLine("Vantrel Version " + host.VersionText() +
                                         ", running on PC: " + EscapeHtml(host.ComputerName()) +
                                         "<br><br>"));
  VANTREL_RETURN_IF_ERROR(page.WriteLine(
      "Last Backup: " + EscapeHtml(*backup) + "<br><br>"));
  VANTREL_RETURN_IF_ERROR(AccessLog(host, page));
  VANTREL_RETURN_IF_ERROR(page.WriteLine("</body>"));
  VANTREL_RETURN_IF_ERROR(page.WriteLine("</html>"));
  // The result of Close is the result of the build, so an error in finishing the file reaches the
  // caller too.
  return page.Close();
}

}  // namespace vantrel::site
