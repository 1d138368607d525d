#include "platform/jet/dispatch_indexes.h"

#include <cctype>
#include <utility>

namespace vantrel::jet {
namespace {

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

using TableIndexes = std::pair<const char*, std::vector<IndexColumns>>;

const std::vector<TableIndexes>& All() {
  static const std::vector<TableIndexes> kAll = {
      // Looked up by key once per resource. The pages select incidents by date (and type or
      // status), newest first: a descending date index hands them out in that order, and
      // the type and status in it are tested before a row is read. Ties of one minute are
      // put in storage order by the statement itself (storage_order.h).
      {"Incident",
       {{{{"IncidentID"}}}, {{{"IncidentDate", true}, {"IncidentTypeID"}, {"IncidentStatusID"}}}}},
      // One look-up per incident row of a page, in the order the statement asks for.
      {"IncidentJobCode", {{{{"IncidentID"}, {"Sequence"}}}}},
      {"FireInfo", {{{{"IncidentID"}}}}},
      {"IncidentIC", {{{{"IncidentID"}}}}},
      {"Resource", {{{{"IncidentID"}, {"ResourceCode"}}}}},
      // Joined to every incident or resource row, or sought by key.
      {"IncidentType", {{{{"IncidentTypeID"}}}}},
      {"Status", {{{{"StatusID"}}}}},
      {"IDL", {{{{"IDLID"}}}}},
      {"CDPGroup", {{{{"CDPGroupID"}}}}},
      // Parameter and stamp look-ups on every settings read.
      {"Param", {{{{"ParamCode"}}}}},
      {"Version", {{{{"VersionID"}}}}},
      {"VTFields", {{{{"Sequence"}}}}},
  };
  return kAll;
}

}  // namespace

const std::vector<IndexColumns>& DispatchIndexes(std::string_view table) {
  static const std::vector<IndexColumns> kNone;
  for (const auto& [name, indexes] : All())
    if (EqualNoCase(name, table)) return indexes;
  return kNone;
}

}  // namespace vantrel::jet
