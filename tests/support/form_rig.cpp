/*
 * Writes a small dispatch database as an .mdb file, builds the form on it and on recording
 * doubles, and drives the form tick by tick. The FormRig constructor writes the file first, then
 * makes the reader, the workstation and the form. UseDb and UseFtp replace the form, so they come
 * before Load, and Load comes before Ticks. Connections made by RecordingFtp note their calls in
 * that factory's one log, which therefore keeps the order across hosts.
 */
#include "support/form_rig.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "dispatch_schema/dispatch_schema.h"
#include "platform/jet/data_pages.h"
#include "platform/jet/jet_dispatch_db.h"

namespace vantrel::test_support {
namespace fs = std::filesystem;

// Overwrites the first row with this code in place, or adds one at the end. Both cells are
// replaced: Set("WebL", 0) also empties the row's text.
void FixtureData::Set(const std::string& code, std::optional<double> val, const std::string& text) {
  for (Param& p : params)
    if (p.code == code) {
      p.val = val;
      p.text = text;
      return;
    }
  params.push_back({code, val, text});
}

Status WriteFormDatabase(const FixtureData& data, const std::string& path) {
  using dispatch_schema::EmptyTable;
  jet_writer::Database db;
  jet_writer::Table param = EmptyTable("Param", {"ParamCode", "ParamVal", "ParamText"});
  // A missing value and an empty text both become Null: {"WebL", 1, ""} is stored as WebL, 1,
  // Null.
  for (const auto& p : data.params)
    param.rows.push_back({p.code, p.val ? jet_writer::Value(*p.val) : jet_writer::Value(jet_writer::Null{}),
                          p.text.empty() ? jet_writer::Value(jet_writer::Null{}) : jet_writer::Value(p.text)});
  jet_writer::Table types = EmptyTable("IncidentType", {"IncidentTypeID", "Describe"});
  for (const auto& [id, text] : data.types) types.rows.push_back({std::int64_t{id}, text});
  jet_writer::Table version = EmptyTable("Version", {"VersionID", "VersionStamp"});
  // An empty stamp leaves its row out altogether, so the Version table can exist without row 2 or
  // row 3.
  if (!data.stamp2.empty()) version.rows.push_back({std::int64_t{2}, data.stamp2});
  if (!data.stamp3.empty()) version.rows.push_back({std::int64_t{3}, data.stamp3});
  jet_writer::Table fields = EmptyTable("VTFields", {"Describe", "Sequence"});
  for (const auto& [text, seq] : data.fields) fields.rows.push_back({text, std::int64_t{seq}});
  for (const jet_writer::Table& table : {param, types, version, fields})
    if (!data.omit.count(table.name)) db.tables.push_back(table);
  return jet_writer::WriteDatabase(db, fs::u8path(path));
}

// rfind at position 0 can match only at the start, so it serves as a prefix test. Passing an
// earlier log.size() as |from| gives just the entries added since then.
std::vector<std::string> RecordingView::With(const std::string& prefix, std::size_t from) const {
  std::vector<std::string> out;
  for (std::size_t i = from; i < log.size(); ++i)
    if (log[i].rfind(prefix, 0) == 0) out.push_back(log[i]);
  return out;
}

namespace {

// A session without a network. Each outcome is looked up in the owner's sets at the moment of the
// call, so a test can change them between calls. The owner must outlive the connection.
class RecordingConnection : public FtpConnection {
 public:
  explicit RecordingConnection(RecordingFtp& owner) : owner_(owner) {}
  Status Connect(const FtpTarget& target) override {
    host_ = target.host;
    past_deadline_ = false;
    owner_.Note("connect " + target.host + " " + target.user +
                (target.remote_dir.empty() ? "" : " " + target.remote_dir));
    if (owner_.refuse.count(target.host)) return Error(ErrorCode::kNetwork, "login refused by " + target.host);
    connected_ = true;
    return Status::Ok();
  }
  bool IsConnected() const override { return connected_; }
  bool PastDeadline() const override { return past_deadline_; }
  Status Upload(const std::filesystem::path&, std::string_view remote_name) override {
    owner_.Note("upload " + host_ + " " + std::string(remote_name));
    // Set before the outcome is known, so a failed upload also makes the session notice due.
    uploaded_ = true;
    // Tested before connected_, so that once the deadline has passed, later uploads keep giving
    // the deadline error until Connect clears the flag. The key "a.htm" matches on every host,
    // "feed.example a.htm" on that one only.
    if (past_deadline_ || owner_.deadline_upload.count(std::string(remote_name)) ||
        owner_.deadline_upload.count(host_ + " " + std::string(remote_name))) {
      past_deadline_ = true;
      connected_ = false;
      return Error(ErrorCode::kNetwork, "upload of " + std::string(remote_name) +
                                            " failed: the session ran past its deadline");
    }
    if (!connected_) return Error(ErrorCode::kNetwork, "not connected");
    if (owner_.fail_upload.count(std::string(remote_name)) ||
        owner_.fail_upload.count(host_ + " " + std::string(remote_name)))
      return Error(ErrorCode::kNetwork, "upload of " + std::string(remote_name) + " failed");
    return Status::Ok();
  }
  void Disconnect() override {
    // A session already ended by the deadline, or never connected, leaves no disconnect entry.
    if (connected_) owner_.Note("disconnect " + host_);
    connected_ = false;
  }
  std::vector<std::string> TakeNotices() override {
    // Given at most once per connection object; a second Connect does not make it due again.
    if (owner_.session_notice.empty() || !uploaded_ || noticed_) return {};
    noticed_ = true;
    return {owner_.session_notice};
  }

