#pragma once
// The dispatch database as the program uses it: the dispatch product's Korvex.mdb, opened
// read-only and shared, queried with the product's Jet SQL texts.
//
// One DispatchDb is the program's one database handle. Open() and Close() may be called any
// number of times; what one open sees does not change until it is closed, whatever another
// program writes to the file meanwhile. An open of an unchanged file reaches the state the
// previous open read, without reading the file again; an update cycle holds one state for
// all its opens (BeginCycle). All calls come from one thread; a cycle's readers
// (CycleReader) each serve one other thread.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/db_value.h"
#include "common/status.h"

namespace vantrel {

// A read-only result of one statement, read row by row.
class Snapshot {
 public:
  virtual ~Snapshot() = default;

  // True past the last row (at once when the result is empty).
  virtual bool EndOfFile() const = 0;
  // Moves to the next row; past the last row EndOfFile() becomes true.
  virtual void MoveNext() = 0;
  // Number of rows of the result.
  virtual std::int32_t RecordCount() const = 0;
  // Ok, or why the rows ended early: a step that failed (out of memory, say) leaves
  // EndOfFile() true as well, so whoever reads every row asks this before taking the rows
  // it saw as the whole result.
  virtual Status ReadError() const = 0;

  // Field of the current row by name (case ignored) or by the alias the statement gave it.
  // Fails with kNotFound naming the field when the result has no such column, and with
  // kInvalidInput when there is no current row.
  virtual Result<DbValue> Value(std::string_view field) const = 0;
  // The same field as text under the program's rules (DbValueText).
  virtual Result<std::string> Text(std::string_view field) const = 0;
  // Field by position (0-based), for a first column read.
  virtual Result<DbValue> ValueAt(int column) const = 0;
  virtual int FieldCount() const = 0;
  virtual std::vector<std::string> FieldNames() const = 0;

  // Releases the result. Called again, or never, it does no harm.
  virtual void Close() = 0;
};

// A table opened on one of its indexes, for "seek =" lookups.
class KeyedTable {
 public:
  virtual ~KeyedTable() = default;
  // Positions on the first row whose key equals |key|. Returns false (the no-match flag)
  // when there is none; the current row is then undefined.
  virtual Result<bool> Seek(const DbValue& key) = 0;
  // Field of the row found by the last successful Seek.
  virtual Result<DbValue> Value(std::string_view field) const = 0;
  virtual Result<std::string> Text(std::string_view field) const = 0;
  virtual void Close() = 0;
};

class DispatchDb {
 public:
  virtual ~DispatchDb() = default;

  // Opens the file read-only and shared: first with the database password setting, then
  // without. Nothing is shown; the outcome is returned and kept for LastOpenStatus().
  // An open database is closed first.
  virtual Status Open() = 0;
  virtual bool IsOpen() const = 0;
  // Outcome of the last Open(): a missing file, a file that is not a database, a wrong
  // password, each naming the file.
  virtual Status LastOpenStatus() const = 0;
  // Path of the database file, for messages.
  virtual std::string Path() const = 0;

  // Runs one Jet SQL statement. |params| are bound to "?" placeholders in order (codes of
  // parameters are passed this way, never pasted into the text). Without an open database
  // this fails with the reason the open failed.
  virtual Result<std::unique_ptr<Snapshot>> Query(std::string_view jet_sql,
                                                  const std::vector<DbValue>& params = {}) = 0;

  // Opens |table| on the index named |index| ("PrimaryKey", or an index named after a
  // field). Fails naming the table or index when either is missing.
  virtual Result<std::unique_ptr<KeyedTable>> OpenTable(std::string_view table,
                                                        std::string_view index) = 0;

  // Field names of a table definition, in definition order, exact case.
  virtual Result<std::vector<std::string>> FieldNames(std::string_view table) = 0;

  // Closes the database; harmless when it is not open.
  virtual void Close() = 0;

  // Takes one state of the file for an update cycle: the file is read when it changed since
  // the last open, checked to be the same file before and after, and every table of |tables|
  // that the file has is loaded. Until EndCycle(), every Open() reaches this same state
  // without looking at the file, whatever is written to it meanwhile. Fails with the reason
  // the file could not be opened (also kept for LastOpenStatus()) or naming the first table
  // that did not read whole and why; the state is then not held. Leaves the database closed.
  virtual Status BeginCycle(const std::vector<std::string>& tables) = 0;
  // Opens reach the file again.
  virtual void EndCycle() = 0;
  // The state the last successful Open() reached: equal numbers, the same state of the file.
  virtual std::uint64_t StateId() const = 0;

  // Another handle on the state this cycle holds (after a BeginCycle that succeeded, until
  // EndCycle), for statements run on another thread while this one goes on: its opens
  // reach that state and nothing else, and it takes no cycle of its own. Null when no such
  // handle can be had. Made on this handle's thread, then used on one other thread only.
  virtual std::unique_ptr<DispatchDb> CycleReader() { return nullptr; }
};

}  // namespace vantrel
