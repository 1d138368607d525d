#include "platform/ftp/curl_connection.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/ftp_target.h"
#include "common/number_text.h"
#include "platform/ftp/curl_status.h"
#include "platform/ftp/local_file.h"
#include "platform/ftp/pump_wait.h"
#include "platform/ftp/remote_listing.h"
#include "platform/ftp/remote_name.h"
#include "platform/ftp/scrub.h"
#include "platform/ftp/server_address.h"
#include "platform/ftp/server_reply.h"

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
    (void)list.release();  // |grown| is the same list, one line longer
    list.reset(grown);
  }
  return list;
}

using SteadyClock = std::chrono::steady_clock;

// Data a request did not ask for (all but listings) is dropped.
size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

// A folder listing is kept, up to a bound: a folder of a few hundred pages lists in well
// under a megabyte, and a server that sends without end must not fill the memory.
constexpr size_t kMaxListing = 8u << 20;
size_t AppendToString(char* data, size_t size, size_t count, void* user) {
  auto* text = static_cast<std::string*>(user);
  const size_t bytes = size * count;
  if (text->size() + bytes > kMaxListing) return 0;
  text->append(data, bytes);
  return bytes;
}

// One step of a session: a request without a body (login, size probe, commands), an
// upload, or a folder listing.
struct Transfer {
  explicit Transfer(std::string url_, std::vector<std::string> commands_ = {})
      : url(std::move(url_)), commands(std::move(commands_)) {}
  std::string url;
  std::vector<std::string> commands;  // sent after the transfer
  std::FILE* upload = nullptr;
  curl_off_t size = -1;
  const char* list_command = nullptr;  // "MLSD", "LIST": the listing goes to |listing|
  std::string* listing = nullptr;
};

