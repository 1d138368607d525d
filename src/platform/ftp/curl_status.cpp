#include "platform/ftp/curl_status.h"

namespace vantrel::ftp {

Status FromCurl(CURLcode code, const char* detail) {
  if (code == CURLE_OK) return Status::Ok();
  ErrorCode kind = ErrorCode::kNetwork;
  switch (code) {
    case CURLE_LOGIN_DENIED:
    case CURLE_REMOTE_ACCESS_DENIED:
      kind = ErrorCode::kPermission;
      break;
    case CURLE_READ_ERROR:
    case CURLE_FILE_COULDNT_READ_FILE:
      kind = ErrorCode::kIo;
      break;
    case CURLE_OUT_OF_MEMORY:
    case CURLE_BAD_FUNCTION_ARGUMENT:
    case CURLE_UNKNOWN_OPTION:
    case CURLE_NOT_BUILT_IN:
    case CURLE_UNSUPPORTED_PROTOCOL:
      kind = ErrorCode::kInternal;
      break;
    default:
      break;
  }
  const std::string message =
      (detail != nullptr && detail[0] != '\0') ? detail : curl_easy_strerror(code);
  return Error(kind, WithoutTimings(message));
}

std::string WithoutTimings(std::string_view text) {
  // " with 12 out of 99 bytes received", " with 0 bytes received": as changeable as a time.
  auto byte_count = [&](std::size_t at) -> std::size_t {
    auto number = [&](std::size_t& i) {
      const std::size_t from = i;
      while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
      return i > from;
    };
    constexpr std::string_view kWith = " with ";
    if (text.substr(at, kWith.size()) != kWith) return 0;
    std::size_t i = at + kWith.size();
    if (!number(i)) return 0;
    constexpr std::string_view kOutOf = " out of ";
    if (text.substr(i, kOutOf.size()) == kOutOf) {
      i += kOutOf.size();
      if (!number(i)) return 0;
    }
    constexpr std::string_view kBytes = " bytes received";
    if (text.substr(i, kBytes.size()) != kBytes) return 0;
    return i + kBytes.size() - at;
  };
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    if (const std::size_t n = byte_count(at); n > 0) {
      at += n;
      continue;
    }
    constexpr std::string_view kAfter = " after ";
    if (text.substr(at, kAfter.size()) == kAfter) {
      std::size_t end = at + kAfter.size();
      const std::size_t digits = end;
      while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
      if (end > digits) {
        for (std::string_view unit : {" milliseconds", " ms"}) {
          if (text.substr(end, unit.size()) == unit) {
            at = end + unit.size();
            break;
          }
        }
        if (at > digits) continue;
      }
    }
    out += text[at++];
  }
  return out;
}

bool IsSessionFailure(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_LOGIN_DENIED:
    case CURLE_USE_SSL_FAILED:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
      return true;
    default:
      return false;
  }
}

}  // namespace vantrel::ftp
