#include "platform/ftp/server_reply.h"

#include <algorithm>

#include "common/visible_text.h"

namespace vantrel::ftp {
namespace {

// A reply line: three digits, then a blank (the last line of a reply) or "-" (a reply that
// goes on over more lines).
bool IsReplyLine(std::string_view line, char after) {
  return line.size() >= 4 && line[0] >= '1' && line[0] <= '5' && line[1] >= '0' && line[1] <= '9' &&
         line[2] >= '0' && line[2] <= '9' && line[3] == after;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

constexpr std::size_t kMaxReply = 200;
// What a reply over several lines keeps of its text: more than a message shows, and a
// bound, whatever a server sends.
constexpr std::size_t kMaxGroup = 1024;

}  // namespace

void ServerReply::Line(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (!group_.empty()) {
    const std::string_view code = std::string_view(group_).substr(0, 3);
    const bool last = line.size() >= 4 && line.substr(0, 3) == code && line[3] == ' ';
    const std::string_view text = Trimmed(last ? line.substr(4) : line);
    if (!text.empty() && group_.size() < kMaxGroup) {
      group_ += ' ';
      group_.append(text.substr(0, kMaxGroup - std::min(kMaxGroup, group_.size())));
    }
    if (last) {
      std::string whole = std::move(group_);
      group_.clear();
      Reply(std::string_view(whole).substr(0, 3), whole.substr(4));
    }
    return;
  }
  if (IsReplyLine(line, '-')) {
    group_.assign(line.substr(0, 3));
    group_ += ' ';
    group_.append(Trimmed(line.substr(4)).substr(0, kMaxGroup));
    return;
  }
  if (IsReplyLine(line, ' ')) Reply(line.substr(0, 3), std::string(Trimmed(line.substr(4))));
}

void ServerReply::Reply(std::string_view code, const std::string& text) {
  if (code == "220") {
    // A greeting: a new connection, logging in until its 230.
    logging_in_ = true;
    last_.clear();
    return;
  }
  if (logging_in_) {
    if (code == "230") logging_in_ = false;
    return;
  }
  last_.assign(code);
  last_ += ' ';
  last_ += Trimmed(text);
}

Status WithServerReply(Status failure, std::string_view reply) {
  if (failure.ok() || reply.empty() || (reply[0] != '4' && reply[0] != '5')) return failure;
  std::string_view kept = reply;
  if (reply.size() > kMaxReply) {
    // Cut between characters: back over at most three continuation bytes.
    std::size_t end = kMaxReply;
    for (int back = 0; back < 3 && (static_cast<unsigned char>(reply[end]) & 0xC0) == 0x80; ++back) --end;
    kept = reply.substr(0, end);
  }
  std::string text = VisibleText(kept);
  if (kept.size() < reply.size()) text += "...";
  if (failure.message().find(text) != std::string::npos) return failure;
  return Error(failure.code(), failure.message() + " (the server said: " + text + ")");
}

}  // namespace vantrel::ftp
