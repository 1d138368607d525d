/*
 * Reads a file's write time and converts it from the file clock to the system clock and on to
 * local calendar fields.
 */
#include "site/file_date.h"

#include <chrono>
#include <ctime>
#include <system_error>

namespace vantrel::site {

std::optional<DateTime> FileModifiedLocal(const std::filesystem::path& file) {
  std::error_code ec;
  const auto written = std::filesystem::last_write_time(file, ec);
  if (ec) return std::nullopt;
  const auto system = std::chrono::file_clock::to_sys(written);
  const std::time_t seconds = std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::seconds>(system));
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return std::nullopt;
  // std::tm counts years from 1900 and months from 0, so 126 and 6 become 2026 and 7.
  return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace vantrel::site
