/*
 * Compares the network-link file byte for byte with a literal document, and checks that a failed
 * write leaves the earlier file in place. Each test sets up a database with MapFixture, builds a
 * MapRig on it and calls WriteNetworkLink with the rig's place. Parameters go into the fixture
 * before the rig is made from it.
 */
#include <gtest/gtest.h>

#include <string>

#include "mapfeed/google_earth.h"
#include "support/map_fixture.h"

namespace GoogleEarth {
namespace {

using vantrel::test_support::Crlf;
using vantrel::test_support::kNull;
using vantrel::test_support::MapFixture;
using vantrel::test_support::MapRig;
using vantrel::test_support::OutsideReaders;
using vantrel::test_support::Text;
using vantrel::ErrorCode;
using vantrel::Status;

// The network-link file for a centre named |name| (CenterID) and |unit| (UnitName) whose
// local document is |href|.
std::string NetworkLinkFile(const std::string& name, const std::string& unit,
                            const std::string& href) {
  // The uneven indents, such as five blanks before the link's description but six before its name,
  // are those WriteNetworkLink passes to Line. The comparison is by bytes, so they must change
  // together. Line ends are plain here and the test passes the text through Crlf.
  return R"kml(<?xml version='1.0' encoding='UTF-8'?>
<kml xmlns='http://earth.google.com/kml/2.2'>
  <Folder>
    <name>Korvex</name>
    <visibility>1</visibility>
    <open>1</open>
    <description>Korvex Links</description>
    <NetworkLink>
      <name>)kml" +
         name + R"kml(</name>
      <visibility>1</visibility>
      <open>1</open>
     <description>)kml" +
         unit + R"kml(</description>
     <refreshVisibility>1</refreshVisibility>
     <flyToView>1</flyToView>
     <Link>
       <href>)kml" +
         href + R"kml(</href>
       <refreshMode>onInterval</refreshMode>
       <refreshInterval>30</refreshInterval>
       <viewRefreshTime>1</viewRefreshTime>
     </Link>
   </NetworkLink>
  </Folder>
</kml>
)kml";
}

TEST(WriteNetworkLink, LinksTheLocalDocumentInTheProgramFolder) {
  struct Case {
    const char* what;
    jet_writer::Value center_id;  // kNull: no CenterID row
    jet_writer::Value unit_name;
    std::string name;
    std::string unit;
    std::string local;  // the local document's file name
  };
  const Case kCases[] = {
      {"centre ABC", Text("ABC"), Text("Ridge County Fire"), "ABC", "Ridge County Fire",
       "Korvex_Local_ABC.kml"},
      {"no CenterID: the UnitID names the file, the link has no name", kNull,
       Text("Ridge & Vale <Fire>"), "", "Ridge &amp; Vale &lt;Fire&gt;", "Korvex_Local_RCF.kml"},
  };
  // Shared by all cases, so that Missing() can be asked once after the loop.
  OutsideReaders readers;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    MapFixture f;
    // Dropped in each case and put back only when the case has a value, so the kNull case has no
    // CenterID row at all rather than a row holding Null.
    f.DropParam("CenterID");
    if (!std::holds_alternative<jet_writer::Null>(c.center_id)) f.Param("CenterID", kNull, c.center_id);
    f.Param("UnitID", kNull, Text("RCF"));
    f.Param("UnitName", kNull, c.unit_name);
    MapRig rig(f);
    // A folder whose name needs escaping in the link.
    rig.app_dir = rig.Path("R&D").string();
    std::filesystem::create_directory(std::filesystem::u8path(rig.app_dir));
    // The database stays where the rig wrote it.
    ASSERT_TRUE(WriteNetworkLink(rig.Place()).ok());
    // The href holds the folder's name escaped, while the file itself is read back under the real
    // name R&D.
    const std::string folder = rig.Path("R&amp;D").string();
    constexpr char kSeparator = static_cast<char>(std::filesystem::path::preferred_separator);
    EXPECT_EQ(Crlf(NetworkLinkFile(c.name, c.unit, folder + kSeparator + c.local)),
              vantrel::test_support::ReadFile(rig.Path("R&D") / "Korvex.kml"));
    // The session's destructor must have closed the shared handle by the time the routine returns.
    EXPECT_FALSE(rig.db->IsOpen());
    readers.Check(rig.Path("R&D") / "Korvex.kml", 0);
  }
  // Skips only when nothing failed, so the skip means just that an outside reader was not there.
  if (!readers.Missing().empty() && !HasFailure()) GTEST_SKIP() << readers.Missing();
}

TEST(WriteNetworkLink, AFailureLeavesThePreviousFile) {
  MapFixture f;
  MapRig rig(f);
  const std::string previous = "<kml>previous</kml>\r\n";
  vantrel::test_support::WriteFile(rig.Path("Korvex.kml"), previous);
  // Lets the output begin and then fails it, as a disk that fills up would, so the error comes
  // partway through the document.
  rig.files.fault = [](std::size_t written) {
    return written > 100 ? Status(ErrorCode::kIo, "No space left on device") : Status::Ok();
  };
  const Status written = WriteNetworkLink(rig.Place());
  EXPECT_EQ(ErrorCode::kIo, written.code());
  EXPECT_NE(std::string::npos, written.message().find("Korvex.kml")) << written.message();
  EXPECT_EQ(previous, rig.Read("Korvex.kml"));
  // The old document and the database must be the only files left: a half-written one under
  // another name would show up here.
  EXPECT_EQ((std::vector<std::string>{"Korvex.kml", "Korvex.mdb"}), rig.Files());
}

}  // namespace
}  // namespace GoogleEarth
