/*
 * Checks the header writer by decrypting its output and comparing plain bytes, once against a
 * sample file made by Access and once against a mask worked out by hand. Both tests share the
 * helpers, which expect a full page and, for the date, one already decrypted. The sample test
 * takes the date out of the sample and passes it to WriteHeaderPage, so that the bytes depending
 * on the date can match.
 */
#include "jet_writer/header_page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "jet_writer/byte_io.h"
#include "jet_writer/page_store.h"
#include "jet_writer/rc4.h"

namespace jet_writer {
namespace {

constexpr std::uint8_t kKey[] = {0xC7, 0xDA, 0x39, 0x6B};

// VANTREL_SHARED_DIR, when set, replaces the shared directory beside the source tree.
std::filesystem::path SampleFile(const char* name) {
  const char* shared = std::getenv("VANTREL_SHARED_DIR");
  const std::filesystem::path dir =
      shared != nullptr ? std::filesystem::path(shared)
                        : std::filesystem::path(VANTREL_SOURCE_DIR) / ".." / "shared";
  return dir / "access-samples" / name;
}

// Works on its own copy, so the caller's page keeps its encrypted bytes.
std::vector<std::uint8_t> DecryptedHeader(std::vector<std::uint8_t> page) {
  Rc4Apply(kKey, std::span<std::uint8_t>(page.data() + 0x18, 128));
  return page;
}

double CreationDate(const std::vector<std::uint8_t>& plain) {
  double created;
  std::memcpy(&created, plain.data() + 0x72, 8);
  return created;
}

// The header of an empty database Access 2000 made, against ours for the same creation date.
TEST(HeaderPage, MatchesAnAccessMadeHeader) {
  const auto sample = SampleFile("jackcess-empty-access2000.mdb");
  if (!std::filesystem::exists(sample)) GTEST_SKIP() << "no Access sample at " << sample;
  std::vector<std::uint8_t> access(kPageSize);
  std::ifstream(sample, std::ios::binary).read(reinterpret_cast<char*>(access.data()), kPageSize);
  const std::vector<std::uint8_t> access_plain = DecryptedHeader(access);
  const double created = CreationDate(access_plain);
  // An empty password is stored as the bare mask: the whole days of the creation date.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(static_cast<std::uint32_t>(std::floor(created)),
              GetU32(access_plain.data() + 0x42 + 4 * i));
  }

  std::vector<std::uint8_t> ours(kPageSize);
  WriteHeaderPage(ours.data(), u"", created);
  const std::vector<std::uint8_t> ours_plain = DecryptedHeader(ours);
  for (std::size_t i = 0; i < kPageSize; ++i) {
    // These two bytes come right after the 40 password bytes, which end at 0x69.
    if (i == 0x6A || i == 0x6B) continue;  // a field of unknown meaning that Access fills
    EXPECT_EQ(access_plain[i], ours_plain[i]) << "offset " << i;
  }
}

TEST(HeaderPage, PasswordIsMaskedWithTheCreationDay) {
  std::vector<std::uint8_t> page(kPageSize);
  const double created = 45000.75;  // the mask uses the whole days only
  WriteHeaderPage(page.data(), u"Ab\u00E9", created);
  const std::vector<std::uint8_t> plain = DecryptedHeader(page);
  const std::uint8_t mask[4] = {0xC8, 0xAF, 0x00, 0x00};  // 45000
  // The zeros after the third character make the loop check the bare mask in the unused positions
  // too.
  const std::uint8_t text[40] = {'A', 0, 'b', 0, 0xE9, 0};
  // For the third character, byte 4 meets mask byte 0 again: E9 ^ C8 is 21.
  for (int i = 0; i < 40; ++i) EXPECT_EQ(text[i] ^ mask[i % 4], plain[0x42 + i]) << i;
  EXPECT_EQ(created, CreationDate(plain));
}

}  // namespace
}  // namespace jet_writer
