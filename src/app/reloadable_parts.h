#pragma once
// The database and the upload layer as the form holds them for the whole run, with what
// they are built from replaceable when the settings are re-read (SIGHUP). A replacement
// happens only while the program is idle: no database is open and no connection exists.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "seams/dispatch_db.h"
#include "seams/ftp.h"

namespace vantrel::app {

class ReloadableDb final : public DispatchDb {
 public:
  explicit ReloadableDb(std::unique_ptr<DispatchDb> db) : db_(std::move(db)) {}
  // Closes the current database and uses |db| from now on.
  void Replace(std::unique_ptr<DispatchDb> db);

  Status Open() override { return db_->Open(); }
  bool IsOpen() const override { return db_->IsOpen(); }
  Status LastOpenStatus() const override { return db_->LastOpenStatus(); }
  std::string Path() const override { return db_->Path(); }
  Result<std::unique_ptr<Snapshot>> Query(std::string_view jet_sql,
                                          const std::vector<DbValue>& params = {}) override {
    return db_->Query(jet_sql, params);
  }
  Result<std::unique_ptr<KeyedTable>> OpenTable(std::string_view table, std::string_view index) override {
    return db_->OpenTable(table, index);
  }
  Result<std::vector<std::string>> FieldNames(std::string_view table) override {
    return db_->FieldNames(table);
  }
  void Close() override { db_->Close(); }
  Status BeginCycle(const std::vector<std::string>& tables) override { return db_->BeginCycle(tables); }
  void EndCycle() override { db_->EndCycle(); }
  // A replaced database never reaches a state number the previous one gave; no state is 0
  // whatever the generation.
  std::uint64_t StateId() const override {
    const std::uint64_t state = db_->StateId();
    return state == 0 ? 0 : (generation_ << 40) | state;
  }

 private:
  std::unique_ptr<DispatchDb> db_;
  std::uint64_t generation_ = 0;
};

class ReloadableFtp final : public FtpFactory {
 public:
  explicit ReloadableFtp(std::unique_ptr<FtpFactory> ftp) : ftp_(std::move(ftp)) {}
  // Connections made from now on come from |ftp|.
  void Replace(std::unique_ptr<FtpFactory> ftp) { ftp_ = std::move(ftp); }
  std::unique_ptr<FtpConnection> Create() override { return ftp_->Create(); }

 private:
  std::unique_ptr<FtpFactory> ftp_;
};

}  // namespace vantrel::app
