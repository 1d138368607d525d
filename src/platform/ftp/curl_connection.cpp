#include "platform/ftp/curl_connection.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/number_text.h"
#include "platform/ftp/curl_status.h"
#include "platform/ftp/local_file.h"
#include "platform/ftp/pump_wait.h"
#include "platform/ftp/remote_name.h"
#include "platform/ftp/scrub.h"
#include "platform/ftp/server_address.h"

namespace vantrel::ftp {
namespace {

struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;

struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

Slist MakeSlist(const std::vector<std::string>& lines) {
  Slist list;
  for (const auto& line : lines) {
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (grown == nullptr) return nullptr;
    list.release();
    list.reset(grown);
  }
  return list;
}

// The size probe's reply comes back as header text; nothing is downloaded.
size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

size_t ReadFromFile(char* buffer, size_t size, size_t count, void* user) {
  auto* file = static_cast<std::FILE*>(user);
  const size_t got = std::fread(buffer, size, count, file);
  if (got == 0 && std::ferror(file)) return CURL_READFUNC_ABORT;
  return got;
}

class CurlConnection : public FtpConnection {
 public:
  CurlConnection(const FtpOptions& options, EventPump* pump) : options_(options), pump_(pump) {}
  ~CurlConnection() override { Disconnect(); }

  Status Connect(const FtpTarget& target) override {
    Disconnect();
    auto address = ParseServerAddress(target.host, target.remote_dir);
    if (!address.ok()) return address.status().WithContext("connect failed");
    if (address->scheme == Scheme::kFile) {
      return Error(ErrorCode::kInternal,
                   "connect to " + DisplayName(*address) + " failed: not an FTP target");
    }
    address_ = *address;
    shown_ = DisplayName(address_);
    password_ = target.password;
    const std::string context = "connect to " + shown_ + " failed";

    handle_.reset(curl_easy_init());
    if (handle_ == nullptr) return Error(ErrorCode::kInternal, context + ": cannot start libcurl");
    Status status = SetSessionOptions(target);
    if (status.ok()) status = Request(CurlFolderUrl(address_), {}, nullptr, -1);
    if (!status.ok()) {
      Disconnect();
      return Scrubbed(status.WithContext(context), target.password);
    }
    connected_ = true;
    return Status::Ok();
  }

  bool IsConnected() const override { return connected_; }

  Status Upload(const std::filesystem::path& local, std::string_view remote_name) override {
    const std::string name(remote_name);
    const std::string context = "upload of " + name + " to " +
                                (connected_ ? shown_ : std::string("an FTP server")) + " failed";
    if (!connected_) return Error(ErrorCode::kNetwork, context + ": not connected");
    VANTREL_RETURN_IF_ERROR(CheckRemoteName(name).WithContext(context));
    return Scrubbed(Send(local, name).WithContext(context), password_);
  }

  void Disconnect() override {
    if (handle_ != nullptr) {
      // The cleanup sends QUIT and waits for its reply (bounded by the reply timeout).
      RunWhilePumping(pump_, [&] { handle_.reset(); });
      FlushLog();
    }
    connected_ = false;
    password_.clear();
  }

