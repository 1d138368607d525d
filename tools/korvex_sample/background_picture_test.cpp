/*
 * Writes the tile to a temporary file, has convert turn it into 8-bit grey and od print the bytes
 * as decimal text, then works out the weave again for each pixel and checks its grey. Without a
 * working convert the test is skipped.
 */
#include "korvex_sample/background_picture.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace korvex_sample {
namespace {

// Read back by a real GIF decoder (ImageMagick): the tile must come out as drawn, pixel for
// pixel, or a browser would show noise behind every page.
TEST(BackgroundGif, DecodesToTheTileAsDrawn) {
  if (std::system("command -v convert > /dev/null 2>&1 && convert -version > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "ImageMagick's convert is not installed";
  vantrel::test_support::TempDir dir("vantrel-gif");
  const auto gif = dir.path() / "KXback.gif";
  vantrel::test_support::WriteFile(gif, BackgroundGif());
  const auto decoded = vantrel::test_support::RunShell("convert " + vantrel::test_support::ShellQuote(gif.string()) +
                                                       " -depth 8 gray:- | od -An -v -tu1");
  ASSERT_EQ(0, decoded.exit_code);
  std::vector<int> grey;
  // std::stoi skips leading blanks and reports through end how much it used. The newline after the
  // last number holds no digits, so it throws and ends the loop.
  for (std::size_t at = 0; at < decoded.out.size();) {
    std::size_t end = 0;
    try {
      grey.push_back(std::stoi(decoded.out.substr(at), &end));
    } catch (const std::exception&) {
      break;
    }
    at += end;
  }
  ASSERT_EQ(64u * 64u, grey.size());
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      SCOPED_TRACE(::testing::Message() << x << "," << y);
      const bool rising = (x + y) % 16 == 0;
      const bool falling = (x - y + 64) % 16 == 0;
      const int value = grey[static_cast<std::size_t>(y * 64 + x)];
      // A crossing is held to the same bound as a single thread.
      if (rising || falling) {
        ASSERT_LT(value, 240);
      } else if ((x + y) % 16 == 1 || (x - y + 64) % 16 == 1) {
        ASSERT_GT(value, 240);
        ASSERT_LT(value, 255);
      } else {
        ASSERT_EQ(255, value);
      }
    }
  }
}

}  // namespace
}  // namespace korvex_sample
