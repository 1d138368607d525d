#pragma once
// The typed value of one stored field: numbers and dates straight from their bytes, text
// decoded to UTF-8, long values gathered from their pages.

#include <string>

#include "common/db_value.h"
#include "platform/jet/jet_format.h"
#include "platform/jet/page_source.h"
#include "platform/jet/row_layout.h"
#include "platform/jet/table_layout.h"

namespace vantrel::jet {

class FieldDecoder {
 public:
  FieldDecoder(const PageSource& pages, const JetFormat& format) : pages_(pages), format_(format) {}

  // Sets |out| to the value of |field| of column |column| on |page|. Text values reuse the
  // string |out| already holds. Returns "" or what is wrong with the stored value.
  std::string Decode(const ColumnLayout& column, const Field& field, const unsigned char* page, DbValue& out);

 private:
  void SetText(const unsigned char* data, std::size_t size, DbValue& out);

  const PageSource& pages_;
  const JetFormat& format_;
  std::string raw_;  // a long value's bytes before text decoding
};

// A Numeric (decimal) field: a sign byte and a 128-bit magnitude, scaled by 10^|scale|.
double NumericValue(const unsigned char* field, int scale);

// A GUID field as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
std::string GuidText(const unsigned char* field);

}  // namespace vantrel::jet
