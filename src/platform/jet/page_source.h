#pragma once
// The pages of one Jet file, read from bytes the caller keeps alive. Files whose pages are
// encrypted with the header's database key are decrypted once, into a copy of their own.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vantrel::jet {

class PageSource {
 public:
  // |bytes| is the whole file, a whole number of |page_size| pages; |owner| keeps them alive
  // for as long as this object lives. |database_key| 0 means the pages are stored plain.
  PageSource(std::string_view bytes, std::shared_ptr<const void> owner, std::size_t page_size,
             std::uint32_t database_key);

  std::size_t page_size() const { return page_size_; }
  std::size_t page_count() const { return page_count_; }
  // The first byte of page |page|, or nullptr when the file has no such page.
  const unsigned char* Page(std::uint64_t page) const {
    if (page >= page_count_) return nullptr;
    return data_ + page * page_size_;
  }

 private:
  std::shared_ptr<const void> owner_;
  std::string decrypted_;
  const unsigned char* data_ = nullptr;
  std::size_t page_size_ = 0;
  std::size_t page_count_ = 0;
};

}  // namespace vantrel::jet
