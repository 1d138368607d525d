/*
 * Splits the statement into upper-cased words in one pass, stepping over quoted and bracketed
 * text, then judges it by its first word and by any INTO among the words. An unclosed delimiter is
 * reported at once; text after a semicolon and a statement without words come before the verb
 * checks.
 */
#include "app/read_only_statement.h"

#include <vector>

namespace vantrel::app {
namespace {

std::string Upper(std::string_view word) {
  std::string out(word);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool WordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

std::string WhyNotReadOnly(std::string_view sql) {
  std::vector<std::string> words;
  bool more_after_end = false;
  bool ended = false;
  for (std::size_t i = 0; i < sql.size();) {
    const char c = sql[i];
    if (c == '\'' || c == '"' || c == '[' || c == '#') {
      // A doubled quote, as in 'it''s', is read as two adjacent literals, so its contents still
      // stay out of the words.
      const char close = c == '[' ? ']' : c;
      const auto end = sql.find(close, i + 1);
      if (end == std::string_view::npos) return "the statement has an unclosed " + std::string(1, c);
      if (ended) more_after_end = true;
      i = end + 1;
    } else if (c == ';') {
      // Trailing semicolons and blanks are accepted; anything else after this point counts as a
      // second statement.
      ended = true;
      ++i;
    } else if (WordChar(c)) {
      std::size_t end = i;
      while (end < sql.size() && WordChar(sql[end])) ++end;
      if (ended) more_after_end = true;
      words.push_back(Upper(sql.substr(i, end - i)));
      i = end;
    } else {
      if (ended && c != ' ' && c != '\t' && c != '\r' && c != '\n') more_after_end = true;
      ++i;
    }
  }
  if (more_after_end) return "only one statement can be run";
  if (words.empty()) return "the statement is empty";
  const std::size_t first = 0;
  if (words[first] != "SELECT" && words[first] != "TRANSFORM") {
    static constexpr const char* kWriting[] = {"ALTER", "CREATE", "DELETE", "DROP", "INSERT", "UPDATE"};
    for (const char* verb : kWriting)
      if (words[first] == verb)
        return "vantrel-query only reads: " + words[first] + " statements change data and are refused";
    return "vantrel-query runs SELECT and TRANSFORM statements only, not " + words[first];
  }
  // INTO counts at any position, so a column of that name passes only in brackets.
  for (std::size_t i = first; i < words.size(); ++i)
    if (words[i] == "INTO") return "vantrel-query only reads: SELECT ... INTO makes a table and is refused";
  return {};
}

}  // namespace vantrel::app
