#include "platform/jet/field_value.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/date_time.h"
#include "platform/jet/long_value.h"
#include "platform/jet/utf16.h"

namespace vantrel::jet {
namespace {

constexpr std::size_t kNumericSize = 17;
constexpr std::size_t kGuidSize = 16;
// Serial numbers of 0100-01-01 and 10000-01-01: outside them the engine has no date.
constexpr double kFirstSerial = -657434.0;
constexpr double kEndSerial = 2958466.0;

// A float as the double nearest its shortest decimal text, so 12.35f reads 12.35.
double SingleAsDouble(float f) {
  if (!std::isfinite(f)) return f;
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof text, f);
  if (ec != std::errc()) return f;
  double d = f;
  std::from_chars(text, end, d);
  return d;
}

std::string& TextSlot(DbValue& out) {
  if (auto* s = std::get_if<std::string>(&out)) {
    s->clear();
    return *s;
  }
  return out.emplace<std::string>();
}

}  // namespace

double NumericValue(const unsigned char* field, int scale) {
  // Four 32-bit little-endian words, the most significant first.
  unsigned __int128 magnitude = 0;
  for (std::size_t word = 0; word < 4; ++word) magnitude = (magnitude << 32) | Le32(field + 1 + 4 * word);
  const bool negative = (field[0] & 0x80) != 0;
  // Small enough to be exact as a double: one rounding, in the division.
  if (magnitude < (static_cast<unsigned __int128>(1) << 53) && scale >= 0 && scale <= 22) {
    const double v = static_cast<double>(static_cast<std::uint64_t>(magnitude)) / std::pow(10.0, scale);
    return negative ? -v : v;
  }
  // Otherwise through the decimal digits, which from_chars rounds once.
  char digits[64];
  char* end = digits + sizeof digits;
  char* p = end;
  do {
    *--p = static_cast<char>('0' + static_cast<int>(magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  std::string text(p, end);
  text += "e-" + std::to_string(scale);
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return negative ? -v : v;
}

std::string GuidText(const unsigned char* g) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // The first three groups are little-endian numbers, the last two bytes in order.
  constexpr int kOrder[] = {3, 2, 1, 0, -1, 5, 4, -1, 7, 6, -1, 8, 9, -1, 10, 11, 12, 13, 14, 15};
  std::string text = "{";
  for (int i : kOrder) {
    if (i < 0) {
      text += '-';
      continue;
    }
    text += kHex[g[i] >> 4];
    text += kHex[g[i] & 0xF];
  }
  text += '}';
  return text;
}

void FieldDecoder::SetText(const unsigned char* data, std::size_t size, DbValue& out) {
  std::string& text = TextSlot(out);
  if (format_.jet3)
    AppendUtf8FromCp1252(text, data, size);
  else
    AppendUtf8FromJet4Text(text, data, size);
}

std::string FieldDecoder::Decode(const ColumnLayout& column, const Field& f, const unsigned char* page,
                                 DbValue& out) {
  if (column.type == kTypeBool) {
    out = DbBool{f.present};
    return "";
  }
  if (!f.present) {
    out = DbNull{};
    return "";
  }
  const unsigned char* p = page + f.start;
  auto need = [&](std::size_t n) { return f.size >= n; };
  switch (column.type) {
    case kTypeByte:
      if (!need(1)) break;
      out = std::int64_t{p[0]};
      return "";
    case kTypeInt:
      if (!need(2)) break;
      out = std::int64_t{static_cast<std::int16_t>(Le16(p))};
      return "";
    case kTypeLong:
    case kTypeComplex:
      if (!need(4)) break;
      out = std::int64_t{static_cast<std::int32_t>(Le32(p))};
      return "";
    case kTypeBigInt: {
      if (!need(8)) break;
      std::int64_t v = 0;
      std::memcpy(&v, p, 8);
      out = v;
      return "";
    }
    case kTypeMoney: {
      if (!need(8)) break;
      std::int64_t scaled = 0;
      std::memcpy(&scaled, p, 8);
      out = static_cast<double>(scaled) / 10000.0;
      return "";
    }
    case kTypeFloat: {
      if (!need(4)) break;
      float v = 0;
      std::memcpy(&v, p, 4);
      out = SingleAsDouble(v);
      return "";
    }
    case kTypeDouble: {
      if (!need(8)) break;
      double v = 0;
      std::memcpy(&v, p, 8);
      out = v;
      return "";
    }
    case kTypeDateTime: {
      if (!need(8)) break;
      double serial = 0;
      std::memcpy(&serial, p, 8);
      if (!std::isfinite(serial) || serial < kFirstSerial || serial >= kEndSerial)
        out = DbNull{};
      else
        out = FromOleDate(serial);
      return "";
    }
    case kTypeText:
      SetText(p, f.size, out);
      return "";
    case kTypeBinary:
      TextSlot(out).assign(reinterpret_cast<const char*>(p), f.size);
      return "";
    case kTypeMemo:
    case kTypeOle: {
      if (std::string problem = ReadLongValue(pages_, format_, p, f.size, raw_); !problem.empty())
        return problem;
      if (column.type == kTypeMemo)
        SetText(reinterpret_cast<const unsigned char*>(raw_.data()), raw_.size(), out);
      else
        TextSlot(out).assign(raw_);
      return "";
    }
    case kTypeGuid:
      if (!need(kGuidSize)) break;
      out = GuidText(p);
      return "";
    case kTypeNumeric:
      if (!need(kNumericSize)) break;
      out = NumericValue(p, column.scale);
      return "";
    default:
      out = DbNull{};
      return "";
  }
  return "value shorter than its type";
}

}  // namespace vantrel::jet
