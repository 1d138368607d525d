/*
 * Decides whether an input value can be stored in a column, and converts accepted values to the
 * numbers that are stored. CheckCell picks the rule by column type and returns either a message
 * for the user or nullopt. The Cell functions do no range checks of their own, so a value has to
 * pass CheckCell for its column before it is converted. Integers and doubles are interchangeable
 * in the number columns as long as the value itself fits.
 */
#include "jet_writer/cell_value.h"

#include <cmath>
#include <limits>

#include "common/number_text.h"
#include "jet_writer/text_encoding.h"

namespace jet_writer {

namespace {

using vantrel::IntText;
using vantrel::NumberText;

constexpr double kMaxCurrencyUnits = 9223372036854775807.0;  // rounds up to 2^63
// Largest whole amount whose product with 10000 fits in 64 signed bits: 922337203685477 gives
// 9223372036854770000, while one more would give 9223372036854780000, above the limit of
// 9223372036854775807.
constexpr std::int64_t kMaxCurrencyWhole = 922337203685477;
// 100-01-01 and 9999-12-31 23:59:59, the dates the file format can hold.
constexpr double kMinDateSerial = -657434.0;
// The fraction .99999 of a day is 86399.136 seconds, so 23:59:59 on the last day still passes and
// the following midnight, 2958466, does not.
constexpr double kMaxDateSerial = 2958465.99999;

// The case numbers are the positions of the alternatives in Value, so reordering that variant
// means changing them too.
const char* KindName(const Value& value) {
  switch (value.index()) {
    case 1:
      return "a Yes/No value";
    case 2:
      return "an integer";
    case 3:
      return "a number";
    case 4:
      return "a string";
    case 5:
      return "a date";
    default:
      return "a null";
  }
}

const char* TypeLabel(ColumnType type) {
  switch (type) {
    case ColumnType::kText:
      return "Text";
    case ColumnType::kMemo:
      return "Memo";
    case ColumnType::kByte:
      return "Byte";
    case ColumnType::kInteger:
      return "Integer";
    case ColumnType::kLong:
      return "Long";
    case ColumnType::kSingle:
      return "Single";
    case ColumnType::kDouble:
      return "Double";
    case ColumnType::kCurrency:
      return "Currency";
    case ColumnType::kBoolean:
      return "Yes/No";
    case ColumnType::kDateTime:
      return "Date/Time";
  }
  return "unknown";
}

// "a Byte column", "an Integer column".
std::string ColumnText(ColumnType type) {
  return std::string(type == ColumnType::kInteger ? "an " : "a ") + TypeLabel(type) + " column";
}

std::string WrongKind(const Column& column, const Value& value) {
  return std::string(KindName(value)) + " in " + ColumnText(column.type);
}

// The value must hold an integer or a double; std::get throws for anything else.
std::string ValueText(const Value& value) {
  if (const auto* i = std::get_if<std::int64_t>(&value)) return IntText(*i);
  return NumberText(std::get<double>(value));
}

// Expects an integer or a double. For a Byte column 2.0 passes, 2.5 is reported as not whole and
// 256.0 as out of range.
std::optional<std::string> CheckWhole(const Column& column, const Value& value, std::int64_t min,
                                      std::int64_t max) {
  if (const auto* d = std::get_if<double>(&value)) {
    // Infinity equals its own truncation, so without the finite test it would count as a whole
    // number.
    if (!std::isfinite(*d) || std::trunc(*d) != *d) {
      return ValueText(value) + " is not a whole number for " + ColumnText(column.type);
    }
    // The limits passed in have at most 32 bits, so they convert to double exactly.
    if (*d < static_cast<double>(min) || *d > static_cast<double>(max)) {
      return ValueText(value) + " is out of range for " + ColumnText(column.type) + " (" +
             IntText(min) + ".." + IntText(max) + ")";
    }
    return std::nullopt;
  }
  const std::int64_t i = std::get<std::int64_t>(value);
  if (i < min || i > max) {
    return ValueText(value) + " is out of range for " + ColumnText(column.type) + " (" +
           IntText(min) + ".." + IntText(max) + ")";
  }
  return std::nullopt;
}

std::optional<std::string> CheckText(const Column& column, const std::string& text) {
  const std::optional<std::u16string> wide = Utf8ToUtf16(text);
  if (!wide) return std::string("text is not valid UTF-8");
  if (!HasStoredForm(*wide)) {
    return std::string(
        "text that starts with U+FEFF cannot also hold U+0000 or a character "
        "U+xx00");
  }
  // Length is counted in UTF-16 units, not bytes or code points: a character above U+FFFF uses two
  // of the column's places, while an accented letter that takes two bytes in UTF-8 uses one.
  const std::size_t limit =
      column.type == ColumnType::kText ? static_cast<std::size_t>(column.size) : kMaxMemoChars;
  if (wide->size() > limit) {
    return "text of " + IntText(static_cast<std::int64_t>(wide->size())) +
           " characters is longer than the column's " + IntText(static_cast<std::int64_t>(limit));
  }
  return std::nullopt;
}

// Takes a serial double or a DateTime; the caller has already turned away the other kinds.
std::optional<std::string> CheckDate(const Value& value) {
  if (const auto* d = std::get_if<double>(&value)) {
    if (!std::isfinite(*d) || *d < kMinDateSerial || *d > kMaxDateSerial) {
      return "date serial " + ValueText(value) + " is outside the years 100..9999";
    }
    return std::nullopt;
  }
  const vantrel::DateTime& t = std::get<vantrel::DateTime>(value);
  // The year range is tested first, so IsValidDate is asked only about years 100 to 9999. A leap
  // second, :60, is refused.
  if (t.year < 100 || t.year > 9999 || !vantrel::IsValidDate(t.year, t.month, t.day) ||
      t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59) {
    return "date " + IntText(t.year) + "-" + IntText(t.month) + "-" + IntText(t.day) + " " +
           IntText(t.hour) + ":" + IntText(t.minute) + ":" + IntText(t.second) +
           " is not a valid date and time in the years 100..9999";
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> CheckCell(const Column& column, const Value& value) {
  // Null is accepted whatever the column type, so the cases below never meet one.
  if (std::holds_alternative<Null>(value)) return std::nullopt;
  // A bool does not count as a number: true is refused in a Long column, although the integer 1 is
  // accepted in a Yes/No column.
  const bool number =
      std::holds_alternative<std::int64_t>(value) || std::holds_alternative<double>(value);
  switch (column.type) {
    case ColumnType::kText:
    case ColumnType::kMemo:
      if (const auto* s = std::get_if<std::string>(&value)) return CheckText(column, *s);
      return WrongKind(column, value);
    case ColumnType::kByte:
      if (!number) return WrongKind(column, value);
      return CheckWhole(column, value, 0, 255);
    case ColumnType::kInteger:
      if (!number) return WrongKind(column, value);
      return CheckWhole(column, value, std::numeric_limits<std::int16_t>::min(),
                        std::numeric_limits<std::int16_t>::max());
    case ColumnType::kLong:
      if (!number) return WrongKind(column, value);
      return CheckWhole(column, value, std::numeric_limits<std::int32_t>::min(),
                        std::numeric_limits<std::int32_t>::max());
    case ColumnType::kSingle:
    case ColumnType::kDouble: {
      if (!number) return WrongKind(column, value);
      const double d = CellDouble(value);
      // Only the range is checked, not precision: 0.1 passes for Single although a float holds it
      // less exactly, while 1e39 is refused there and accepted for Double.
      const double max = column.type == ColumnType::kSingle
                             ? static_cast<double>(std::numeric_limits<float>::max())
                             : std::numeric_limits<double>::max();
      if (!std::isfinite(d) || std::fabs(d) > max) {
        return ValueText(value) + " is out of range for " + ColumnText(column.type);
      }
      return std::nullopt;
    }
    case ColumnType::kCurrency: {
      if (!number) return WrongKind(column, value);
      bool in_range = true;
      if (const auto* i = std::get_if<std::int64_t>(&value)) {
        // Compared before any multiplication, because the product with 10000 could overflow.
        in_range = *i >= -kMaxCurrencyWhole && *i <= kMaxCurrencyWhole;
      } else {
        const double units = std::get<double>(value) * 10000.0;
        // The comparison is strict because the limit is 2^63 as a double, which is itself one too
        // large for the stored integer.
        in_range = std::isfinite(units) && std::fabs(units) < kMaxCurrencyUnits;
      }
      if (!in_range) return ValueText(value) + " is out of range for a Currency column";
      return std::nullopt;
    }
    case ColumnType::kBoolean:
      if (std::holds_alternative<bool>(value)) return std::nullopt;
      if (number) {
        const double d = CellDouble(value);
        if (d == 0 || d == 1 || d == -1) return std::nullopt;
        return ValueText(value) + " is not a Yes/No value (0, 1 or -1)";
      }
      return WrongKind(column, value);
    case ColumnType::kDateTime:
      // An integer is not taken as a date serial: 45000.0 is accepted, the integer 45000 is not.
      if (std::holds_alternative<vantrel::DateTime>(value) ||
          std::holds_alternative<double>(value)) {
        return CheckDate(value);
      }
      return WrongKind(column, value);
  }
  // Reached only when the column's type is none of the listed enumerators.
  return std::string("unknown column type");
}

// A checked double is whole, so the cast drops nothing. Null, like any other kind, gives 0.
std::int64_t CellInteger(const Value& value) {
  if (const auto* i = std::get_if<std::int64_t>(&value)) return *i;
  if (const auto* d = std::get_if<double>(&value)) return static_cast<std::int64_t>(*d);
  return 0;
}

double CellDouble(const Value& value) {
  if (const auto* d = std::get_if<double>(&value)) return *d;
  if (const auto* i = std::get_if<std::int64_t>(&value)) return static_cast<double>(*i);
  return 0;
}

// Null comes out as 0, which is also the serial of 1899-12-30, so the result alone cannot tell the
// two apart.
double CellDateSerial(const Value& value) {
  if (const auto* t = std::get_if<vantrel::DateTime>(&value)) return vantrel::ToOleDate(*t);
  return CellDouble(value);
}

bool CellBoolean(const Value& value) {
  if (const auto* b = std::get_if<bool>(&value)) return *b;
  return CellDouble(value) != 0;
}

std::int64_t CellCurrencyUnits(const Value& value) {
  // Integer arithmetic keeps whole amounts exact, and the limit in CheckCell keeps the product
  // from overflowing.
  if (const auto* i = std::get_if<std::int64_t>(&value)) return *i * 10000;
  // Rounds to the nearest unit, halves away from zero: 1.23456 becomes 12345.6 and is stored as
  // 12346.
  return std::llround(CellDouble(value) * 10000.0);
}

}  // namespace jet_writer
