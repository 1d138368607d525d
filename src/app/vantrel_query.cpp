// vantrel-query: runs one Jet SQL statement on the dispatch database as the program reads
// it, and prints the result as tab-separated text: a header line of field names, then one
// line per row, values as text (tabs, line breaks and backslashes escaped as \t \n \r \\).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "common/dispatch_db.h"
#include "platform/jet/jet_dispatch_db.h"

namespace {

constexpr const char* kUsage =
    "usage: vantrel-query [--db PATH] [--password-env VAR] \"SQL\"\n"
    "  --db PATH           the database file (default: Korvex.mdb)\n"
    "  --password-env VAR  read the database password from environment variable VAR\n";

std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "vantrel-query: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  vantrel::DispatchDbOptions options;
  options.path = "Korvex.mdb";
  std::string sql;
  bool have_sql = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--db" && i + 1 < argc) {
      options.path = argv[++i];
    } else if (arg == "--password-env" && i + 1 < argc) {
      const char* value = std::getenv(argv[++i]);
      if (!value) return Fail(std::string("environment variable ") + argv[i] + " is not set");
      options.password = value;
    } else if (!have_sql && (arg.empty() || arg[0] != '-')) {
      sql = argv[i];
      have_sql = true;
    } else {
      std::fputs(kUsage, stderr);
      return 1;
    }
  }
  if (!have_sql) {
    std::fputs(kUsage, stderr);
    return 1;
  }

  auto db = vantrel::MakeJetDispatchDb(options);
  if (auto status = db->Open(); !status.ok()) return Fail(status.message());
  auto result = db->Query(sql);
  if (!result.ok()) return Fail(result.status().message());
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
      if (!value.ok()) return Fail(value.status().message());
      line += Escape(vantrel::DbValueText(value.value(), options.general_date_pattern));
    }
    std::printf("%s\n", line.c_str());
  }
  snapshot.Close();
  db->Close();
  return 0;
}
