/*
 * Turns a literal's text into a DateTime, or nullopt as soon as a part does not fit. The parsing
 * steps share one Scanner, whose reads skip blanks first and then consume only what they accept. A
 * date is tried first; without a date separator after the first number, the scan restarts and
 * ParseTime must take the whole text.
 */
#include "platform/jet/jet_date_literal.h"

#include <cctype>
#include <vector>

namespace vantrel::jet {
namespace {

class Scanner {
 public:
  explicit Scanner(std::string_view s) : s_(s) {}
  void SkipBlanks() {
    while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
  }
  bool AtEnd() {
    SkipBlanks();
    return pos_ >= s_.size();
  }
  // Digits as a number and how many there were (0 when none).
  int Number(int& digits) {
    SkipBlanks();
    int value = 0;
    digits = 0;
    // Six digits at most keep |value| within an int; a seventh stays unread for the next step to
    // refuse.
    while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_])) && digits < 6) {
      value = value * 10 + (s_[pos_++] - '0');
      ++digits;
    }
    return value;
  }
  bool Take(char c) {
    SkipBlanks();
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  char Peek() {
    SkipBlanks();
    return pos_ < s_.size() ? s_[pos_] : '\0';
  }
  // |word| must be upper case, as only the text's letters are converted. A mismatch consumes
  // nothing but blanks.
  bool TakeWord(std::string_view word) {
    SkipBlanks();
    if (s_.size() - pos_ < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
      if (std::toupper(static_cast<unsigned char>(s_[pos_ + i])) != word[i]) return false;
    pos_ += word.size();
    return true;
  }
  std::size_t pos() const { return pos_; }
  void set_pos(std::size_t p) { pos_ = p; }

 private:
  std::string_view s_;
  std::size_t pos_ = 0;
};

int FullYear(int year, int digits) {
  // The digit count decides, not the value: "0029" stays 29, which the caller's range check
  // refuses.
  if (digits > 2) return year;
  return year < 30 ? 2000 + year : 1900 + year;
}

bool ParseTime(Scanner& in, DateTime& t) {
  int digits = 0;
  int hour = in.Number(digits);
  if (digits == 0 || !in.Take(':')) return false;
  int minute = in.Number(digits);
  if (digits == 0) return false;
  int second = 0;
  if (in.Take(':')) {
    second = in.Number(digits);
    if (digits == 0) return false;
  }
  if (in.TakeWord("AM")) {
    if (hour < 1 || hour > 12) return false;
    // 12 AM is hour 0, while 12 PM stays 12 and 1 PM becomes 13.
    if (hour == 12) hour = 0;
  } else if (in.TakeWord("PM")) {
    if (hour < 1 || hour > 12) return false;
    if (hour != 12) hour += 12;
  }
  if (hour > 23 || minute > 59 || second > 59) return false;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  return true;
}

}  // namespace

std::optional<DateTime> ParseJetDateLiteral(std::string_view text) {
  Scanner in(text);
  DateTime t{1899, 12, 30, 0, 0, 0};
  const std::size_t start = in.pos();
  int d1 = 0;
  int a = in.Number(d1);
  const char sep = in.Peek();
  if (d1 > 0 && (sep == '/' || sep == '-')) {
    in.Take(sep);
    int d2 = 0;
    int b = in.Number(d2);
    if (d2 == 0 || !in.Take(sep)) return std::nullopt;
    int d3 = 0;
    int c = in.Number(d3);
    if (d3 == 0) return std::nullopt;
    // Only a four-digit first number means year first, so 99-1-2 is read as month 99 and refused.
    if (d1 == 4) {
      t.year = a;
      t.month = b;
      t.day = c;
    } else {
      t.month = a;
      t.day = b;
      t.year = FullYear(c, d3);
    }
    if (t.year < 100 || t.year > 9999 || !IsValidDate(t.year, t.month, t.day)) return std::nullopt;
    if (in.AtEnd()) return t;
  } else {
    // The number was perhaps an hour, as in 10:30, so ParseTime must read it again.
    in.set_pos(start);
  }
  if (!ParseTime(in, t) || !in.AtEnd()) return std::nullopt;
  return t;
}

}  // namespace vantrel::jet
