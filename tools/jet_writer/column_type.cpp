/*
 * Maps column types to their names and back through one table, so both directions agree. A type
 * without an entry there is named "unknown", and that name does not convert back.
 */
#include <iterator>

#include "jet_writer/jet_writer.h"

namespace jet_writer {

namespace {

struct TypeName {
  ColumnType type;
  const char* name;
};

constexpr TypeName kTypeNames[] = {
    {ColumnType::kText, "text"},       {ColumnType::kMemo, "memo"},
    {ColumnType::kByte, "byte"},       {ColumnType::kInteger, "integer"},
    {ColumnType::kLong, "long"},       {ColumnType::kSingle, "single"},
    {ColumnType::kDouble, "double"},   {ColumnType::kCurrency, "currency"},
    {ColumnType::kBoolean, "boolean"}, {ColumnType::kDateTime, "datetime"},
};

}  // namespace

const char* ColumnTypeName(ColumnType type) {
  for (const TypeName& t : kTypeNames) {
    if (t.type == type) return t.name;
  }
  return "unknown";
}

// The match is exact, including case: "Text" is not found. On failure |type| keeps its old value.
bool ColumnTypeFromName(const std::string& name, ColumnType& type) {
  for (const TypeName& t : kTypeNames) {
    if (name == t.name) {
      type = t.type;
      return true;
    }
  }
  return false;
}

}  // namespace jet_writer
