/*
 * Walks one line from left to right with a single index that the two lambdas share and move on,
 * adding a key and value pair for each member until the closing brace. Quoted text is decoded by
 * nlohmann::json, while numbers are cut out of the line unparsed.
 */
#include "support/mdb_json.h"

#include <nlohmann/json.hpp>

namespace vantrel::test_support {

bool ParseMdbJsonLine(const std::string& line, std::vector<std::pair<std::string, std::string>>& cells) {
  std::size_t i = 0;
  auto skip = [&] {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  };
  // Collects a quoted token and has the JSON library decode its escapes. On false the index may
  // already have moved, so the callers give up on the line.
  auto string = [&](std::string& out) {
    if (i >= line.size() || line[i] != '"') return false;
    ++i;
    std::string text = "\"";
    for (; i < line.size() && line[i] != '"'; ++i) {
      text += line[i];
      // Copies the escaped character along with its backslash, so that \" does not end the token.
      if (line[i] == '\\' && i + 1 < line.size()) text += line[++i];
    }
    if (i >= line.size()) return false;
    ++i;
    text += '"';
    try {
      out = nlohmann::json::parse(text).get<std::string>();
    } catch (const std::exception&) {
      return false;
    }
    return true;
  };
  skip();
  if (i >= line.size() || line[i++] != '{') return false;
  for (;;) {
    skip();
    if (i < line.size() && line[i] == '}') return true;
    std::string key, value;
    if (!string(key)) return false;
    skip();
    if (i >= line.size() || line[i++] != ':') return false;
    skip();
    if (i < line.size() && line[i] == '"') {
      if (!string(value)) return false;
    } else if (i < line.size() && line[i] == '{') {
      // The first closing brace ends the binary object, so it must not hold a nested one.
      const std::size_t close = line.find('}', i);
      if (close == std::string::npos) return false;
      i = close + 1;
      value = "<binary>";
    } else {
      const std::size_t from = i;
      while (i < line.size() && line[i] != ',' && line[i] != '}') ++i;
      value = line.substr(from, i - from);
      while (!value.empty() && value.back() == ' ') value.pop_back();
      if (value == "true") value = "1";
      if (value == "false") value = "0";
      if (value == "null") value.clear();
    }
    cells.emplace_back(std::move(key), std::move(value));
    skip();
    if (i < line.size() && line[i] == ',') ++i;
  }
}

}  // namespace vantrel::test_support