// How this session checks an upload's size when the server has no SIZE.
enum class ListMethod { kUntried, kMlsd, kListAll, kList, kNone };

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
    const std::string failed = "connect to " + target.names.server + " failed";
    VANTREL_RETURN_IF_ERROR(CheckTargetText(target).WithContext(failed));
    auto address = ParseServerAddress(target.host, target.remote_dir, target.names);
    if (!address.ok()) return address.status().WithContext(failed);
    if (address->scheme == Scheme::kFile) {
      return Error(ErrorCode::kInternal,
                   "connect to " + DisplayName(*address) + " failed: not an FTP target");
    }
    address_ = *address;
    shown_ = DisplayName(address_);
    password_ = target.password;
    target_ = target;
    port_text_ = IntText(address_.port);
    deadline_ = SteadyClock::now() + std::chrono::seconds(SessionSeconds());
    idle_since_.reset();
    past_deadline_ = false;
    size_probe_ = true;
    list_method_ = ListMethod::kUntried;
    const std::string context = "connect to " + shown_ + " failed";

    handle_.reset(curl_easy_init());
    if (handle_ == nullptr) return Error(ErrorCode::kInternal, context + ": cannot start libcurl");
    Status status = SetSessionOptions(target);
    if (status.ok()) status = Request(Transfer(CurlFolderUrl(address_)));
    if (!status.ok()) {
      status = ExplainConnectFailure(status, target);
      Disconnect();
      return status.WithContext(context);
    }
    connected_ = true;
    Pause();
    return Status::Ok();
  }

  bool IsConnected() const override { return connected_; }

  Status Upload(const std::filesystem::path& local, std::string_view remote_name) override {
    const Working working(*this);
    const std::string name(remote_name);
    const bool known = connected_ || past_deadline_;
    const std::string context =
        "upload of " + name + " to " + (known ? shown_ : std::string("an FTP server")) + " failed";
    if (past_deadline_) return DeadlineError().WithContext(context);
    if (!connected_) return Error(ErrorCode::kNetwork, context + ": not connected");
    VANTREL_RETURN_IF_ERROR(CheckRemoteName(name).WithContext(context));
    return Send(local, name).WithContext(context);
  }

  bool PastDeadline() const override { return past_deadline_; }

  std::vector<std::string> TakeNotices() override {
    std::vector<std::string> out;
    out.swap(notices_);
    return out;
  }

  void Disconnect() override {
    Resume();
    CloseHandle();
    connected_ = false;
    password_.clear();
    target_ = FtpTarget{};
  }

 private:
  void CloseHandle() {
    if (handle_ == nullptr) return;
    // The cleanup sends QUIT and waits for its reply: no longer than the session has left
    // (at least a second), and never longer than the reply timeout.
    const long left = std::clamp<long>(SecondsLeft(), 1, std::max(1L, options_.reply_timeout));
    curl_easy_setopt(handle_.get(), CURLOPT_SERVER_RESPONSE_TIMEOUT, left);
    RunWhilePumping(pump_, [&] { handle_.reset(); });
    FlushLog();
  }

  // The session's connection and its state in libcurl, new, with the session's options.
  void Reopen() {
    CloseHandle();
    handle_.reset(curl_easy_init());
    if (handle_ == nullptr || !SetSessionOptions(target_).ok()) connected_ = false;
  }

  Status SetSessionOptions(const FtpTarget& target) {
    CURL* h = handle_.get();
    bool ok = true;
    auto set = [&ok](CURLcode code) { ok = ok && code == CURLE_OK; };
    error_[0] = '\0';
    set(curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_));
    set(curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp"));
    set(curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L));
    // Straight to the server, whatever ftp_proxy or all_proxy say: through an HTTP proxy
    // libcurl would send the account to the proxy, drop TLS and skip the commands that rename
    // an upload into place, and still report the upload done.
    set(curl_easy_setopt(h, CURLOPT_PROXY, ""));
    set(curl_easy_setopt(h, CURLOPT_USERNAME, target.user.c_str()));
    set(curl_easy_setopt(h, CURLOPT_PASSWORD, target.password.c_str()));
    // libcurl reads 0 as "no limit"; an unattended program always wants one.
    set(curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, std::max(1L, options_.connect_timeout)));
    set(curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, std::max(1L, options_.reply_timeout)));
    set(curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L));
    set(curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, std::max(1L, options_.stall_timeout)));
    set(curl_easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 1L));
    set(curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Discard));
    set(curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &CurlConnection::OnReply));
    set(curl_easy_setopt(h, CURLOPT_HEADERDATA, this));
    if (address_.scheme == Scheme::kFtps) {
      // Explicit TLS on the control and the data connections, or no session at all.
      set(curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL)));
      set(curl_easy_setopt(h, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS)));
      set(curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L));
      set(curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L));
      // Servers that insist every data connection resumes the control connection's TLS
      // session (vsftpd's require_ssl_reuse) accept a TLS 1.3 ticket only once, and libcurl
      // cannot always hold a fresh one: the third upload of a session would be refused.
      // TLS 1.2 session IDs can be resumed any number of times. The upper bound is
      // CURL_SSLVERSION_MAX_TLSv1_2, which curl.h defines as the version shifted by 16 bits;
      // written out, as GCC cannot tell the enumerator's range.
      const long tls_1_2 = static_cast<long>(CURL_SSLVERSION_TLSv1_2);
      set(curl_easy_setopt(h, CURLOPT_SSLVERSION, tls_1_2 | (tls_1_2 << 16)));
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

    Transfer put(CurlFileUrl(address_, temp));
    put.upload = file->file.get();
    put.size = size;
    Status status = Request(put);
    // A server may keep less than it was sent and still report success: the copy under the
    // temporary name is checked before it may replace the page.
    if (status.ok()) status = CheckRemoteSize(temp, size);
    if (status.ok()) status = RenameIntoPlace(temp, name);
    if (!status.ok() && !IsSessionFailure(last_code_) && !past_deadline_) {
      // Best effort: a leftover would be replaced by the next upload anyway.
      (void)Request(Transfer(CurlFolderUrl(address_), {"*DELE " + temp}));
    }
    return status;
  }

  Status CheckRemoteSize(const std::string& temp, curl_off_t want) {
    std::optional<std::int64_t> got;
    if (size_probe_) {
      Status probe = Request(Transfer(CurlFileUrl(address_, temp)));
      if (probe.ok()) {
        curl_off_t reported = -1;
        curl_easy_getinfo(handle_.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &reported);
        if (reported >= 0) got = reported;
      } else if (last_code_ != CURLE_REMOTE_FILE_NOT_FOUND) {
        return probe;
      }
      // -1: the server has no SIZE (or will not give one); ask its folder listing instead,
      // and from now on straight away.
      if (!got) {
        size_probe_ = false;
      } else if (*got != want) {
        // libcurl reads a SIZE answer it cannot parse (a word after the number, a number
        // too long) as 0: the folder listing is asked before a difference counts. When the
        // listing shows what was sent, it takes the place of SIZE for the session.
        auto listed = ListedSize(temp);
        if (!listed.ok()) return listed.status();
        if (*listed) got = *listed;
        if (*got == want) size_probe_ = false;
      }
    }
    if (!got) {
      auto listed = ListedSize(temp);
      if (!listed.ok()) return listed.status();
      got = *listed;
    }
    if (got && *got != want) {
      return Error(ErrorCode::kNetwork,
                   "the server holds " + IntText(*got) + " of " + IntText(want) + " bytes");
    }
    return Status::Ok();
  }

  // The size of |temp| from a listing of the session's folder; nullopt when no listing
  // this server offers shows it. Tries MLSD, then LIST with and without "-a" (the
  // temporary name begins with a dot, which many servers hide), and keeps to the first
  // method that works for the rest of the session.
  Result<std::optional<std::int64_t>> ListedSize(const std::string& temp) {
    static constexpr ListMethod kOrder[] = {ListMethod::kMlsd, ListMethod::kListAll,
                                            ListMethod::kList};
    for (const ListMethod method : kOrder) {
      if (list_method_ != ListMethod::kUntried && list_method_ != method) continue;
      std::string listing;
      Transfer list(CurlFolderUrl(address_));
      list.list_command = method == ListMethod::kMlsd      ? "MLSD"
                          : method == ListMethod::kListAll ? "LIST -a"
                                                           : "LIST";
      list.listing = &listing;
      const Status listed = Request(list);
      if (!listed.ok() && (IsSessionFailure(last_code_) || past_deadline_)) return listed;
      std::optional<std::int64_t> size;
      if (listed.ok()) {
        size = method == ListMethod::kMlsd ? SizeFromMlsd(listing, temp)
                                           : SizeFromList(listing, temp);
      }
      if (size) {
        list_method_ = method;
        return size;
      }
      if (list_method_ == method) {
        // It worked before in this session; a listing that now misses the file is an answer.
        if (!listed.ok()) return listed;
        return Error(ErrorCode::kNetwork, "the server's folder listing does not show " + temp);
      }
    }
    if (list_method_ != ListMethod::kNone) {
      list_method_ = ListMethod::kNone;
      notices_.push_back("Uploads to " + shown_ +
                         " cannot be checked: the server reports no file sizes (SIZE) and its "
                         "folder listings (MLSD, LIST) do not show the uploaded files");
    }
    return std::optional<std::int64_t>();
  }

  // RNFR and RNTO, with any commands before them. libcurl takes every reply below 400 for
  // success, but only 250 says the file has its new name; a 350 leaves the server waiting
  // for more, so the session goes on over a new connection.
  Status Rename(const std::vector<std::string>& commands, bool even_past_deadline = false) {
    Status renamed = Request(Transfer(CurlFolderUrl(address_), commands), even_past_deadline);
    if (!renamed.ok() || last_reply_ == 250) return renamed;
    Reopen();
    return Error(ErrorCode::kNetwork, "the server answered RNTO with " + IntText(last_reply_) + ", not 250");
  }

  Status RenameIntoPlace(const std::string& temp, const std::string& name) {
    const std::string folder = CurlFolderUrl(address_);
    const Status direct = Rename({"RNFR " + temp, "RNTO " + name});
    if (direct.ok() || last_code_ != CURLE_QUOTE_ERROR) return WithRenameContext(direct);
    // Some servers will not rename over an existing file. Park the old file first so it
    // can be put back if the new one still cannot take its name.
    const std::string backup = BackupNameFor(name);
    if (!Rename({"*DELE " + backup, "RNFR " + name, "RNTO " + backup}).ok()) {
      return WithRenameContext(direct);
    }
    const Status moved = Rename({"RNFR " + temp, "RNTO " + name});
    if (!moved.ok()) {
      // The old file goes back even when the session's time ran out meanwhile: otherwise
      // the page would be missing from the server until its next upload.
      (void)Rename({"RNFR " + backup, "RNTO " + name}, kEvenPastDeadline);
      return WithRenameContext(moved);
    }
    (void)Request(Transfer(folder, {"*DELE " + backup}));
    return Status::Ok();
  }

  static Status WithRenameContext(const Status& status) {
    return status.WithContext("the server refused to rename the uploaded file into place");
  }

  // One transfer on the session's handle, bounded by what is left of the session's time.
  // kEvenPastDeadline: a repair that must be tried once the time is up, given one reply's
  // time; the session ends after it all the same.
  static constexpr bool kEvenPastDeadline = true;
  Status Request(const Transfer& t, bool even_past_deadline = false) {
    CURL* h = handle_.get();
    if (h == nullptr) return Error(ErrorCode::kNetwork, "not connected");
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - SteadyClock::now());
    if (left.count() <= 0) {
      past_deadline_ = true;
      connected_ = false;
      if (!even_past_deadline) return DeadlineError();
      left = std::chrono::seconds(std::max(1L, options_.reply_timeout));
    }
    // Past the deadline, the step that ran out of time may still get its reply on the old
    // connection, where it would be read as the answer to this one.
    const long fresh = past_deadline_ ? 1L : 0L;
    Slist quote = MakeSlist(t.commands);
    if (!t.commands.empty() && quote == nullptr) return Error(ErrorCode::kInternal, "out of memory");
    bool ok = true;
    auto set = [&ok](CURLcode code) { ok = ok && code == CURLE_OK; };
    set(curl_easy_setopt(h, CURLOPT_URL, t.url.c_str()));
    set(curl_easy_setopt(h, CURLOPT_POSTQUOTE, quote.get()));
    set(curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, fresh));
    set(curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count())));
    if (t.upload != nullptr) {
      set(curl_easy_setopt(h, CURLOPT_NOBODY, 0L));
      set(curl_easy_setopt(h, CURLOPT_UPLOAD, 1L));
      set(curl_easy_setopt(h, CURLOPT_READFUNCTION, &ReadFromFile));
      set(curl_easy_setopt(h, CURLOPT_READDATA, t.upload));
      set(curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, t.size));
    } else if (t.list_command != nullptr) {
      set(curl_easy_setopt(h, CURLOPT_UPLOAD, 0L));
      set(curl_easy_setopt(h, CURLOPT_NOBODY, 0L));
      set(curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, t.list_command));
      set(curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &AppendToString));
      set(curl_easy_setopt(h, CURLOPT_WRITEDATA, t.listing));
    } else {
      set(curl_easy_setopt(h, CURLOPT_UPLOAD, 0L));
      set(curl_easy_setopt(h, CURLOPT_NOBODY, 1L));
    }
    if (!ok) return Error(ErrorCode::kInternal, "libcurl refused an option");
    error_[0] = '\0';
    reply_.Clear();
    last_code_ = RunWhilePumping(pump_, [h] { return curl_easy_perform(h); });
    curl_easy_setopt(h, CURLOPT_POSTQUOTE, nullptr);
    curl_easy_setopt(h, CURLOPT_READDATA, nullptr);
    if (t.list_command != nullptr) {
      curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, nullptr);
      curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Discard);
      curl_easy_setopt(h, CURLOPT_WRITEDATA, nullptr);
    }
    FlushLog();
    last_reply_ = 0;
    if (!t.commands.empty() && last_code_ == CURLE_OK) {
      curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &last_reply_);
      // libcurl takes a preliminary reply to a command for its answer and leaves the final
      // one unread, to be read as the answer to whatever is sent next (and libcurl 7.88 then
      // reads freed memory): the control connection is dropped, and the session goes on
      // over a new one, logged in afresh with its next request.
      if (last_reply_ < 200) {
        std::string_view last = t.commands.back();
        if (!last.empty() && last.front() == '*') last.remove_prefix(1);
        const std::string verb(last.substr(0, last.find(' ')));
        Reopen();
        return Error(ErrorCode::kNetwork, "the server answered " + verb + " with " + IntText(last_reply_) +
                                              ", which is not a final reply");
      }
    }
    // The overall limit is the session's deadline; curl's own limits are shorter per step.
    if (last_code_ == CURLE_OPERATION_TIMEDOUT &&
        SteadyClock::now() + std::chrono::milliseconds(100) >= deadline_) {
      past_deadline_ = true;
      connected_ = false;
      return DeadlineError();
    }
    // libcurl's own text goes into the message as it is. libcurl has the password only as
    // CURLOPT_PASSWORD (never in an address), and its texts do not quote it: a password
    // found in one is there by chance ("to" in "Failed to connect to"), and masking it would
    // show what the password is.
    // Where the server refused a step, its own words say why (a full disk, a missing
    // folder, no permission), which libcurl's text leaves out.
    return WithServerReply(FromCurl(last_code_, error_), RefusedBy(last_code_) ? reply_.Last() : "");
  }

  static bool RefusedBy(CURLcode code) {
    switch (code) {
      case CURLE_REMOTE_ACCESS_DENIED:
      case CURLE_FTP_COULDNT_SET_TYPE:
      case CURLE_FTP_COULDNT_RETR_FILE:
      case CURLE_QUOTE_ERROR:
      case CURLE_UPLOAD_FAILED:
      case CURLE_FTP_PORT_FAILED:
      case CURLE_REMOTE_DISK_FULL:
      case CURLE_REMOTE_FILE_NOT_FOUND:
      case CURLE_FTP_WEIRD_PASV_REPLY:
      case CURLE_PARTIAL_FILE:  // also a refusal at the end of the transfer ("452 ...")
        return true;
      default:
        return false;
    }
  }

  // The session's time runs only while it works: while the pages are built, or the other
  // server is being sent to, it waits, and its deadline moves on by as much. A slow server
  // then uses up its own session's time, not the other one's.
  void Pause() { idle_since_ = SteadyClock::now(); }
  void Resume() {
    if (!idle_since_) return;
    if (!past_deadline_) deadline_ += SteadyClock::now() - *idle_since_;
    idle_since_.reset();
  }
  struct Working {
    explicit Working(CurlConnection& c) : connection(c) { connection.Resume(); }
    ~Working() { connection.Pause(); }
    Working(const Working&) = delete;
    Working& operator=(const Working&) = delete;
    CurlConnection& connection;
  };

  long SessionSeconds() const { return std::max(1L, options_.session_timeout); }

  long SecondsLeft() const {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::seconds>(deadline_ - SteadyClock::now()).count());
  }

  Status DeadlineError() const {
    return Error(ErrorCode::kNetwork, "the session ran past its deadline of " +
                                          IntText(SessionSeconds()) +
                                          " seconds (SessionTimeout) and was given up");
  }

  // A failed login or folder selection in words that say what to check.
  Status ExplainConnectFailure(const Status& status, const FtpTarget& target) const {
    const FtpTargetNames& n = target.names;
    switch (last_code_) {
      case CURLE_LOGIN_DENIED:
        return Error(status.code(), n.server + " refused user '" + target.user + "' (" + n.user +
                                        "/" + n.password + ")");
      case CURLE_REMOTE_ACCESS_DENIED: {
        std::string folder = address_.absolute ? "/" : "";
        for (const auto& segment : address_.segments) folder += segment + "/";
        return Error(ErrorCode::kNotFound,
                     n.server + " has no folder '" + folder + "' that user '" + target.user +
                         "' may enter: create it, or correct " +
                         (target.remote_dir.empty() ? n.host : n.remote_dir));
      }
      case CURLE_COULDNT_RESOLVE_HOST:
      case CURLE_COULDNT_CONNECT:
        return Error(status.code(), status.message() + " (check " + n.host + ")");
      default:
        return status;
    }
  }

  // Runs on the worker thread, as OnDebug; the caller reads the reply once the request ended.
  static size_t OnReply(char* data, size_t size, size_t count, void* user) {
    static_cast<CurlConnection*>(user)->reply_.Line(std::string_view(data, size * count));
    return size * count;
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
      std::string scrubbed = ScrubDialogueLine(line, self->password_, self->Shown());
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

  // What messages and the dialogue show of the session anyway.
  std::vector<std::string_view> Shown() const { return {target_.user, address_.host, port_text_}; }

  FtpOptions options_;
  EventPump* pump_;
  ServerAddress address_;
  std::string shown_;
  std::string password_;
  EasyHandle handle_;
  bool connected_ = false;
  ServerReply reply_;  // of the last request
  SteadyClock::time_point deadline_{};
  std::optional<SteadyClock::time_point> idle_since_;  // waiting between its operations
  bool past_deadline_ = false;
  bool size_probe_ = true;  // the server may still answer SIZE
  long last_reply_ = 0;  // to the last command of the last request that sent commands
  FtpTarget target_;  // of the session, while connected
  std::string port_text_;
  ListMethod list_method_ = ListMethod::kUntried;
  std::vector<std::string> notices_;
  CURLcode last_code_ = CURLE_OK;
  char error_[CURL_ERROR_SIZE] = {};
  std::vector<std::string> pending_log_;
};

}  // namespace

std::unique_ptr<FtpConnection> MakeCurlConnection(const FtpOptions& options, EventPump* pump) {
  return std::make_unique<CurlConnection>(options, pump);
}

}  // namespace vantrel::ftp
