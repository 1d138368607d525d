/*
 * Rewrites a Jet SQL statement for SQLite in one pass from left to right, without a parse tree.
 * TranslateJetSql picks a branch by the current character, consumes a whole literal, name or
 * number, and appends its SQLite form to the output. Quoted text is consumed whole, so a # or TRUE
 * inside it is never taken for a token. Names are collected on the way, and a broken literal ends
 * the pass with an error that quotes the statement.
 */
#include "platform/jet/jet_sql.h"

#include <cctype>
#include <charconv>

#include "platform/jet/date_key.h"
#include "platform/jet/jet_date_literal.h"

namespace vantrel::jet {
namespace {

// Bytes from 0x80 up count as letters, so a UTF-8 name is not cut inside a character.
bool IsNameStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool IsNameChar(unsigned char c) { return std::isalnum(c) || c == '_' || c >= 0x80; }

// Only |word| is folded, so |upper| must already be in upper case.
bool EqualsUpper(std::string_view word, std::string_view upper) {
  if (word.size() != upper.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(word[i])) != upper[i]) return false;
  return true;
}

// Last character written that is not a blank.
char LastNonBlank(const std::string& out) {
  for (auto it = out.rbegin(); it != out.rend(); ++it)
    if (*it != ' ' && *it != '\t' && *it != '\r' && *it != '\n') return *it;
  return '\0';
}

char NextNonBlank(std::string_view s, std::size_t pos) {
  while (pos < s.size() && std::isspace(static_cast<unsigned char>(s[pos]))) ++pos;
  return pos < s.size() ? s[pos] : '\0';
}

Status Bad(std::string_view what, std::string_view sql) {
  return Status(ErrorCode::kInvalidInput,
                std::string(what) + " in statement: " + std::string(sql));
}

// The exact decimal text of a date key; the engine reads it back to the same double.
std::string KeyText(double key) {
  // The shortest text that reads back to the same double takes at most 24 characters, so the
  // buffer cannot run out and the error code needs no look.
  char buf[40];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, key);
  (void)ec;
  return std::string(buf, end);
}

}  // namespace

Result<TranslatedSql> TranslateJetSql(std::string_view sql) {
  TranslatedSql out;
  std::string& o = out.sql;
  o.reserve(sql.size() + 16);
  std::size_t i = 0;
  while (i < sql.size()) {
    const char c = sql[i];
    if (c == '\'') {
      std::size_t j = i + 1;
      for (;;) {
        if (j >= sql.size()) return Bad("unterminated text literal", sql);
        if (sql[j] == '\'') {
          // A doubled quote is an escaped one and does not end the literal; SQLite uses the same
          // escape, so the text is copied as it stands.
          if (j + 1 < sql.size() && sql[j + 1] == '\'') {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      o.append(sql.substr(i, j + 1 - i));
      i = j + 1;
    } else if (c == '"') {
      std::string text;
      std::size_t j = i + 1;
      for (;;) {
        if (j >= sql.size()) return Bad("unterminated text literal", sql);
        if (sql[j] == '"') {
          if (j + 1 < sql.size() && sql[j + 1] == '"') {
            text += '"';
            j += 2;
            continue;
          }
          break;
        }
        // The output is delimited by single quotes, so one inside the text must be doubled: "it's"
        // becomes 'it''s'.
        if (sql[j] == '\'') text += '\'';
        text += sql[j++];
      }
      o += '\'';
      o += text;
      o += '\'';
      i = j + 1;
    } else if (c == '#') {
      const std::size_t end = sql.find('#', i + 1);
      if (end == std::string_view::npos) return Bad("unterminated date literal", sql);
      const std::string_view body = sql.substr(i + 1, end - i - 1);
      auto date = ParseJetDateLiteral(body);
      if (!date) return Bad("invalid date literal #" + std::string(body) + "#", sql);
      o += '(';
      o += KeyText(DateKey(*date));
      o += ')';
      i = end + 1;
    } else if (c == '[') {
      const std::size_t end = sql.find(']', i + 1);
      if (end == std::string_view::npos) return Bad("unterminated [name]", sql);
      out.names.emplace_back(sql.substr(i + 1, end - i - 1));
      o.append(sql.substr(i, end + 1 - i));
      i = end + 1;
    } else if (IsNameStart(static_cast<unsigned char>(c))) {
      std::size_t j = i;
      while (j < sql.size() && IsNameChar(static_cast<unsigned char>(sql[j]))) ++j;
      const std::string_view word = sql.substr(i, j - i);
      // A word next to a dot is part of a qualified name, so T.True stays a field. The look back
      // is into the output, where the dot has already been copied.
      const bool qualified = LastNonBlank(o) == '.' || NextNonBlank(sql, j) == '.';
      if (!qualified && EqualsUpper(word, "TRUE")) {
        // The parentheses keep a minus sign before the word apart from that of the value: -TRUE
        // becomes -(-1), while --1 would start an SQL comment.
        o += "(-1)";
      } else if (!qualified && EqualsUpper(word, "FALSE")) {
        o += "(0)";
      } else {
        out.names.emplace_back(word);
        o.append(word);
      }
      i = j;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      // A number (with any exponent or suffix letters) is copied whole, so "1e5" is not a name.
      std::size_t j = i;
      while (j < sql.size() && (IsNameChar(static_cast<unsigned char>(sql[j])) || sql[j] == '.'))
        ++j;
      o.append(sql.substr(i, j - i));
      i = j;
    } else if (c == '&') {
      o += "||";
      ++i;
    } else {
      o += c;
      ++i;
    }
  }
  return out;
}

}  // namespace vantrel::jet
