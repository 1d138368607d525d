#pragma once
// Fixtures of the database reader's tests: a small dispatch database written with the Jet 4
// writer into a temporary folder, and the folder of real Access sample files.

#include <filesystem>
#include <memory>
#include <string>

#include "jet_writer/jet_writer.h"
#include "seams/dispatch_db.h"
#include "support/test_support.h"

namespace vantrel::test_support {

// A dispatch database of a few hand-made rows per table, as seen on 7 March 2026: incidents
// on both sides of each cut-off minute, a type-9 incident, one hidden by NoVellComm, one with
// a negative status; resources, stations, statuses, parameters, the access log.
jet_writer::Database SmallDispatchDb();

// Writes |db| as |name| in |dir| (test fails on error) and returns the path.
std::filesystem::path WriteFixture(const TempDir& dir, const jet_writer::Database& db,
                                   const std::string& name = "Korvex.mdb");

// An opened database on |path|; the test fails when the open fails.
std::unique_ptr<DispatchDb> OpenDb(const std::filesystem::path& path, const std::string& password = "");

// The folder of the real Access samples, or empty when it is absent.
std::filesystem::path AccessSamplesDir();

}  // namespace vantrel::test_support
