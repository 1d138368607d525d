#pragma once
// Database text on its way into a page: the characters that HTML would read as markup are
// replaced by their character references, and control characters are left out.

#include <string>
#include <string_view>

namespace vantrel::site {

// |text| with & < > " written as &amp; &lt; &gt; &quot;, and without control characters
// (C0 other than tab, CR and LF; DEL; C1), which a page may not hold. Everything else,
// including non-ASCII UTF-8, is copied unchanged.
std::string EscapeHtml(std::string_view text);

// |text| for a part of a link's address: the bytes an address cannot hold as they are
// (blanks, control characters, non-ASCII bytes, " < > \ ^ ` { | }), & and #, which would
// end a query value, and +, which a query value reads as a blank, written as %XX. A plain address ("https://feed.example/maps/")
// is unchanged; the result needs no further HTML escaping inside a double-quoted attribute.
std::string EscapeUrlPart(std::string_view text);

}  // namespace vantrel::site
