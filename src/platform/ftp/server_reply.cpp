#include "platform/ftp/server_reply.h"

#include "common/visible_text.h"

namespace vantrel::ftp {
namespace {

// A final reply line: three digits and a blank ("550-" starts a continued reply).
bool IsFinal(std::string_view line) {
  return line.size() >= 4 && line[0] >= '1' && line[0] <= '5' && line[1] >= '0' && line[1] <= '9' &&
         line[2] >= '0' && line[2] <= '9' && line[3] == ' ';
}

constexpr std::size_t kMaxReply = 200;

}  // namespace

void ServerReply::Line(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (!IsFinal(line)) return;
  const std::string_view code = line.substr(0, 3);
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
  last_.assign(line);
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
