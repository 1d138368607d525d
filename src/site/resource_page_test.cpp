/*
 * Checks BuildResources through the page SaveArray writes from its grid and through the grid cells
 * themselves. Fixture() holds six resources that belong in the table and two that must be left
 * out, with look-up rows missing on purpose. The tests set bBold or iSort after Open and before
 * the build, which reads them.
 */
#include "site/resource_page.h"

#include <gtest/gtest.h>

#include "site/save_array.h"
#include "site/table_grid.h"
#include "support/expected_pages.h"
#include "support/recording_host.h"
#include "support/site_fixture.h"

namespace vantrel::site {
namespace {

using test_support::Crlf;
using test_support::DispatchFixture;
using test_support::ReadFile;
using test_support::TablePageText;

DispatchFixture Fixture() {
  DispatchFixture f;
  f.Type(1, "Medical");
  f.Type(5, "Law Enforcement");
  f.Incident({.id = 401, .date = {2026, 3, 7, 9, 0, 0}, .name = "Ridge <Fire>", .type = 1});
  f.Incident({.id = 402, .date = {2026, 3, 7, 10, 0, 0}, .name = "Suspect", .type = 5});
  f.status.rows = {{std::int64_t{2}, std::string("ENRT")},
                   {std::int64_t{6}, std::string("AVL")},
                   {std::int64_t{7}, std::string("OS&")}};
  f.idl.rows = {{std::int64_t{10}, std::string("ST10"), std::string("Station 10")},
                {std::int64_t{20}, std::string("ST20"), std::string("Station <20>")}};
  // The numbers after the description are incident, home location and status. E12 is on incident
  // 401, so its home 20 is not shown, and status 7 makes it bold.
  f.Resource("E12", "Engine 12", std::int64_t{401}, 20, 7);
  f.Resource("B3", "Battalion 3", std::int64_t{0}, 10, 6);
  f.Resource("P1", "Patrol 1", std::int64_t{402}, 10, 2);
  // Neither incident 999 nor status 99 exists, so both cells become ".", even though home 10 could
  // be found.
  f.Resource("A7", "Ambulance 7", std::int64_t{999}, 10, 99);
  // A null incident leads to the home location, and 55 is not in IDL, so the location is ".".
  f.Resource("W2", "Water Tender", jet_writer::Null{}, 55, 6);
  f.Resource("C4", "Chief & 4", std::int64_t{0}, 20, 7);
  f.Resource("X9", "Not published", std::int64_t{0}, 10, 6, false);
  f.Resource("Z1", "Purged", std::int64_t{0}, 10, 6, true, true);
  return f;
}

class ResourcePageTest : public test_support::SiteTest {};

TEST_F(ResourcePageTest, PageByResourceCodeWithTheBoldStatuses) {
  Open(Fixture());
  state().bBold = true;
  ASSERT_TRUE(BuildResources(host_).ok());
  ASSERT_TRUE(SaveArray(host_, "resources", "Resource Status").ok());
  // Escaped text sits inside the bold tags. P1's location ends in eight asterisks: seven for the
  // masked name and one that closes the cell.
  EXPECT_EQ(
      Crlf(TablePageText(
          "Resource Status", {"ID", "Resource", "Status", "Location"},
          {{"A7", "Ambulance 7", ".", "."},
           {"B3", "Battalion 3", "AVL", "Station 10"},
           {"<b>C4</b>", "<b>Chief &amp; 4</b>", "<b>OS&amp;</b>", "<b>Station &lt;20&gt;</b>"},
           {"<b>E12</b>", "<b>Engine 12</b>", "<b>OS&amp;</b>",
            "<b>*KXA-26-401: Ridge &lt;Fire&gt;*</b>"},
           {"<b>P1</b>", "<b>Patrol 1</b>", "<b>ENRT</b>", "<b>*KXA-26-402: ********</b>"},
           {"W2", "Water Tender", "AVL", "."}})),
      ReadFile(dir_.path() / "KXTSTresources.htm"));
}

TEST_F(ResourcePageTest, SortSettingAndBoldOff) {
  Open(Fixture());
  struct Case {
    std::int16_t sort;
    std::vector<std::string> codes;
  };
  // With sort 1 the homes come in the order 10, 20, 55, which moves P1 ahead of C4 and E12. Sort 2
  // gives the same order as 0, since 1 is the one value treated specially.
  const Case cases[] = {{1, {"A7", "B3", "P1", "C4", "E12", "W2"}},
                        {0, {"A7", "B3", "C4", "E12", "P1", "W2"}},
                        {2, {"A7", "B3", "C4", "E12", "P1", "W2"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sort);
    state().iSort = c.sort;
    ASSERT_TRUE(BuildResources(host_).ok());
    std::vector<std::string> codes;
    for (std::int32_t r = 1; r <= state().lRows; ++r) {
      codes.push_back(GridCell(state(), 1, r));
      for (std::int16_t col = 1; col <= 4; ++col)
        EXPECT_EQ(std::string::npos, GridCell(state(), col, r).find("<b>"));
    }
    EXPECT_EQ(c.codes, codes);
  }
}

TEST_F(ResourcePageTest, MissingLookupTableIsAnError) {
  // BuildResources opens all three tables before it reads a resource, so leaving out any one of
  // them must fail and name that table.
  for (const char* table : {"Status", "IDL", "Incident"}) {
    SCOPED_TRACE(table);
    DispatchFixture fixture = Fixture();
    fixture.omit = {table};
    Open(fixture);
    Status built = BuildResources(host_);
    EXPECT_FALSE(built.ok());
    EXPECT_NE(std::string::npos, built.message().find(table)) << built.message();
    // Lets go of this database before the next case opens its own.
    db_.reset();
  }
}

}  // namespace
}  // namespace vantrel::site