 private:
  RecordingFtp& owner_;
  std::string host_;
  bool connected_ = false;
  bool past_deadline_ = false;
  bool uploaded_ = false;
  bool noticed_ = false;
};

}  // namespace

void RecordingFtp::Note(std::string entry) {
  // Stored before on_note runs, so the callback finds its own entry in the log. pumps_at matches
  // log index for index only if |pump| was set before the first entry.
  log.push_back(std::move(entry));
  if (pump) pumps_at.push_back(pump->count);
  if (on_note) on_note(log.back());
}

std::unique_ptr<FtpConnection> RecordingFtp::Create() { return std::make_unique<RecordingConnection>(*this); }

std::vector<std::string> RecordingFtp::With(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const auto& e : log)
    if (e.rfind(prefix, 0) == 0) out.push_back(e);
  return out;
}

FormRig::FormRig(const FixtureData& data, bool write_database) {
  // A failed assertion in Rewrite returns from Rewrite alone; the rest of the rig is still built.
  if (write_database) Rewrite(data);
  settings.DispatchDir = dir;
  settings.FeedHost = "feed.example";
  settings.FeedMapUser = "mapuser";
  settings.FeedMapPass = "mappass";
  settings.FeedSiteUser = "siteuser";
  settings.FeedSitePass = "sitepass";
  settings.PasswordShift = 1;
  DispatchDbOptions options;
  options.path = dir + "/Korvex.mdb";
  db = MakeJetDispatchDb(options);
  machine = workstation::MakeWorkDirWorkstation(dir + "/work");
  form = std::make_unique<frmVantrelP>(
      shell::FormParts{clock, pump, pump, view, *db, files, ftp, dispatcher, maps, *machine, settings});
}

// The form goes while the parts it was given still exist.
FormRig::~FormRig() { form.reset(); }

void FormRig::UseDb(DispatchDb& other) {
  // The new form is complete before the assignment destroys the old one, so both exist for a
  // moment.
  form = std::make_unique<frmVantrelP>(
      shell::FormParts{clock, pump, pump, view, other, files, ftp, dispatcher, maps, *machine, settings});
}

void FormRig::UseFtp(FtpFactory& other) {
  form = std::make_unique<frmVantrelP>(
      shell::FormParts{clock, pump, pump, view, *db, files, other, dispatcher, maps, *machine, settings});
}

void FormRig::Rewrite(const FixtureData& data) {
  Status written = WriteFormDatabase(data, dir + "/Korvex.mdb");
  ASSERT_TRUE(written.ok()) << written.message();
}

void FormRig::DamageRows(const std::string& table) {
  const std::string path = dir + "/Korvex.mdb";
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  auto reader = MakeJetDispatchDb(DispatchDbOptions{path, "", ""});
  ASSERT_TRUE(reader->Open().ok());
  auto id = reader->Query("SELECT Id FROM MSysObjects WHERE Name = ?", {DbValue(table)});
  ASSERT_TRUE(id.ok() && !id.value()->EndOfFile()) << table;
  // Only the low 24 bits of the catalogue Id are used to find the table's data pages.
  const auto tdef = static_cast<std::uint32_t>(DbValueNumber(id.value()->ValueAt(0).value())) & 0xFFFFFF;
  const auto pages = jet::DataPages(bytes, 4096).Of(tdef);
  ASSERT_FALSE(pages.empty()) << table;
  // Two bytes replace two, so no offset in the file moves. For page 5 they land at 5 * 4096 + 12 =
  // 20492 and read, low byte first, as 32767.
  bytes.replace(pages[0] * 4096 + 12, 2, "\xff\x7f");  // a row count beyond the page
  // A new file, as the dispatch product's compaction leaves one: seen as changed at once.
  std::ofstream(fs::u8path(path + ".new"), std::ios::binary | std::ios::trunc) << bytes;
  fs::rename(fs::u8path(path + ".new"), fs::u8path(path));
}

void FormRig::Load() {
  Status loaded = form->Form_Load();
  ASSERT_TRUE(loaded.ok()) << loaded.message();
}

void FormRig::Ticks(int n) {
  for (int i = 0; i < n; ++i) {
    // Counted before the call, so code running inside the first tick sees 1. The count carries on:
    // Ticks(2) and then Ticks(3) leave it at 5.
    ++ticks;
    form->Timer1_Timer();
  }
}

}  // namespace vantrel::test_support
