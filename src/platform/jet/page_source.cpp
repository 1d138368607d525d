/*
 * Gives page access over a whole file in memory: straight from the caller's bytes when the key is
 * 0, otherwise from a copy decrypted once in the constructor. |data_| points at whichever applies,
 * and Page() reads through it alone.
 */
#include "platform/jet/page_source.h"

#include "platform/jet/jet_header.h"

namespace vantrel::jet {

PageSource::PageSource(std::string_view bytes, std::shared_ptr<const void> owner,
                       std::size_t page_size, std::uint32_t database_key)
    : owner_(std::move(owner)), page_size_(page_size), page_count_(bytes.size() / page_size) {
  data_ = reinterpret_cast<const unsigned char*>(bytes.data());
  if (database_key == 0) return;
  // Every page but the header is encrypted with the key mixed with its own number.
  decrypted_.assign(bytes.data(), page_count_ * page_size_);
  auto* out = reinterpret_cast<unsigned char*>(decrypted_.data());
  for (std::size_t page = 1; page < page_count_; ++page) {
    const std::uint32_t key = database_key ^ static_cast<std::uint32_t>(page);
    const char key_bytes[4] = {static_cast<char>(key & 0xFF), static_cast<char>((key >> 8) & 0xFF),
                               static_cast<char>((key >> 16) & 0xFF), static_cast<char>(key >> 24)};
    Rc4(std::string_view(key_bytes, 4), out + page * page_size_, page_size_);
  }
  data_ = out;
  // The pages now come from |decrypted_|, so the caller's bytes need no longer be held.
  owner_.reset();
}

}  // namespace vantrel::jet
