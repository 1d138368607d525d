/*
 * Appends a rowid tie-breaker to a SELECT's ORDER BY by working on the statement's tokens, not on
 * a full parse. Scan cuts the text into words, quoted names and everything else, each with its
 * parenthesis depth and its offsets in the text. WithStorageOrderTies walks the depth 0 tokens
 * once, picking up the first table's name or alias and the end of the ORDER BY list, then inserts
 * at that offset. Whatever it can't place comes back unchanged.
 */
#include "platform/jet/storage_order.h"

#include <cctype>
#include <optional>
#include <vector>

namespace vantrel::jet {
namespace {

enum class Kind { kWord, kQuotedName, kOther };

struct Token {
  Kind kind;
  std::size_t begin;
  std::size_t end;
  int depth;  // parentheses around the token
};

// Bytes from 0x80 up count as letters, so a UTF-8 name stays one token.
bool IsNameStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool IsNameChar(unsigned char c) { return std::isalnum(c) || c == '_' || c >= 0x80 || c == '$'; }

// The tokens of |s|; nothing when the text does not scan (an unterminated literal), so that
// such a statement is left for the engine to reject.
std::optional<std::vector<Token>> Scan(std::string_view s) {
  std::vector<Token> tokens;
  int depth = 0;
  std::size_t i = 0;
  auto closing = [&](char open) -> char {
    return open == '[' ? ']' : open;
  };
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (std::isspace(c)) {
      ++i;
    } else if (c == '\'' || c == '"' || c == '[' || c == '`') {
      const char close = closing(static_cast<char>(c));
      std::size_t j = i + 1;
      for (;;) {
        if (j >= s.size()) return std::nullopt;
        if (s[j] == close) {
          // A doubled quote is part of the text: 'it''s' is one token. Brackets have no such
          // escape, so the first ] ends the name.
          if (close != ']' && j + 1 < s.size() && s[j + 1] == close) {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      // A single-quoted string is kOther, so it can't be taken for a table name or an alias.
      tokens.push_back({c == '\'' ? Kind::kOther : Kind::kQuotedName, i, j + 1, depth});
      i = j + 1;
    } else if (IsNameStart(c)) {
      std::size_t j = i;
      while (j < s.size() && IsNameChar(static_cast<unsigned char>(s[j]))) ++j;
      tokens.push_back({Kind::kWord, i, j, depth});
      i = j;
    } else if (std::isdigit(c)) {
      std::size_t j = i;
      while (j < s.size() && (IsNameChar(static_cast<unsigned char>(s[j])) || s[j] == '.')) ++j;
      tokens.push_back({Kind::kOther, i, j, depth});
      i = j;
    } else {
      // A parenthesis belongs to the level around it.
      if (c == ')') --depth;
      // Both parentheses of a pair get the outer depth, so in "ORDER BY (x + 1)" the closing one
      // is at depth 0 and extends the list.
      tokens.push_back({Kind::kOther, i, i + 1, depth});
      if (c == '(') ++depth;
      ++i;
    }
  }
  return tokens;
}

// |upper| must be given in upper case. Quoted names never match, so a column written [Order] isn't
// read as a keyword.
bool Is(std::string_view s, const Token& t, std::string_view upper) {
  if (t.kind != Kind::kWord || t.end - t.begin != upper.size()) return false;
  for (std::size_t k = 0; k < upper.size(); ++k)
    if (std::toupper(static_cast<unsigned char>(s[t.begin + k])) != upper[k]) return false;
  return true;
}

// Words that may follow a table name directly and so are not its alias, as WHERE in "FROM T
// WHERE".
bool IsKeyword(std::string_view s, const Token& t) {
  for (const char* k : {"WHERE", "JOIN", "INNER", "LEFT", "RIGHT", "FULL", "CROSS", "NATURAL", "ON", "USING",
                        "ORDER", "GROUP", "HAVING", "LIMIT", "WINDOW", "UNION", "INTERSECT", "EXCEPT"})
    if (Is(s, t, k)) return true;
  return false;
}

}  // namespace

std::string WithStorageOrderTies(std::string_view s) {
  std::string unchanged(s);
  auto scanned = Scan(s);
  if (!scanned || scanned->empty()) return unchanged;
  const std::vector<Token>& t = *scanned;
  if (!Is(s, t[0], "SELECT")) return unchanged;
  if (t.size() > 1 && Is(s, t[1], "DISTINCT")) return unchanged;

  std::string qualifier;
  std::optional<std::size_t> order_end;  // where the ORDER BY list ends
  bool in_order = false;
  for (std::size_t k = 0; k < t.size(); ++k) {
    if (t[k].depth != 0) continue;
    // A grouped row stands for many stored rows, and a compound result has no single table, so
    // neither has one rowid to sort by.
    if (Is(s, t[k], "GROUP") || Is(s, t[k], "UNION") || Is(s, t[k], "INTERSECT") || Is(s, t[k], "EXCEPT"))
      return unchanged;
    if (Is(s, t[k], "FROM") && qualifier.empty()) {
      if (k + 1 >= t.size() || t[k + 1].kind == Kind::kOther) return unchanged;
      const Token& table = t[k + 1];
      // The quotes are kept, so [Asset Items] can be written back as it stands.
      qualifier = std::string(s.substr(table.begin, table.end - table.begin));
      std::size_t a = k + 2;
      if (a < t.size() && Is(s, t[a], "AS")) ++a;
      // Once a table has an alias, SQLite knows it only by that alias: "Incident i" needs i.rowid.
      if (a < t.size() && t[a].depth == 0 && t[a].kind != Kind::kOther && !IsKeyword(s, t[a]))
        qualifier = std::string(s.substr(t[a].begin, t[a].end - t[a].begin));
      continue;
    }
    if (Is(s, t[k], "ORDER") && k + 1 < t.size() && Is(s, t[k + 1], "BY")) {
      in_order = true;
      ++k;
      order_end = t[k].end;
      continue;
    }
    if (in_order) {
      if (Is(s, t[k], "LIMIT") || Is(s, t[k], "OFFSET") || s[t[k].begin] == ';') {
        in_order = false;
        continue;
      }
      // The end of the last list token, not of the text: in "SELECT * FROM T ORDER BY z LIMIT 5"
      // it is 26, just after z, so LIMIT stays behind the insertion.
      order_end = t[k].end;
    }
  }
  if (!order_end || qualifier.empty()) return unchanged;
  std::string out = unchanged;
  out.insert(*order_end, ", " + qualifier + ".rowid");
  return out;
}

}  // namespace vantrel::jet
