#pragma once
// Failure injection for readers of query results: a DispatchDb over a real one whose
// results of one statement end early with a read error, as a step that runs out of memory
// part-way through a result would. Everything else goes to the real database unchanged.

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "seams/dispatch_db.h"

namespace vantrel::test_support {

class CutShortDb : public DispatchDb {
 public:
  // Results of every statement whose text contains |statement_part| end after |rows| rows.
  CutShortDb(DispatchDb& real, std::string statement_part, int rows = 1)
      : real_(real), part_(std::move(statement_part)), rows_(rows) {}

  static Status Cut() { return Status(ErrorCode::kDatabase, "out of memory (injected)"); }
  // Results are cut short only while armed.
  bool armed = true;
  // How many results were cut short so far.
  int cuts() const { return cuts_; }

  Status Open() override { return real_.Open(); }
  bool IsOpen() const override { return real_.IsOpen(); }
  Status LastOpenStatus() const override { return real_.LastOpenStatus(); }
  std::string Path() const override { return real_.Path(); }
  Result<std::unique_ptr<Snapshot>> Query(std::string_view jet_sql,
                                          const std::vector<DbValue>& params = {}) override {
    auto result = real_.Query(jet_sql, params);
    if (!armed || !result.ok() || jet_sql.find(part_) == std::string_view::npos) return result;
    ++cuts_;
    return std::unique_ptr<Snapshot>(new CutSnapshot(std::move(result).value(), rows_));
  }
  Result<std::unique_ptr<KeyedTable>> OpenTable(std::string_view table, std::string_view index) override {
    return real_.OpenTable(table, index);
  }
  Result<std::vector<std::string>> FieldNames(std::string_view table) override {
    return real_.FieldNames(table);
  }
  void Close() override { real_.Close(); }
  Status BeginCycle(const std::vector<std::string>& tables) override { return real_.BeginCycle(tables); }
  void EndCycle() override { real_.EndCycle(); }
  std::uint64_t StateId() const override { return real_.StateId(); }

 private:
  class CutSnapshot : public Snapshot {
   public:
    CutSnapshot(std::unique_ptr<Snapshot> real, int rows) : real_(std::move(real)), rows_(rows) {}
    bool EndOfFile() const override { return Failed() || real_->EndOfFile(); }
    void MoveNext() override {
      if (EndOfFile()) return;
      ++passed_;
      real_->MoveNext();
    }
    // Counting reads the rest of the rows, as the real results do: it reaches the step
    // that fails unless the rows end first.
    std::int32_t RecordCount() const override {
      const std::int32_t all = real_->RecordCount();
      if (all < rows_) return all;
      failed_ = true;
      return rows_;
    }
    // The step after the last row kept is the one that failed.
    Status ReadError() const override { return Failed() ? Cut() : real_->ReadError(); }
    Result<DbValue> Value(std::string_view field) const override {
      if (Failed()) return Cut();
      return real_->Value(field);
    }
    Result<std::string> Text(std::string_view field) const override {
      if (Failed()) return Cut();
      return real_->Text(field);
    }
    Result<DbValue> ValueAt(int column) const override {
      if (Failed()) return Cut();
      return real_->ValueAt(column);
    }
    int FieldCount() const override { return real_->FieldCount(); }
    std::vector<std::string> FieldNames() const override { return real_->FieldNames(); }
    void Close() override { real_->Close(); }

   private:
    bool Failed() const { return failed_ || passed_ >= rows_; }

    std::unique_ptr<Snapshot> real_;
    int rows_;
    int passed_ = 0;
    mutable bool failed_ = false;
  };

  DispatchDb& real_;
  std::string part_;
  int rows_;
  int cuts_ = 0;
};

}  // namespace vantrel::test_support
