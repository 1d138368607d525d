#pragma once
// Which data pages of a Jet file hold which table's rows: every data page names the table
// definition (TDEF) page of its table in its owner field. Long-value pages (owner "LVAL")
// and usage-map pages (owner 0) belong to no one table and are not listed.

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vantrel::jet {

class DataPages {
 public:
  // Reads the header of every page of |bytes| (pages of |page_size| bytes).
  DataPages(std::string_view bytes, std::size_t page_size);

  // The data pages whose owner is |tdef_page|, in file order.
  const std::vector<std::uint32_t>& Of(std::uint32_t tdef_page) const;

 private:
  std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> pages_;
};

}  // namespace vantrel::jet
