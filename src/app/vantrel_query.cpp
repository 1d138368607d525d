// vantrel-query: runs one Jet SQL statement on the dispatch database as the program reads
// it, and prints the result as tab-separated text: a header line of field names, then one
// line per row, values as text (tabs, line breaks and backslashes escaped as \t \n \r \\,
// other control characters as \xNN). It only reads.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/read_only_statement.h"
#include "app/settings_file.h"
#include "common/visible_text.h"
#include "platform/jet/jet_dispatch_db.h"
#include "seams/dispatch_db.h"

extern char** environ;

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // the database or the statement failed
constexpr int kExitUsage = 2;   // bad command line, or a statement that changes data

constexpr const char* kUsage =
    "Usage: vantrel-query [--db PATH] [--config PATH] [--password-env VAR] SQL\n"
    "\n"
    "Runs one SQL statement of the Jet dialect on the dispatch database, read as Vantrel\n"
    "reads it, and prints the result as tab-separated text: a line of field names, then one\n"
    "line per row. Only statements that read are run (SELECT, TRANSFORM).\n"
    "\n"
    "Options:\n"
    "  --db PATH            the database file (default: Korvex.mdb in the DispatchDir of the\n"
    "                       settings file given with --config, else Korvex.mdb here)\n"
    "  --config PATH        Vantrel's settings file: its DatabasePassword and DispatchDir\n"
    "  --password-env VAR   read the database password from the environment variable VAR\n"
    "  --help               this text\n"
    "  --version            the program's version\n"
    "\n"
    "Exit codes:\n"
    "  0  the result was printed\n"
    "  1  the database could not be read or the statement failed\n"
    "  2  bad command line, or a statement that would change data\n";

std::string Escape(std::string_view text) {
  std::string doubled;
  doubled.reserve(text.size());
  for (char c : text) {
    if (c == '\\') doubled += '\\';
    doubled += c;
  }
  return vantrel::VisibleText(doubled);
}

int Fail(int code, const std::string& message) {
  std::fprintf(stderr, "vantrel-query: %s\n", vantrel::VisibleText(message).c_str());
  return code;
}

int Usage(const std::string& message) {
  std::fprintf(stderr, "vantrel-query: %s (see --help)\n", vantrel::VisibleText(message).c_str());
  return kExitUsage;
}

// "--name VALUE" or "--name=VALUE" at |i|; moves |i| past what it took.
bool TakeOption(int argc, char** argv, int& i, std::string_view name, std::string& value, bool& missing) {
  const std::string_view arg = argv[i];
  if (arg == name) {
    if (i + 1 >= argc || argv[i + 1][0] == '\0') {
      missing = true;
      return true;
    }
    value = argv[++i];
    return true;
  }
  if (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=') {
    value = std::string(arg.substr(name.size() + 1));
    missing = value.empty();
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::string db_path, config, password_env, sql;
  bool have_sql = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return kExitOk;
    }
    if (arg == "--version") {
      std::printf("vantrel-query %s\n", VANTREL_VERSION);
      return kExitOk;
    }
    bool missing = false;
    if (TakeOption(argc, argv, i, "--db", db_path, missing) ||
        TakeOption(argc, argv, i, "--config", config, missing) ||
        TakeOption(argc, argv, i, "--password-env", password_env, missing)) {
      if (missing) return Usage(std::string(arg.substr(0, arg.find('='))) + " needs a value");
      continue;
    }
    if (arg.size() > 1 && arg[0] == '-') return Usage("unknown option " + std::string(arg));
    if (have_sql) return Usage("give one statement only (put it in quotes)");
    sql = argv[i];
    have_sql = true;
  }
  if (!have_sql) return Usage("no statement given");
  if (const std::string why = vantrel::app::WhyNotReadOnly(sql); !why.empty()) return Fail(kExitUsage, why);

  vantrel::DispatchDbOptions options;
  options.path = "Korvex.mdb";
  if (!config.empty()) {
    std::error_code ec;
    const std::string cwd = std::filesystem::current_path(ec).string();
    auto loaded = vantrel::app::ReadSettings(config, true, vantrel::app::ProgramEnvironment(environ), "", cwd);
    if (!loaded.ok()) return Fail(kExitUsage, loaded.status().message());
    for (const std::string& warning : loaded->warnings)
      std::fprintf(stderr, "vantrel-query: %s\n", vantrel::VisibleText(warning).c_str());
    options.password = loaded->settings.DatabasePassword;
    options.general_date_pattern = loaded->settings.GeneralDateFormat;
    if (!loaded->settings.DispatchDir.empty()) options.path = loaded->settings.DispatchDir + "/Korvex.mdb";
  }
  if (!db_path.empty()) options.path = db_path;
  if (!password_env.empty()) {
    const char* value = std::getenv(password_env.c_str());
    if (!value) return Fail(kExitUsage, "environment variable " + password_env + " is not set");
    options.password = value;
  }

  auto db = vantrel::MakeJetDispatchDb(options);
  if (auto status = db->Open(); !status.ok()) return Fail(kExitFailed, status.message());
  auto result = db->Query(sql);
  if (!result.ok()) return Fail(kExitFailed, result.status().message());
  auto& snapshot = *result.value();
  std::string line;
  const auto names = snapshot.FieldNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i) line += '\t';
    line += Escape(names[i]);
  }
  std::printf("%s\n", line.c_str());
  for (; !snapshot.EndOfFile(); snapshot.MoveNext()) {
    line.clear();
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (i) line += '\t';
      auto value = snapshot.ValueAt(static_cast<int>(i));
      if (!value.ok()) return Fail(kExitFailed, value.status().message());
      line += Escape(vantrel::DbValueText(value.value(), options.general_date_pattern));
    }
    std::printf("%s\n", line.c_str());
  }
  if (vantrel::Status cut = snapshot.ReadError(); !cut.ok()) return Fail(kExitFailed, cut.message());
  snapshot.Close();
  db->Close();
  return kExitOk;
}
