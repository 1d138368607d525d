#pragma once
// Database text on its way into a map document. The document must stay well-formed XML
// whatever the dispatch product stored, so every text written into it passes through one of
// these.

#include <string>
#include <string_view>

namespace GoogleEarth {

// |text| without the characters XML 1.0 does not allow: control characters other than tab,
// line feed and carriage return, U+FFFE, U+FFFF and lone surrogates. A byte that does not
// start valid UTF-8 is read as its Windows-1252 character; the result is valid UTF-8.
std::string XmlChars(std::string_view text);

// Element text outside a CDATA section: XmlChars, with & < > written as &amp; &lt; &gt;.
// The double quote and the apostrophe are kept.
std::string KmlText(std::string_view text);

// Text inside a CDATA section: XmlChars, with every "]]>" written "]]]]><![CDATA[>" so the
// section does not end early and a reader gets "]]>" back.
std::string CDataText(std::string_view text);

}  // namespace GoogleEarth
