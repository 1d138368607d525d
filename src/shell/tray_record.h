#pragma once
// TrayData (of ModSysTray): the program's one notification-area record. The front end shows
// what it holds; the form refills it before every icon change.

#include <cstddef>
#include <string>
#include <string_view>

#include "seams/view.h"

namespace vantrel::shell {

struct TrayRecord {
  static constexpr std::size_t kTipWidth = 64;

  // Tip text left-aligned and padded with blanks to kTipWidth characters; a longer text is
  // cut to that width.
  std::string szTip = std::string(kTipWidth, ' ');
  TrayIconKind icon = TrayIconKind::kIdle;

  void Fill(TrayIconKind kind, std::string_view tip);
  // The tip without its padding, as the front end shows it.
  std::string Tip() const;
};

}  // namespace vantrel::shell
