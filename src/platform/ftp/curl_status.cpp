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
  std::string message =
      (detail != nullptr && detail[0] != '\0') ? detail : curl_easy_strerror(code);
  return Error(kind, message);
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
