/*
 * Turns a status text into a log line by trying exact matches first, then the "Handling " prefix,
 * and otherwise handing the text back unchanged. A slot number goes through WholeNumber and then
 * SlotPages, whose nullptr for an unknown slot leads to that same fallback. No state is kept
 * between calls.
 */
#include "platform/console/status_log_text.h"

#include <charconv>

namespace vantrel::console {
namespace {

// The pages each update slot builds and sends.
const char* SlotPages(int slot) {
  switch (slot) {
    case 1: return "the frame set, banner, menus, start page, map, history and type menu pages and the background picture";
    case 2: return "the recent incidents page";
    case 3: return "the open incidents page";
    case 4: return "the incident pages by type and the statistics page";
    case 5: return "the twelve month pages";
    case 6: return "the calendar-year summary page";
    case 7: return "the resource status page";
    default: return nullptr;
  }
}

// The number that is the whole of |text|, or -1.
int WholeNumber(std::string_view text) {
  int value = -1;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be consumed: "2x" stops at the x and gives -1, which matches no slot.
  return ec == std::errc() && ptr == end && !text.empty() ? value : -1;
}

}  // namespace

std::optional<std::string> LogTextOfStatus(const std::string& status) {
  if (status == "Connecting...") return "Update cycle started: connecting to the servers";
  if (status == "Ready...") return "Update cycle finished";
  if (status == "Ready" || status == "Finishing...") return std::nullopt;
  constexpr std::string_view kHandling = "Handling ";
  if (status.rfind(kHandling, 0) == 0) {
    const std::string_view rest = std::string_view(status).substr(kHandling.size());
    const auto month = rest.find(" Month ");
    // "5 Month 3" splits into "5" and "3" and is dropped; "5 Month x" fails here, is no whole
    // number below either, and ends up logged as it is.
    if (month != std::string_view::npos && WholeNumber(rest.substr(0, month)) >= 0 &&
        WholeNumber(rest.substr(month + 7)) >= 0)
      return std::nullopt;
    const int slot = WholeNumber(rest);
    if (const char* pages = SlotPages(slot))
      return std::string("Updating ") + pages + " (slot " + std::string(rest) + ")";
  }
  return status;
}

}  // namespace vantrel::console
