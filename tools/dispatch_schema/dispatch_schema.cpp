/*
 * Makes jet_writer tables that have a name and columns but no rows, out of one built-in list of
 * definitions. ColumnsOf looks a definition up by table name, and the two EmptyTable overloads
 * copy from it either all the columns or the ones asked for. They treat mistakes differently: an
 * unknown table gives no columns in the first form, while a column that cannot be found ends the
 * program in the second.
 */
#include "dispatch_schema/dispatch_schema.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace dispatch_schema {

namespace {

using jet_writer::Column;
using jet_writer::ColumnType;

Column Text(const char* name, int size) { return Column{name, ColumnType::kText, size}; }
// Gives each column that is not text the same 255 in the size field; Text takes its size from the
// caller.
Column Of(const char* name, ColumnType type) { return Column{name, type, 255}; }

constexpr ColumnType kLong = ColumnType::kLong;
constexpr ColumnType kDouble = ColumnType::kDouble;
constexpr ColumnType kDate = ColumnType::kDateTime;
constexpr ColumnType kFlag = ColumnType::kBoolean;
constexpr ColumnType kMemo = ColumnType::kMemo;

// |name| only views its text, which is fine for the string literals of kTables, as they last as
// long as the program.
struct TableColumns {
  std::string_view name;
  std::vector<Column> columns;
};

// Positions are text, as the dispatch product keeps them: decimal degrees or degrees,
// minutes and seconds.
const std::vector<Column>& ColumnsOf(std::string_view name) {
  // Built on the first call and kept until the program ends, so the references handed out stay
  // valid. The order of columns here is their order in a full EmptyTable.
  static const TableColumns kTables[] = {
      {"Param",
       {Of("ParamID", kLong), Text("ParamCode", 50), Of("ParamVal", kDouble),
        Text("ParamText", 255), Text("Describe", 100)}},
      {"Version", {Of("VersionID", kLong), Text("VersionStamp", 50), Of("Changed", kDate)}},
      {"Incident",
       {Of("IncidentID", kLong),
        Of("IncidentDate", kDate),
        Of("IncidentYear", kLong),
        Text("AgencyCode", 10),
        Text("IncidentNum", 10),
        Text("IncidentName", 100),
        Of("IncidentTypeID", kLong),
        Of("IncidentStatusID", kLong),
        Text("Location", 255),
        Text("ActualLocation", 255),
        Of("WebComment", kMemo),
        Of("NoVellComm", kFlag),
        Text("MgtCodePrefix", 10),
        Text("MgtCodeNumber", 10),
        Text("Lat", 30),
        Text("Lon", 30),
        Text("ActualLat", 30),
        Text("ActualLon", 30),
        Text("ReportedBy", 50),
        Of("Created", kDate)}},
      {"IncidentType", {Of("IncidentTypeID", kLong), Text("Describe", 50)}},
      {"IncidentJobCode",
       {Of("IncidentJobCodeID", kLong), Of("IncidentID", kLong), Of("Sequence", kLong),
        Text("Describe", 50)}},
      {"IncidentIC",
       {Of("IncidentICID", kLong), Of("IncidentID", kLong), Text("ICName", 50),
        Of("ICEffective", kDate)}},
      {"FireInfo",
       {Of("IncidentID", kLong), Text("FireNum", 20), Of("Acres", kDouble), Of("IAcres", kDouble),
        Text("IFuels", 50), Text("Cause", 50)}},
      {"Resource",
       {Of("ResourceID", kLong), Text("ResourceCode", 20), Text("Describe", 100), Text("Kind", 30),
        Of("IncidentID", kLong), Of("IDLID", kLong), Of("StatusID", kLong), Of("CDPGroupID", kLong),
        Of("Vantrel", kFlag), Of("Purged", kFlag), Of("OnMap", kFlag), Text("Lat", 30),
        Text("Lon", 30), Of("StatusDate", kDate)}},
      {"Status", {Of("StatusID", kLong), Text("StatusCode", 20), Text("Describe", 50)}},
      {"IDL",
       {Of("IDLID", kLong), Text("IDLCode", 20), Text("Describe", 100), Text("Comment", 255),
        Text("Lat", 30), Text("Lon", 30), Of("EarthUse", kFlag)}},
      {"CDPGroup", {Of("CDPGroupID", kLong), Text("Describe", 50)}},
      {"Lightning",
       {Of("LightningID", kLong), Of("LightningDate", kDate), Text("Polarity", 10),
        Of("Amplitude", kDouble), Text("Lat", 30), Text("Lon", 30)}},
      {"VTFields", {Of("VTFieldsID", kLong), Text("Describe", 50), Of("Sequence", kLong)}},
      {"DBTime", {Of("dbDate", kDate), Text("ComputerName", 50), Of("Delay", kLong)}},
  };
  for (const TableColumns& table : kTables) {
    // The match is exact, case included: "param" does not find "Param".
    if (table.name == name) return table.columns;
  }
  // Static because a reference to it is returned; a plain local would be gone by then.
  static const std::vector<Column> kNone;
  return kNone;
}

}  // namespace

jet_writer::Table EmptyTable(std::string_view name) {
  jet_writer::Table table;
  table.name = std::string(name);
  // A copy, so the caller can change its table without touching the shared definition.
  table.columns = ColumnsOf(name);
  return table;
}

jet_writer::Table EmptyTable(std::string_view name, std::initializer_list<std::string_view> columns) {
  jet_writer::Table table;
  table.name = std::string(name);
  // Columns come out in the order asked for, not the list's: {"Lon", "Lat"} of Lightning puts Lon
  // first. A name given twice is added twice.
  for (std::string_view wanted : columns) {
    const Column* found = nullptr;
    for (const Column& column : ColumnsOf(name))
      if (column.name == wanted) found = &column;
    // An unknown table ends up here too, at its first wanted column, because its list is empty.
    if (found == nullptr) {
      // A string_view need not end in a null, so each name is printed with its length.
      std::fprintf(stderr, "dispatch_schema: table %.*s has no column %.*s\n",
                   static_cast<int>(name.size()), name.data(), static_cast<int>(wanted.size()),
                   wanted.data());
      // Stopping here keeps a misspelt name from yielding a table that quietly lacks a column.
      std::abort();
    }
    table.columns.push_back(*found);
  }
  return table;
}

}  // namespace dispatch_schema
