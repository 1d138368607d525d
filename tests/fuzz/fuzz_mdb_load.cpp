// libFuzzer target: the input is taken as a database file, opened the way the program opens
// Korvex.mdb, and every table is read: its definition, its rows, a statement over it and a
// keyed lookup. Any crash, hang or sanitizer report is a fault of the loader.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/jet/jet_dispatch_db.h"
#include "platform/jet/jet_file.h"
#include "platform/jet/jet_header.h"

namespace {

// One file per process, its name always as long, so that the runs of a given seed take the
// same paths through the code whatever the process id.
std::string TempPath() {
  char name[64];
  std::snprintf(name, sizeof name, "/tmp/vantrel-fuzz-%010d.mdb", static_cast<int>(getpid()));
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  // The reader on its own, table by table.
  auto header = vantrel::jet::ParseJetHeader(bytes, "fuzz.mdb");
  if (header.ok()) {
    auto file = vantrel::jet::JetFile::Open("fuzz.mdb", bytes, nullptr, header.value());
    if (file.ok()) {
      for (const auto& name : file.value()->TableNames()) {
        auto def = file.value()->ReadDef(name);
        if (!def.ok()) continue;
        (void)file.value()->ReadRows(name, [](const std::vector<vantrel::DbValue>&) { return vantrel::Status::Ok(); });
      }
    }
  }

  // The whole open-query path through a real file.
  const std::string path = TempPath();
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  auto db = vantrel::MakeJetDispatchDb(vantrel::DispatchDbOptions{path, "", ""});
  if (db->Open().ok()) {
    auto names = db->Query("SELECT Name FROM MSysObjects WHERE Type = 1");
    if (names.ok()) {
      for (auto& s = *names.value(); !s.EndOfFile(); s.MoveNext()) {
        auto name = s.Text("Name");
        if (!name.ok()) continue;
        (void)db->FieldNames(name.value());
        (void)db->Query("SELECT * FROM [" + name.value() + "]");
        auto table = db->OpenTable(name.value(), "PrimaryKey");
        if (table.ok()) (void)table.value()->Seek(vantrel::DbValue(std::int64_t{1}));
      }
    }
  }
  db->Close();
  std::remove(path.c_str());
  return 0;
}
