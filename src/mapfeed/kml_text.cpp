/*
 * Cleans database text for the map documents and escapes it for its place in the XML. KmlText and
 * CDataText both run XmlChars first and look for markup in its result. That order matters: in
 * "]]", a control character and ">", the end of a CDATA section appears only once the control
 * character is gone.
 */
#include "mapfeed/kml_text.h"

#include "common/utf8.h"

namespace GoogleEarth {
namespace {

bool XmlAllows(char32_t c) {
  if (c == 0x9 || c == 0xA || c == 0xD) return true;
  if (c < 0x20) return false;
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  if (c == 0xFFFE || c == 0xFFFF) return false;
  return c <= 0x10FFFF;
}

// A byte that is a whole character XmlAllows, copied as it is.
bool IsPlainAscii(unsigned char c) { return c >= 0x20 && c < 0x80; }

}  // namespace

std::string XmlChars(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Runs of printable ASCII (most of the text) are copied as they are.
    std::size_t run = pos;
    while (run < text.size() && IsPlainAscii(static_cast<unsigned char>(text[run]))) ++run;
    out.append(text, pos, run - pos);
    pos = run;
    if (pos == text.size()) break;
    // NextUtf8Char moves |pos| past what it read, which is what carries the loop forward when the
    // character is then dropped.
    const char32_t c = vantrel::NextUtf8Char(text, pos);
    if (XmlAllows(c)) vantrel::AppendUtf8(out, c);
  }
  return out;
}

std::string KmlText(std::string_view text) {
  std::string clean = XmlChars(text);
  if (clean.find_first_of("&<>") == std::string::npos) return clean;
  std::string out;
  out.reserve(clean.size() + 8);
  for (char c : clean) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string CDataText(std::string_view text) {
  const std::string clean = XmlChars(text);
  std::string out;
  out.reserve(clean.size());
  std::size_t start = 0;
  for (std::size_t end; (end = clean.find("]]>", start)) != std::string::npos; start = end + 3) {
    out.append(clean, start, end - start);
    // The first "]]" stays in the old section and the ">" opens the new one, so neither section
    // holds the three characters together.
    out += "]]]]><![CDATA[>";
  }
  out.append(clean, start, std::string::npos);
  return out;
}

}  // namespace GoogleEarth
