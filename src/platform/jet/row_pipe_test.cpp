#include "platform/jet/row_pipe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantrel::jet {
namespace {

using Row = std::vector<DbValue>;

Row MakeRow(std::int64_t n) { return {DbValue(n), DbValue("row " + std::to_string(n))}; }

// A reader of |count| rows that stops with |end| once they are given.
auto Reader(std::int64_t count, Status end = Status::Ok()) {
  return [count, end](const RowSink& sink) -> Status {
    for (std::int64_t n = 0; n < count; ++n) {
      Status s = sink(MakeRow(n));
      if (!s.ok()) return s;
    }
    return end;
  };
}

TEST(PipeRows, LoadsEveryRowInOrder) {
  struct Case {
    std::int64_t rows;
    PipeLimits limits;
  };
  const Case cases[] = {
      {0, {}},
      {1, {}},
      {511, {}},
      {512, {}},
      {5000, {}},             // many batches, the last part-filled
      {100, {1, 1}},          // one row at a time, one batch in flight
      {1000, {7, 2}},
      {64, {0, 0}},           // nonsense limits are raised to one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows, batches of " + std::to_string(c.limits.rows_per_batch));
    std::vector<Row> loaded;
    Status s = PipeRows(Reader(c.rows), [&](const Row& row) {
      loaded.push_back(row);
      return Status::Ok();
    }, c.limits);
    ASSERT_TRUE(s.ok()) << s.message();
    ASSERT_EQ(static_cast<std::size_t>(c.rows), loaded.size());
    for (std::int64_t n = 0; n < c.rows; ++n) ASSERT_EQ(MakeRow(n), loaded[static_cast<std::size_t>(n)]);
  }
}

TEST(PipeRows, AReaderFailureComesBackAfterTheRowsBeforeItAreLoaded) {
  std::int64_t loaded = 0;
  Status s = PipeRows(Reader(1300, Status(ErrorCode::kInvalidInput, "page 7 of Incident is damaged")),
                      [&](const Row&) {
                        ++loaded;
                        return Status::Ok();
                      });
  EXPECT_EQ(ErrorCode::kInvalidInput, s.code());
  EXPECT_EQ("page 7 of Incident is damaged", s.message());
  EXPECT_EQ(1300, loaded);
}

TEST(PipeRows, ALoaderFailureStopsTheReader) {
  for (std::size_t fail_at : {0u, 3u, 600u, 4000u}) {
    SCOPED_TRACE(fail_at);
    std::size_t loaded = 0;
    std::atomic<bool> reader_saw_stop{false};
    std::atomic<std::int64_t> given{0};
    Status s = PipeRows(
        [&](const RowSink& sink) -> Status {
          // An endless reader: only the stop ends it.
          for (std::int64_t n = 0;; ++n) {
            Status r = sink(MakeRow(n));
            given = n + 1;
            if (!r.ok()) {
              reader_saw_stop = true;
              return r;
            }
          }
        },
        [&](const Row&) {
          if (loaded == fail_at) return Status(ErrorCode::kInternal, "the store is full");
          ++loaded;
          return Status::Ok();
        },
        PipeLimits{64, 2});
    EXPECT_EQ(ErrorCode::kInternal, s.code());
    EXPECT_EQ("the store is full", s.message());
    EXPECT_EQ(fail_at, loaded);
    EXPECT_TRUE(reader_saw_stop);
    // At most the batches that fit in flight, the one being loaded and the one being filled.
    EXPECT_LE(given.load(), static_cast<std::int64_t>(fail_at) + 64 * 4);
  }
}

TEST(PipeRows, AThrowingReaderIsAFailureNotACrash) {
  std::int64_t loaded = 0;
  Status s = PipeRows(
      [](const RowSink& sink) -> Status {
        for (std::int64_t n = 0; n < 10; ++n) {
          Status r = sink(MakeRow(n));
          if (!r.ok()) return r;
        }
        throw std::length_error("row too long");
      },
      [&](const Row&) {
        ++loaded;
        return Status::Ok();
      });
  EXPECT_EQ(ErrorCode::kInternal, s.code());
  EXPECT_NE(std::string::npos, s.message().find("row too long")) << s.message();
  EXPECT_EQ(10, loaded);
}

TEST(PipeRows, TheReaderWaitsForASlowLoader) {
  constexpr std::size_t kBatch = 8;
  constexpr std::size_t kInFlight = 2;
  std::atomic<std::int64_t> given{0};
  std::int64_t loaded = 0;
  std::int64_t most_ahead = 0;
  Status s = PipeRows(
      [&](const RowSink& sink) -> Status {
        for (std::int64_t n = 0; n < 2000; ++n) {
          Status r = sink(MakeRow(n));
          if (!r.ok()) return r;
          given = n + 1;
        }
        return Status::Ok();
      },
      [&](const Row&) {
        ++loaded;
        most_ahead = std::max(most_ahead, given.load() - loaded);
        return Status::Ok();
      },
      PipeLimits{kBatch, kInFlight});
  ASSERT_TRUE(s.ok()) << s.message();
  EXPECT_EQ(2000, loaded);
  // Queued batches, the batch being loaded and the one being filled.
  EXPECT_LE(most_ahead, static_cast<std::int64_t>(kBatch * (kInFlight + 2)));
}

}  // namespace
}  // namespace vantrel::jet
