// What every slot's pages cost the database: a statement that runs once per row of a page
// is prepared once and finds its rows through an index, never by reading its whole table.
// Without that a cycle costs the square of the data.

#include <gtest/gtest.h>

#include "platform/jet/jet_dispatch_db.h"
#include "site/section_dispatcher.h"
#include "support/expected_pages.h"
#include "support/recording_host.h"
#include "support/site_fixture.h"

namespace vantrel::site {
namespace {

using test_support::DispatchFixture;

// Forty incidents of the last weeks, with job codes, fire details, commanders and
// resources, so that every per-row statement runs for many rows.
DispatchFixture Fixture() {
  DispatchFixture f;
  f.Type(2, "Wildland Fire");
  f.Type(3, "Medical");
  f.Type(9, "Law Enforcement");
  for (int id = 1; id <= 40; ++id) {
    const DateTime when{2026, 3, 7 - id % 6, 10, id, 0};
    f.Incident({.id = id, .date = when, .type = id % 3 == 0 ? 3 : 2, .status = id % 2});
    f.job_code.rows.push_back({std::int64_t{id}, std::int64_t{2}, std::string("B")});
    f.job_code.rows.push_back({std::int64_t{id}, std::int64_t{1}, std::string("A")});
    f.fire.rows.push_back({std::int64_t{id}, std::string("F") + std::to_string(id), 2.5, 1.0, std::string("Grass")});
    f.ic.rows.push_back({std::int64_t{id}, std::string("Chief"), when});
    f.Resource(("E" + std::to_string(id)).c_str(), "Engine", std::int64_t{id % 4 == 0 ? 0 : id}, 10, 2);
  }
  f.status.rows = {{std::int64_t{2}, std::string("ENRT")}};
  f.idl.rows = {{std::int64_t{10}, std::string("ST10"), std::string("Station 10")}};
  return f;
}

class StatementCostTest : public test_support::SiteTest {
 protected:
  StatementCostTest() : SiteTest("work", DateTime{2026, 3, 7, 18, 0, 0}) {
    host_.app_dir = dir_.path().string();
    SiteState& state = host_.State();
    test_support::SetMonths(state, 3, 2026);
    state.iTypes = 3;
    state.sTypes = {"", "Wildland Fire", "Medical", "Law Enforcement"};
    state.lTypeIDs = {0, 2, 3, 9};
    state.sFields = {"", "Date/Time", "Inc#/Fiscal", "Name", "Acres", "Fuels", "Resources", "IC"};
    state.bBold = true;
  }
};

TEST_F(StatementCostTest, EveryPerRowStatementIsPreparedOnceAndUsesAnIndex) {
  Open(Fixture());
  for (std::int32_t slot = 1; slot <= 7; ++slot) ASSERT_TRUE(Handle(host_, slot).ok()) << slot;
  int per_row = 0;
  for (const auto& s : JetStats(*db_).statements) {
    if (s.runs < 20) continue;  // once per page or per type, not per row
    ++per_row;
    SCOPED_TRACE(s.sql);
    EXPECT_EQ(0, s.full_scan_steps) << "reads its whole table for every row";
    EXPECT_EQ(0, s.auto_indexes) << "builds an index for every row";
    EXPECT_EQ(1, s.prepared);
  }
  // Job codes, fire details (two kinds), resources, commanders, statuses, stations, incidents.
  EXPECT_EQ(8, per_row);
}

}  // namespace
}  // namespace vantrel::site
