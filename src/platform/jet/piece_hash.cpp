/*
 * Hashes a file's content on several threads that run one shared lambda. Each thread draws the
 * next piece index from an atomic counter, reads and hashes that piece and stores the result in
 * the slot of its index; a short or failed read stops the drawing. After the join the calling
 * thread hashes the slots in order, then the length, so the value does not depend on which thread
 * did what.
 */
#include "platform/jet/piece_hash.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "common/content_hash.h"

namespace vantrel::jet {

Result<std::optional<std::uint64_t>> PieceHash(std::int64_t size, const PieceReader& read) {
  const auto piece = static_cast<std::int64_t>(ContentHash::kPiece);
  // Rounds up: one byte over two pieces makes three, and an empty file has none.
  const auto pieces = static_cast<std::size_t>(size > 0 ? (size + piece - 1) / piece : 0);
  std::vector<std::uint64_t> hashes(pieces);
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stop{false};
  std::mutex lock;  // of |failure| and |short_read|
  Status failure;
  bool short_read = false;

  auto work = [&] {
    std::string scratch;
    for (;;) {
      const std::size_t index = next.fetch_add(1);
      if (index >= pieces || stop.load()) return;
      const std::int64_t at = static_cast<std::int64_t>(index) * piece;
      const auto want = static_cast<std::size_t>(std::min(size - at, piece));
      Result<std::string_view> got = read(at, want, scratch);
      if (!got.ok() || got->size() != want) {
        const std::lock_guard<std::mutex> hold(lock);
        if (!got.ok() && failure.ok()) failure = got.status();
        if (got.ok()) short_read = true;
        stop = true;
        return;
      }
      ContentHash hash;
      hash.Add(*got);
      hashes[index] = hash.Value();
    }
  };

  std::vector<std::thread> helpers;
  // hardware_concurrency() may return 0 when the number is unknown; without the floor of 1 the
  // subtraction below would wrap.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const auto wanted = static_cast<std::size_t>(std::min(cores, kMostHashThreads)) - 1;
  for (std::size_t i = 0; i < std::min(wanted, pieces > 0 ? pieces - 1 : 0); ++i) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // the threads there are do it
    }
  }
  work();
  // The helpers use this function's locals by reference, so they are all joined before the results
  // are read or the function returns.
  for (std::thread& helper : helpers) helper.join();

  if (!failure.ok()) return failure;
  if (short_read) return std::optional<std::uint64_t>();
  ContentHash whole;
  for (const std::uint64_t h : hashes) whole.Add(std::string_view(reinterpret_cast<const char*>(&h), sizeof h));
  const auto length = static_cast<std::uint64_t>(size);
  whole.Add(std::string_view(reinterpret_cast<const char*>(&length), sizeof length));
  return std::optional<std::uint64_t>(whole.Value());
}

}  // namespace vantrel::jet
