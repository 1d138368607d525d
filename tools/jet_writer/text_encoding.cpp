/*
 * Turns UTF-8 into UTF-16 and appends text to a byte buffer, low byte first, in either the
 * compressed or the plain form. AppendStoredUtf8 copies short ASCII directly and otherwise goes
 * through Utf8ToUtf16 and AppendStoredText, so both routes must pick the same form for the same
 * text. The append functions do not call HasStoredForm themselves; that check belongs to the
 * caller.
 */
#include "jet_writer/text_encoding.h"

namespace jet_writer {

std::optional<std::u16string> Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  // One reservation is enough: sequences of one to three bytes give one unit and four bytes give
  // two, so there are never more units than bytes.
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    int extra = 0;
    char32_t code = 0;
    char32_t min = 0;
    if ((lead & 0xE0) == 0xC0) {
      extra = 1, code = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, code = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, code = lead & 0x07, min = 0x10000;
    } else {
      return std::nullopt;
    }
    // The last continuation byte, at i + extra, must lie inside the text. With E2 82 at the end,
    // two bytes remain and extra is 2, so it is refused before the loop reads past the end.
    if (text.size() - i <= static_cast<std::size_t>(extra)) return std::nullopt;
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      code = (code << 6) | (next & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    // U+1F692 minus 0x10000 is 0xF692; its top bits 0x3D give D83D and its low ten bits 0x292 give
    // DE92.
    if (code >= 0x10000) {
      code -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(code));
    }
    i += extra + 1;
  }
  return out;
}

namespace {

bool IsCompressible(std::u16string_view text, std::size_t max_compressed) {
  // The prefix costs two bytes, so two characters take 4 bytes either way, while three take 5
  // instead of 6.
  if (text.size() < 3 || text.size() > max_compressed) return false;
  for (char16_t c : text) {
    if (c == 0 || c > 0xFF) return false;
  }
  return true;
}

void AppendUnit(char16_t c, std::vector<std::uint8_t>& out) {
  out.push_back(static_cast<std::uint8_t>(c & 0xFF));
  out.push_back(static_cast<std::uint8_t>(c >> 8));
}

}  // namespace

bool HasStoredForm(std::u16string_view text) {
  if (text.empty() || text.front() != 0xFEFF) return true;
  for (char16_t c : text) {
    if ((c & 0xFF) == 0) return false;
  }
  return true;
}

void AppendStoredText(std::u16string_view text, std::size_t max_compressed,
                      std::vector<std::uint8_t>& out) {
  if (IsCompressible(text, max_compressed)) {
    out.push_back(0xFF);
    out.push_back(0xFE);
    for (char16_t c : text) out.push_back(static_cast<std::uint8_t>(c));
    return;
  }
  if (!text.empty() && text.front() == 0xFEFF) {
    // Plain bytes would begin FF FE and read as compressed; use the compressed form and
    // switch at once to its two-byte mode.
    out.push_back(0xFF);
    out.push_back(0xFE);
    out.push_back(0x00);
  }
  for (char16_t c : text) AppendUnit(c, out);
}

void AppendUcs2(std::u16string_view text, std::vector<std::uint8_t>& out) {
  for (char16_t c : text) AppendUnit(c, out);
}

}  // namespace jet_writer

namespace jet_writer {

void AppendStoredUtf8(std::string_view text, std::size_t max_compressed,
                      std::vector<std::uint8_t>& out) {
  // For ASCII without NUL, bytes and UTF-16 units are equal in number and value, so the limits of
  // IsCompressible can be applied to text.size(). These limits must stay the same in both places.
  bool ascii = true;
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80 || c == 0) {
      ascii = false;
      break;
    }
  }
  if (ascii && text.size() >= 3 && text.size() <= max_compressed) {
    out.push_back(0xFF);
    out.push_back(0xFE);
    out.insert(out.end(), text.begin(), text.end());
    return;
  }
  const std::optional<std::u16string> wide = Utf8ToUtf16(text);
  if (wide) AppendStoredText(*wide, max_compressed, out);
}

}  // namespace jet_writer