 private:
  Status SetSessionOptions(const FtpTarget& target) {
    CURL* h = handle_.get();
    bool ok = true;
    auto set = [&ok](CURLcode code) { ok = ok && code == CURLE_OK; };
    error_[0] = '\0';
    set(curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_));
    set(curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp"));
    set(curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L));
    set(curl_easy_setopt(h, CURLOPT_USERNAME, target.user.c_str()));
    set(curl_easy_setopt(h, CURLOPT_PASSWORD, target.password.c_str()));
    // libcurl reads 0 as "no limit"; an unattended program always wants one.
    set(curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, std::max(1L, options_.connect_timeout)));
    set(curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, std::max(1L, options_.reply_timeout)));
    set(curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L));
    set(curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, std::max(1L, options_.stall_timeout)));
    set(curl_easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 1L));
    set(curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Discard));
    set(curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &Discard));
    if (address_.scheme == Scheme::kFtps) {
      // Explicit TLS on the control and the data connections, or no session at all.
      set(curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL)));
      set(curl_easy_setopt(h, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS)));
      set(curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L));
      set(curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L));
      // Servers that insist every data connection resumes the control connection's TLS
      // session (vsftpd's require_ssl_reuse) accept a TLS 1.3 ticket only once, and libcurl
      // cannot always hold a fresh one: the third upload of a session would be refused.
      // TLS 1.2 session IDs can be resumed any number of times.
      set(curl_easy_setopt(h, CURLOPT_SSLVERSION,
                           static_cast<long>(CURL_SSLVERSION_TLSv1_2) |
                               static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_2)));
      if (!options_.ca_file.empty())
        set(curl_easy_setopt(h, CURLOPT_CAINFO, options_.ca_file.c_str()));
    }
    if (options_.log) {
      set(curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, &CurlConnection::OnDebug));
      set(curl_easy_setopt(h, CURLOPT_DEBUGDATA, this));
      set(curl_easy_setopt(h, CURLOPT_VERBOSE, 1L));
    }
    if (!ok) return Error(ErrorCode::kInternal, "libcurl refused an option");
    return Status::Ok();
  }

  // The upload steps; the caller adds the context.
  Status Send(const std::filesystem::path& local, const std::string& name) {
    auto file = OpenLocalFile(local);
    if (!file.ok()) return file.status();
    const curl_off_t size = file->size;
    const std::string temp = TempNameFor(name);

    Status status = Request(CurlFileUrl(address_, temp), {}, file->file.get(), size);
    if (status.ok()) status = CheckRemoteSize(temp, size);
    if (status.ok()) status = RenameIntoPlace(temp, name);
    if (!status.ok() && !IsSessionFailure(last_code_)) {
      // Best effort: a leftover would be replaced by the next upload anyway.
      (void)Request(CurlFolderUrl(address_), {"*DELE " + temp}, nullptr, -1);
    }
    return status;
  }

  Status CheckRemoteSize(const std::string& temp, curl_off_t want) {
    VANTREL_RETURN_IF_ERROR(Request(CurlFileUrl(address_, temp), {}, nullptr, -1));
    curl_off_t got = -1;
    curl_easy_getinfo(handle_.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &got);
    // -1: the server does not report sizes; curl has still counted every byte out.
    if (got >= 0 && got != want) {
      return Error(ErrorCode::kNetwork,
                   "the server holds " + IntText(got) + " of " + IntText(want) + " bytes");
    }
    return Status::Ok();
  }

  Status RenameIntoPlace(const std::string& temp, const std::string& name) {
    const std::string folder = CurlFolderUrl(address_);
    const Status direct = Request(folder, {"RNFR " + temp, "RNTO " + name}, nullptr, -1);
    if (direct.ok() || last_code_ != CURLE_QUOTE_ERROR) return WithRenameContext(direct);
    // Some servers will not rename over an existing file. Park the old file first so it
    // can be put back if the new one still cannot take its name.
    const std::string backup = BackupNameFor(name);
    if (!Request(folder, {"*DELE " + backup, "RNFR " + name, "RNTO " + backup}, nullptr, -1).ok()) {
      return WithRenameContext(direct);
    }
    const Status moved = Request(folder, {"RNFR " + temp, "RNTO " + name}, nullptr, -1);
    if (!moved.ok()) {
      (void)Request(folder, {"RNFR " + backup, "RNTO " + name}, nullptr, -1);
      return WithRenameContext(moved);
    }
    (void)Request(folder, {"*DELE " + backup}, nullptr, -1);
    return Status::Ok();
  }

  static Status WithRenameContext(const Status& status) {
    return status.WithContext("the server refused to rename the uploaded file into place");
  }

  // One transfer on the session's handle: an upload from |upload| (|size| bytes) when it is
  // set, else a request without a body; |commands| are sent after it.
  Status Request(const std::string& url, const std::vector<std::string>& commands,
                 std::FILE* upload, curl_off_t size) {
    CURL* h = handle_.get();
    Slist quote = MakeSlist(commands);
    if (!commands.empty() && quote == nullptr) return Error(ErrorCode::kInternal, "out of memory");
    bool ok = true;
    auto set = [&ok](CURLcode code) { ok = ok && code == CURLE_OK; };
    set(curl_easy_setopt(h, CURLOPT_URL, url.c_str()));
    set(curl_easy_setopt(h, CURLOPT_POSTQUOTE, quote.get()));
    if (upload != nullptr) {
      set(curl_easy_setopt(h, CURLOPT_NOBODY, 0L));
      set(curl_easy_setopt(h, CURLOPT_UPLOAD, 1L));
      set(curl_easy_setopt(h, CURLOPT_READFUNCTION, &ReadFromFile));
      set(curl_easy_setopt(h, CURLOPT_READDATA, upload));
      set(curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, size));
    } else {
      set(curl_easy_setopt(h, CURLOPT_UPLOAD, 0L));
      set(curl_easy_setopt(h, CURLOPT_NOBODY, 1L));
    }
    if (!ok) return Error(ErrorCode::kInternal, "libcurl refused an option");
    error_[0] = '\0';
    last_code_ = RunWhilePumping(pump_, [h] { return curl_easy_perform(h); });
    curl_easy_setopt(h, CURLOPT_POSTQUOTE, nullptr);
    curl_easy_setopt(h, CURLOPT_READDATA, nullptr);
    FlushLog();
    return FromCurl(last_code_, error_);
  }

  // Runs on the worker thread: only collects, the caller's thread hands the lines on.
  static int OnDebug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    auto* self = static_cast<CurlConnection*>(user);
    const char* prefix = nullptr;
    switch (type) {
      case CURLINFO_TEXT:
        prefix = "* ";
        break;
      case CURLINFO_HEADER_IN:
        prefix = "< ";
        break;
      case CURLINFO_HEADER_OUT:
        prefix = "> ";
        break;
      default:
        return 0;  // data and TLS records are not logged
    }
    std::string_view text(data, size);
    while (!text.empty()) {
      size_t end = text.find('\n');
      const std::string_view line =
          text.substr(0, end == std::string_view::npos ? text.size() : end + 1);
      text.remove_prefix(line.size());
      std::string scrubbed = ScrubDialogueLine(line, self->password_);
      if (!scrubbed.empty()) self->pending_log_.push_back(prefix + scrubbed);
    }
    return 0;
  }

  void FlushLog() {
    if (options_.log) {
      for (const auto& line : pending_log_) options_.log(line);
    }
    pending_log_.clear();
  }

  static Status Scrubbed(const Status& status, const std::string& password) {
    if (status.ok()) return status;
    return Status(status.code(), ScrubSecret(status.message(), password));
  }

  FtpOptions options_;
  EventPump* pump_;
  ServerAddress address_;
  std::string shown_;
  std::string password_;
  EasyHandle handle_;
  bool connected_ = false;
  CURLcode last_code_ = CURLE_OK;
  char error_[CURL_ERROR_SIZE] = {};
  std::vector<std::string> pending_log_;
};

}  // namespace

std::unique_ptr<FtpConnection> MakeCurlConnection(const FtpOptions& options, EventPump* pump) {
  return std::make_unique<CurlConnection>(options, pump);
}

}  // namespace vantrel::ftp
