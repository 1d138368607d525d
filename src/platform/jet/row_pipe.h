#pragma once
// Decoding a table's rows out of the file and inserting them into the store take about as
// long as each other; PipeRows runs the first on a thread of its own while the caller's
// thread does the second. Rows are handed over in batches, in order, and only a few batches
// are in flight at once: a reader that is ahead of the loader waits for it.

#include <cstddef>
#include <functional>

#include "common/status.h"
#include "platform/jet/jet_file.h"

namespace vantrel::jet {

struct PipeLimits {
  std::size_t rows_per_batch = 512;
  std::size_t batches_in_flight = 4;
};

// Calls |read| on another thread with a sink that passes each row on to |load|, which is
// called on this thread, row by row in the order |read| gave them. Returns when both have
// ended: the loader's failure if it failed (the reader is then stopped at its next row),
// else the reader's (the rows it gave before failing are loaded first), else Ok. An
// exception thrown inside |read| becomes a kInternal failure. When no thread can be
// started, |read| feeds |load| directly on this thread.
Status PipeRows(const std::function<Status(const RowSink& sink)>& read, const RowSink& load,
                PipeLimits limits = {});

}  // namespace vantrel::jet
