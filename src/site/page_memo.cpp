// PageMemo: table pages made again from their previous files.

#include "site/page_memo.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "common/content_hash.h"
#include "common/date_time.h"
#include "common/memo_key.h"
#include "site/page_file.h"

namespace vantrel::site {
namespace {

// The bytes of [from, to) that fall in the piece at |start|, or none.
std::string_view Part(std::string_view piece, std::uint64_t start, std::uint64_t from,
                      std::uint64_t to) {
  // For a 10-byte piece at 100 and the range 104 to 120, lo is 104 and hi is 110, so the result is
  // the last six bytes of the piece.
  const std::uint64_t end = start + piece.size();
  const std::uint64_t lo = std::max(start, from);
  const std::uint64_t hi = std::min(end, to);
  if (lo >= hi) return {};
  return piece.substr(static_cast<std::size_t>(lo - start), static_cast<std::size_t>(hi - lo));
}

}  // namespace

// Gathers what a page is made from into one key, so that equal keys mean the old file can be used
// again. An empty result stands for "cannot tell": Rewrite refuses it and Keep drops the page's
// entry.
std::string PageSource(SiteHost& host, const std::string& name, const std::string& title) {
  const std::uint64_t state_id = host.Db().StateId();
  if (state_id == 0) return {};
  const SiteState& state = host.State();
  const DateTime today = host.Now().Now();
  MemoKey key;
  key.Add(std::to_string(state_id)).Add(name).Add(title);
  // Only the day counts, since the time of day belongs to the stamp line, which Rewrite renews.
  key.Add(today.year).Add(today.month).Add(today.day);
  key.Add(state.sWorkDir).Add(state.sPrefix).Add(state.sWebNote);
  // The count goes in ahead of the entries, so that two lists in a row cannot run together into
  // the same key.
  key.Add(state.iTypes).Add(static_cast<std::int64_t>(state.sTypes.size()));
  for (const std::string& type : state.sTypes) key.Add(type);
  key.Add(static_cast<std::int64_t>(state.lTypeIDs.size()));
  for (std::int32_t id : state.lTypeIDs) key.Add(id);
  for (std::size_t i = 0; i < state.iMonth.size(); ++i) key.Add(state.iMonth[i]).Add(state.lYear[i]);
  key.Add(state.iSort).Add(state.bBold ? 1 : 0).Add(state.bShowLE ? 1 : 0);
  key.Add(static_cast<std::int64_t>(state.sFields.size()));
  for (const std::string& field : state.sFields) key.Add(field);
  key.Add(host.GeneralDatePattern());
  const std::vector<std::string> months = host.MonthNames();
  key.Add(static_cast<std::int64_t>(months.size()));
  for (const std::string& month : months) key.Add(month);
  key.Add(host.MapServiceAddress()).Add(host.AppDir()).Add(host.ComputerName()).Add(host.VersionText());
  return key.Take();
}

// Copies the previous file with a new stamp line. False means the page was not replaced and the
// caller has to build it.
bool PageMemo::Rewrite(SiteHost& host, const std::string& name, const std::string& title,
                       const std::string& made_from) {
  if (made_from.empty()) return false;
  std::optional<Kept> taken;
  {
    // The lock covers the map only, not the file work. The entry is taken out first, so any
    // failure below leaves the page unknown and the next call builds it in full.
    const std::lock_guard<std::mutex> hold(lock_);
    const auto found = pages_.find(name);
    if (found == pages_.end()) return false;
    // Known again only once written whole.
    if (found->second.made_from == made_from) taken = std::move(found->second);
    pages_.erase(found);
  }
  if (!taken) return false;
  const Kept kept = std::move(*taken);

  FileSystem& files = host.Files();
  PageFile page(files);
  if (!OpeniFF(host.State(), page, name).ok() || page.Target() != kept.saved.file) return false;
  // Asked before the copy and again after it, so that a change made while the file was being read
  // is noticed too.
  if (WrittenSince(files.Identity(kept.saved.file), kept.identity)) return false;

  const std::uint64_t line_at = kept.saved.at;
  const std::uint64_t line_end = line_at + kept.saved.line.size();
  const std::string line = PreparedLineOf(title, host.Now().Now());
  std::string old_line;
  std::uint64_t read = 0;
  ContentHash content;
  // Pieces may cut the stamp line anywhere. With the line at 100 to 140 and pieces of 64 bytes,
  // the first is copied whole; the second gives 36 bytes to the page and 28 to old_line; the third
  // adds the last 12, which completes the line, so the new one is written, followed by the
  // remaining 52 bytes.
  const Status copied = files.ReadPieces(kept.saved.file, [&](std::string_view piece) -> Status {
    const std::uint64_t start = read;
    read += piece.size();
    if (read > kept.identity.size) return Error(ErrorCode::kIo, "longer than it was written");
    content.Add(piece);
    VANTREL_RETURN_IF_ERROR(page.Write(Part(piece, start, 0, line_at)));
    old_line += Part(piece, start, line_at, line_end);
    // True just for the piece in which the old line ends, so the new line is written once.
    if (start < line_end && read >= line_end) {
      // The stamp line is where it was written, or the file is not the page it was.
      if (old_line != kept.saved.line) return Error(ErrorCode::kIo, "not the page written");
      VANTREL_RETURN_IF_ERROR(page.Write(line));
    }
    VANTREL_RETURN_IF_ERROR(page.Write(Part(piece, start, line_end, kept.identity.size)));
    host.DoEvents();
    return Status::Ok();
  });
  // Every byte as it was written: a file system's times need not show an edit.
  if (!copied.ok() || read != kept.identity.size || read < line_end ||
      content.Value() != kept.saved.content)
    return false;
  // Has to come before Close(), which puts the new page in the place of this file.
  if (WrittenSince(files.Identity(kept.saved.file), kept.identity)) return false;
  // The offset stays valid because the bytes ahead of the line are unchanged. Content and line
  // must describe the new file, since the next Rewrite compares against them.
  SavedPage saved = kept.saved;
  saved.content = page.Content();
  saved.line = line;
  if (!page.Close().ok()) return false;

  Keep(host, name, kept.made_from, std::move(saved));
  return true;
}

void PageMemo::Keep(SiteHost& host, const std::string& name, std::string made_from,
                    SavedPage saved) {
  // The identity is that of the finished file, so Keep must be called after the page was closed.
  std::optional<FileIdentity> identity = host.Files().Identity(saved.file);
  const std::lock_guard<std::mutex> hold(lock_);
  if (made_from.empty() || !identity) {
    pages_.erase(name);
    return;
  }
  pages_[name] = Kept{std::move(made_from), std::move(saved), *identity};
}

// Without a memo the page is built each time. With one, Rewrite is tried first, and a full build
// follows when it declines.
Status WriteTablePage(SiteHost& host, PageMemo* memo, const std::string& name,
                      const std::string& title, const std::function<Status()>& build) {
  std::string made_from;
  if (memo != nullptr) {
    // Taken before the build: if the database's state id changes meanwhile, the entry carries the
    // older id and does not match next time.
    made_from = PageSource(host, name, title);
    if (memo->Rewrite(host, name, title, made_from)) return Status::Ok();
  }
  SavedPage saved;
  Status built;
  {
    // Written as it is built: the grid holds one row at a time, not the whole page.
    TablePageWriter page(host, name, title);
    built = build();
    // Finish is reached only after a good build. The block ends the writer's life before the memo
    // looks at the file.
    if (built.ok()) built = page.Finish(&saved);
  }
  if (memo == nullptr) return built;
  if (!built.ok()) {
    memo->Forget(name);
    return built;
  }
  memo->Keep(host, name, std::move(made_from), std::move(saved));
  return Status::Ok();
}

}  // namespace vantrel::site
