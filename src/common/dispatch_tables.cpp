/*
 * Holds the fixed list of table names, built on the first call and returned by reference from then
 * on.
 */
#include "common/dispatch_tables.h"

namespace vantrel {

const std::vector<std::string>& DispatchTables() {
  static const std::vector<std::string> kTables = {
      "Param",   "Version",  "IncidentType", "VTFields",  "Incident", "IncidentJobCode", "IncidentIC",
      "FireInfo", "Resource", "Status",       "IDL",       "CDPGroup", "Lightning",       "DBTime"};
  return kTables;
}

}  // namespace vantrel
