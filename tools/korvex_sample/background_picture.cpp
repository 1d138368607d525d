/*
 * Draws a 64 by 64 tile of crossing diagonal threads as palette indexes and packs it by hand into
 * a one-frame GIF. The drawing fills a pixel vector row by row, Compress turns that into LZW codes
 * through CodeWriter, and the result is cut into length-prefixed blocks after the header and
 * palette. kMinCodeSize sets the palette size in the header, the first code width and the byte
 * before the data, so the colour table must keep 1 << kMinCodeSize entries.
 */
#include "korvex_sample/background_picture.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace korvex_sample {
namespace {

constexpr int kSize = 64;
constexpr int kMinCodeSize = 2;  // four colours
constexpr int kMaxCode = 4095;

// Variable-width LZW codes packed from the lowest bit up, as GIF wants them.
class CodeWriter {
 public:
  // Fewer than 8 bits are left over between calls, so a 12-bit code needs at most 19 of the 32.
  // Codes 4, 3 and 1 at width 3 give 4 | 3 << 3 | 1 << 6 = 0x5C, with one zero bit waiting.
  void Put(int code, int width) {
    bits_ |= static_cast<std::uint32_t>(code) << count_;
    count_ += width;
    while (count_ >= 8) {
      bytes_.push_back(static_cast<char>(bits_ & 0xFF));
      bits_ >>= 8;
      count_ -= 8;
    }
  }
  std::string Finish() {
    if (count_ > 0) bytes_.push_back(static_cast<char>(bits_ & 0xFF));
    return bytes_;
  }

 private:
  std::string bytes_;
  std::uint32_t bits_ = 0;
  int count_ = 0;
};

std::string Compress(const std::vector<int>& pixels) {
  const int clear = 1 << kMinCodeSize;
  const int end = clear + 1;
  int next = end + 1;
  int width = kMinCodeSize + 1;
  std::map<std::pair<int, int>, int> table;
  CodeWriter out;
  // The width grows once the next free code no longer fits it.
  auto emit = [&](int code) {
    out.Put(code, width);
    // The code just written still has the old width: the one sent while next is 8 takes 3 bits,
    // those after it 4, in step with the decoder's table.
    if (next >= (1 << width) && width < 12) ++width;
  };
  emit(clear);
  int prefix = pixels[0];
  for (std::size_t i = 1; i < pixels.size(); ++i) {
    const auto key = std::make_pair(prefix, pixels[i]);
    if (auto found = table.find(key); found != table.end()) {
      prefix = found->second;
      continue;
    }
    emit(prefix);
    if (next >= kMaxCode) {
      // Sent at the old width; only the codes after it start again at 3 bits.
      emit(clear);
      table.clear();
      next = end + 1;
      width = kMinCodeSize + 1;
    } else {
      table[key] = next++;
    }
    prefix = pixels[i];
  }
  emit(prefix);
  emit(end);
  return out.Finish();
}

void PutLe16(std::string& out, int value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

}  // namespace

std::string BackgroundGif() {
  // Two thin diagonal threads crossing every 16 pixels, on white.
  std::vector<int> pixels;
  pixels.reserve(kSize * kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const bool rising = (x + y) % 16 == 0;
      // Adding kSize, a multiple of 16, keeps the remainder from going negative: x 0, y 15 gives
      // 49 % 16 = 1, not -15.
      const bool falling = (x - y + kSize) % 16 == 0;
      const bool near = (x + y) % 16 == 1 || (x - y + kSize) % 16 == 1;
      pixels.push_back(rising && falling ? 3 : rising || falling ? 2 : near ? 1 : 0);
    }
  }
  std::string gif = "GIF89a";
  PutLe16(gif, kSize);
  PutLe16(gif, kSize);
  gif += static_cast<char>(0x80 | ((kMinCodeSize - 1) << 4) | (kMinCodeSize - 1));  // global colours
  gif += '\0';                                                                       // background colour
  gif += '\0';                                                                       // aspect ratio
  const unsigned char colours[4][3] = {{0xFF, 0xFF, 0xFF}, {0xF4, 0xF7, 0xFB}, {0xE4, 0xEC, 0xF5}, {0xD2, 0xDE, 0xEC}};
  for (const auto& colour : colours)
    for (unsigned char c : colour) gif += static_cast<char>(c);
  gif += ',';  // image descriptor
  PutLe16(gif, 0);
  PutLe16(gif, 0);
  PutLe16(gif, kSize);
  PutLe16(gif, kSize);
  gif += '\0';
  gif += static_cast<char>(kMinCodeSize);
  const std::string data = Compress(pixels);
  for (std::size_t at = 0; at < data.size(); at += 255) {
    const std::size_t length = std::min<std::size_t>(255, data.size() - at);
    gif += static_cast<char>(length);
    gif.append(data, at, length);
  }
  gif += '\0';
  gif += ';';  // trailer
  return gif;
}

}  // namespace korvex_sample
