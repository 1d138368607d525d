// TrayData, the notification-area record of ModSysTray.

#include "shell/tray_record.h"

namespace vantrel::shell {

void TrayRecord::Fill(TrayIconKind kind, std::string_view tip) {
  icon = kind;
  szTip.assign(tip.substr(0, kTipWidth));
  szTip.resize(kTipWidth, ' ');
}

std::string TrayRecord::Tip() const {
  // A tip of blanks alone finds npos and comes out empty; blanks that ended the filled text go
  // with the padding.
  const auto end = szTip.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : szTip.substr(0, end + 1);
}

}  // namespace vantrel::shell
