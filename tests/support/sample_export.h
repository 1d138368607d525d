#pragma once
// Helpers of the sample generator's tests: one table as mdb-export reads it, beside the
// shared temporary folder and command helpers.

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace korvex_sample::testing {

using vantrel::test_support::CommandResult;
using vantrel::test_support::ParseCsv;
using vantrel::test_support::ReadBytes;
using vantrel::test_support::RunShell;
using vantrel::test_support::ShellQuote;
using vantrel::test_support::TempDir;

// "mdb-export -H -e -T '%Y-%m-%d %H:%M:%S'" of one table, as rows of fields.
std::vector<std::vector<std::string>> ExportTable(const std::filesystem::path& file,
                                                  const std::string& table);

}  // namespace korvex_sample::testing
