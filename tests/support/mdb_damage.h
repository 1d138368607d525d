#pragma once
// Damage done on purpose to a written .mdb file, for tests of what the program does with a
// database it cannot read whole.

#include <filesystem>
#include <string_view>

namespace vantrel::test_support {

// Marks the table definition page of the table that has a column |column| (a name only
// that table uses) as no table definition, as a damaged sector would. The table stays in
// the catalog, so it exists but cannot be read. False when no such page was found.
bool DamageTableDefinition(const std::filesystem::path& mdb, std::string_view column);

}  // namespace vantrel::test_support
