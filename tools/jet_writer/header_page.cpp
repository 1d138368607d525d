/*
 * Fills page 0 in plain form first, then encrypts one 128-byte stretch of it in place and writes
 * the bytes that follow. The order matters: the mask, the password and the creation date must all
 * be in place before the RC4 pass, which the test reverses to read them back.
 */
#include "jet_writer/header_page.h"

#include <cmath>
#include <cstring>

#include "jet_writer/byte_io.h"
#include "jet_writer/page_store.h"
#include "jet_writer/rc4.h"

namespace jet_writer {

namespace {

constexpr std::uint8_t kHeaderKey[] = {0xC7, 0xDA, 0x39, 0x6B};
constexpr std::size_t kEncryptedStart = 0x18;
constexpr std::size_t kEncryptedSize = 128;
constexpr std::uint8_t kRegionStart[] = {0x00, 0x01, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00,
                                         0x02, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,
                                         0x04, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00};
constexpr std::uint8_t kAfterRegion[] = {0x54, 0x06, 0x00, 0x00, 0x34, 0x2E, 0x30, 0x00};
constexpr unsigned kCodePage = 1252;
constexpr unsigned kGeneralSortOrder = 1033;

}  // namespace

void WriteHeaderPage(std::uint8_t* page, std::u16string_view password, double created) {
  std::memset(page, 0, kPageSize);
  PutU32(page, 0x00000100);
  // Fifteen characters and the terminating zero.
  std::memcpy(page + 4, "Standard Jet DB", 16);
  PutU32(page + 0x14, 1);  // Jet 4
  std::memcpy(page + 0x18, kRegionStart, sizeof kRegionStart);
  PutU16(page + 0x3C, kCodePage);
  PutU32(page + 0x3E, 0);  // database key 0: the other pages are not encrypted

  // Goes through a signed integer so that a negative day count wraps instead of being an undefined
  // conversion; 45000.75 gives 45000, stored as C8 AF 00 00.
  const auto mask = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::floor(created)));
  for (std::size_t i = 0; i < 40; i += 4) PutU32(page + 0x42 + i, mask);
  // Unused positions keep the bare mask. With day 45000 a leading 'A' (41 00) becomes 89 AF.
  for (std::size_t i = 0; i < password.size() && i < kMaxPasswordChars; ++i) {
    page[0x42 + 2 * i] ^= static_cast<std::uint8_t>(password[i] & 0xFF);
    page[0x42 + 2 * i + 1] ^= static_cast<std::uint8_t>(password[i] >> 8);
  }
  PutU32(page + 0x6E, kGeneralSortOrder);
  PutF64(page + 0x72, created);
  Rc4Apply(kHeaderKey, std::span<std::uint8_t>(page + kEncryptedStart, kEncryptedSize));

  // Starts at 0x98, the first byte past the encrypted stretch.
  std::memcpy(page + 0x98, kAfterRegion, sizeof kAfterRegion);
  const std::uint8_t tail_start[] = {0x01, 0x01, 0x00, 0x01};
  std::memcpy(page + 0xE00, tail_start, sizeof tail_start);
  for (std::size_t i = 0xE04; i < kPageSize; i += 2) {
    page[i] = 0x00;
    page[i + 1] = 0x01;
  }
}

}  // namespace jet_writer
