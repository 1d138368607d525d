/*
 * Runs the MLSD reader and the LIST reader over the same raw listings and compares the size each
 * one finds. Since a table row goes to both, it also shows that neither reader takes the other's
 * format for its own. Names that hold blanks have a test of their own, because there the name
 * cannot be found by splitting at blanks.
 */
#include "platform/ftp/remote_listing.h"

#include <gtest/gtest.h>

namespace vantrel::ftp {
namespace {

// The same dot and ".part" form that TempNameFor builds. A neighbour "x" + kName ends in the same
// text, so only the blank required before the name keeps it from matching.
constexpr char kName[] = ".KXDEMOrecent.htm.part";

// Listings as common servers send them, with the uploaded file's neighbours: a longer name
// that ends the same way, a folder and a link of the same name elsewhere.
TEST(RemoteListing, FindsTheSizeOfExactlyThatFile) {
  struct Case {
    const char* what;
    const char* listing;
    std::optional<std::int64_t> mlsd;
    std::optional<std::int64_t> list;
  };
  // In the Unix row without a group, seven words stand before the name and the fourth from the end
  // is 5120; a group makes it eight and the count from the end still holds. The link row ends in "
  // " + kName too, so it is the 'l' of the mode that turns it away.
  const Case kCases[] = {
      {"MLSD",
       "type=cdir;modify=20261231140509;perm=elcmp; .\r\n"
       "type=file;size=99;modify=20261231140509;perm=radfw; x.KXDEMOrecent.htm.part\r\n"
       "type=file;size=1234;modify=20261231140509;perm=radfw; .KXDEMOrecent.htm.part\r\n",
       1234, std::nullopt},
      {"MLSD, facts in another order and case",
       "Modify=20261231140509;Size=77;Type=file;UNIX.mode=0644; .KXDEMOrecent.htm.part\r\n", 77,
       std::nullopt},
      {"MLSD, a folder of that name", "type=dir;size=4096; .KXDEMOrecent.htm.part\r\n",
       std::nullopt, std::nullopt},
      {"MLSD without a size fact", "type=file;modify=20261231140509; .KXDEMOrecent.htm.part\r\n",
       std::nullopt, std::nullopt},
      {"LIST, Unix with owner and group",
       "-rw-r--r--   1 kxsite   kxsite        99 Dec 31 14:05 x.KXDEMOrecent.htm.part\r\n"
       "-rw-r--r--   1 kxsite   kxsite      1234 Dec 31 14:05 .KXDEMOrecent.htm.part\r\n",
       std::nullopt, 1234},
      {"LIST, Unix without a group, an older year",
       "-rw-r--r-- 1 ftp 5120 Jan  3  2025 .KXDEMOrecent.htm.part\n", std::nullopt, 5120},
      {"LIST, Unix folder and link",
       "drwxr-xr-x   2 ftp ftp 4096 Dec 31 14:05 .KXDEMOrecent.htm.part\r\n"
       "lrwxrwxrwx   1 ftp ftp   12 Dec 31 14:05 a -> .KXDEMOrecent.htm.part\r\n",
       std::nullopt, std::nullopt},
      {"LIST, DOS",
       "12-31-26  02:05PM       <DIR>          .KXDEMOrecent.htm.part.d\r\n"
       "12-31-26  02:05PM                 4321 .KXDEMOrecent.htm.part\r\n",
       std::nullopt, 4321},
      {"LIST, DOS folder", "12-31-26  02:05PM       <DIR>          .KXDEMOrecent.htm.part\r\n",
       std::nullopt, std::nullopt},
      {"empty listing", "", std::nullopt, std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.mlsd, SizeFromMlsd(c.listing, kName));
    EXPECT_EQ(c.list, SizeFromList(c.listing, kName));
  }
}

TEST(RemoteListing, NamesWithBlanks) {
  EXPECT_EQ(42, SizeFromList("-rw-r--r-- 1 o g 42 Dec 31 14:05 .KXA B.htm.part\r\n",
                             ".KXA B.htm.part"));
  EXPECT_EQ(42, SizeFromMlsd("type=file;size=42; .KXA B.htm.part\r\n", ".KXA B.htm.part"));
  // The compared name starts after the first blank of the line, so it is ".KXA B.htm.part" and its
  // last word alone must not match.
  EXPECT_EQ(std::nullopt, SizeFromMlsd("type=file;size=42; .KXA B.htm.part\r\n", "B.htm.part"));
}

}  // namespace
}  // namespace vantrel::ftp
