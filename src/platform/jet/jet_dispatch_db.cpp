#include "platform/jet/jet_dispatch_db.h"

#include <chrono>
#include <thread>

#include "platform/jet/database_state.h"
#include "platform/jet/jet_header.h"
#include "platform/jet/jet_snapshot.h"

namespace vantrel {
namespace {

using jet::DatabaseState;

// A file that changes while it is copied is copied again, this many times in all.
constexpr int kCopyAttempts = 3;

// One open of a state: what its statements and keyed tables read.
struct Session {
  std::shared_ptr<DatabaseState> state;
};

// |table| of |session| opened on |index|. The table's seeks fail once the open is closed:
// the pointer it gets shares the open's lifetime, not the state's.
Result<std::unique_ptr<KeyedTable>> OpenKeyed(const std::shared_ptr<Session>& session, std::string_view table,
                                              std::string_view index, const std::string& pattern) {
  auto keyed = session->state->KeyedLookup(table, index);
  if (!keyed.ok()) return keyed.status();
  std::shared_ptr<jet::SqliteStore> store(session, session->state->Store().get());
  return jet::MakeKeyedTable(store, keyed->table, keyed->column, pattern);
}

// A held cycle's state on a store connection of its own (DatabaseState::Reader).
class JetCycleReader : public DispatchDb {
 public:
  JetCycleReader(std::shared_ptr<DatabaseState> state, std::string path, std::string pattern)
      : state_(std::move(state)), path_(std::move(path)), pattern_(std::move(pattern)) {}

  Status Open() override {
    session_ = std::make_shared<Session>(Session{state_});
    return Status::Ok();
  }
  bool IsOpen() const override { return session_ != nullptr; }
  Status LastOpenStatus() const override { return Status::Ok(); }
  std::string Path() const override { return path_; }
  Result<std::unique_ptr<Snapshot>> Query(std::string_view jet_sql, const std::vector<DbValue>& params) override {
    if (!IsOpen()) return NotOpen();
    return session_->state->Query(jet_sql, params);
  }
  Result<std::unique_ptr<KeyedTable>> OpenTable(std::string_view table, std::string_view index) override {
    if (!IsOpen()) return NotOpen();
    return OpenKeyed(session_, table, index, pattern_);
  }
  Result<std::vector<std::string>> FieldNames(std::string_view table) override {
    if (!IsOpen()) return NotOpen();
    return session_->state->FieldNames(table);
  }
  void Close() override { session_.reset(); }
  Status BeginCycle(const std::vector<std::string>&) override {
    return Status(ErrorCode::kInternal, path_ + ": a cycle's reader takes no cycle of its own");
  }
  void EndCycle() override {}
  std::uint64_t StateId() const override { return state_->Id(); }

 private:
  Status NotOpen() const { return Status(ErrorCode::kInvalidInput, path_ + ": the database is not open"); }

  std::shared_ptr<DatabaseState> state_;
  std::string path_;
  std::string pattern_;
  std::shared_ptr<Session> session_;
};

class JetDispatchDb : public DispatchDb {
 public:
  JetDispatchDb(DispatchDbOptions options, jet::FileHooks hooks)
      : options_(std::move(options)),
        hooks_(std::move(hooks)),
        last_open_(ErrorCode::kInvalidInput, options_.path + ": the database is not open") {}

  Status Open() override {
    Close();
    last_open_ = Reach(false);
    if (last_open_.ok()) session_ = std::make_shared<Session>(Session{state_});
    return last_open_;
  }
  bool IsOpen() const override { return session_ != nullptr; }
  Status LastOpenStatus() const override { return last_open_; }
  std::string Path() const override { return options_.path; }

  Result<std::unique_ptr<Snapshot>> Query(std::string_view jet_sql,
                                          const std::vector<DbValue>& params) override {
    if (!IsOpen()) return NotOpen();
    return session_->state->Query(jet_sql, params);
  }

  Result<std::unique_ptr<KeyedTable>> OpenTable(std::string_view table, std::string_view index) override {
    if (!IsOpen()) return NotOpen();
    return OpenKeyed(session_, table, index, options_.general_date_pattern);
  }

  Result<std::vector<std::string>> FieldNames(std::string_view table) override {
    if (!IsOpen()) return NotOpen();
    return session_->state->FieldNames(table);
  }

  void Close() override { session_.reset(); }

  Status BeginCycle(const std::vector<std::string>& tables) override {
    EndCycle();
    Close();
    for (int attempt = 1;; ++attempt) {
      // What a cycle publishes comes from the content of the file now, also where its times
      // did not change with it.
      last_open_ = Reach(true);
      if (!last_open_.ok()) return last_open_;
      const Status loaded = state_->LoadTables(tables);
      // A table that did not read whole may come from a copy taken inside a write: that is
      // told first.
      auto settled = Settled(attempt);
      if (!settled.ok()) {
        Forget();
        last_open_ = settled.status();
        return last_open_;
      }
      if (!*settled) {
        Forget();
        if (attempt >= kCopyAttempts) {
          last_open_ = jet::KeptChanging(options_.path, kCopyAttempts);
          return last_open_;
        }
        continue;
      }
      VANTREL_RETURN_IF_ERROR(loaded);
      held_ = true;
      trimmed_ = false;
      return Status::Ok();
    }
  }
  void EndCycle() override { held_ = false; }
  std::unique_ptr<DispatchDb> CycleReader() override {
    if (!held_ || !state_) return nullptr;
    // What the loads and the statements so far freed goes back before the first reader's
    // thread starts: it would take memory of its own, not that.
    if (!trimmed_) jet::ReturnFreedMemory();
    trimmed_ = true;
    auto reader = state_->Reader();
    if (!reader.ok()) return nullptr;
    return std::make_unique<JetCycleReader>(std::shared_ptr<DatabaseState>(std::move(reader.value())),
                                            options_.path, options_.general_date_pattern);
  }
  std::uint64_t StateId() const override { return state_ ? state_->Id() : 0; }

  JetDbStats Stats() const {
    JetDbStats stats = totals_;
    if (state_) {
      stats.tables_loaded += state_->TablesLoaded();
      stats.rows_loaded += state_->RowsLoaded();
      stats.statements = state_->Store()->Stats();
      stats.store_bytes = state_->Store()->Bytes();
    }
    return stats;
  }

 private:
  Status NotOpen() const {
    return last_open_.ok() ? Status(ErrorCode::kInvalidInput, options_.path + ": the database is not open")
                           : last_open_;
  }

  Status CheckPassword(const jet::JetHeader& header) const {
    // First with the password setting, then without: the engine accepts the setting when it
    // matches the file's password, and no password only when the file has none.
    if (header.password.empty() || header.password == options_.password) return Status::Ok();
    return Status(ErrorCode::kPermission,
                  options_.path + (options_.password.empty()
                                       ? ": the database has a password and none is set (DatabasePassword)"
                                       : ": wrong database password (DatabasePassword)"));
  }

  // True once the kept state's copy is known to have been taken between two writes: the
  // file still holds the same content at least |settle| after the copy. False when the file
  // changed meanwhile: the copy may hold half of a write.
  Result<bool> Settled(int attempt) {
    if (!unsettled_since_) return true;
    const auto due = *unsettled_since_ + options_.settle;
    if (const auto now = std::chrono::steady_clock::now(); now < due) std::this_thread::sleep_for(due - now);
    if (hooks_.before_settled) hooks_.before_settled(attempt);
    auto identity = jet::ReadFileIdentity(options_.path, hooks_);
    if (!identity.ok()) return identity.status();
    if (!(identity.value() == state_->Identity())) return false;
    auto content = jet::ReadContentHash(options_.path);
    if (!content.ok()) return content.status();
    if (*content != state_->Content()) return false;
    unsettled_since_.reset();
    return true;
  }

  // The state of the file an open reaches: the held one during a cycle, the kept one while
  // the file is unchanged, else the file read anew. Unchanged is the same identity, and with
  // |check_content| the same content too: a settings read every half minute trusts the
  // file's times, a cycle reads the file through once more to be sure.
  Status Reach(bool check_content) {
    if (held_) return Status::Ok();
    // A state that lost rows it could not load fails until the file changes: read it anew.
    if (state_ && state_->LostRows()) Forget();
    auto identity = jet::ReadFileIdentity(options_.path, hooks_);
    if (!identity.ok()) {
      Forget();
      return identity.status();
    }
    auto unchanged = [&](const jet::FileIdentity& read, std::uint64_t content) -> Result<bool> {
      if (!(read == identity.value())) return false;
      // A state not yet known to have held still is checked after its wait (Settled).
      if (!check_content || unsettled_since_) return true;
      auto now = jet::ReadContentHash(options_.path);
      if (!now.ok()) return now.status();
      return *now == content;  // nullopt (cut short while read) is a change
    };
    if (state_) {
      auto same = unchanged(state_->Identity(), state_->Content());
      if (!same.ok()) {
        Forget();
        return same.status();
      }
      if (*same) return CheckPassword(state_->Header());
    }
    // A file that was refused for what it holds is refused again until it changes.
    if (refused_) {
      auto same = unchanged(refused_->identity, refused_->content);
      if (!same.ok()) {
        Forget();
        return same.status();
      }
      if (*same) return refused_->why;
    }
    Forget();
    auto image = jet::ReadFileImage(options_.path, kCopyAttempts, hooks_);
    if (!image.ok()) return image.status();
    const auto copied_at = std::chrono::steady_clock::now();
    ++totals_.file_copies;
    Refusal read{image->identity, image->content, Status::Ok()};
    auto refuse = [&](Status status) {
      read.why = status;
      refused_.emplace(std::move(read));
      return status;
    };
    auto header = jet::ParseJetHeader(image->bytes, options_.path);
    if (!header.ok()) return refuse(header.status());
    if (Status password = CheckPassword(header.value()); !password.ok()) return refuse(password);
    auto state = DatabaseState::Load(options_.path, std::move(image.value()), header.value(), ++last_id_,
                                     options_.general_date_pattern, hooks_);
    if (!state.ok()) return refuse(state.status());
    state_ = std::move(state.value());
    unsettled_since_ = copied_at;
    return Status::Ok();
  }

  // Drops the kept state (its tables count on in the totals).
  void Forget() {
    if (state_) {
      totals_.tables_loaded += state_->TablesLoaded();
      totals_.rows_loaded += state_->RowsLoaded();
    }
    state_.reset();
    refused_.reset();
    unsettled_since_.reset();
  }

  struct Refusal {
    jet::FileIdentity identity;
    std::uint64_t content = 0;
    Status why;
  };

  DispatchDbOptions options_;
  jet::FileHooks hooks_;
  Status last_open_;
  std::shared_ptr<DatabaseState> state_;
  std::optional<Refusal> refused_;
  // When the kept state was copied, until it is known to have held still since.
  std::optional<std::chrono::steady_clock::time_point> unsettled_since_;
  std::shared_ptr<Session> session_;  // while open
  bool held_ = false;
  bool trimmed_ = false;  // since the cycle began
  std::uint64_t last_id_ = 0;
  JetDbStats totals_;
};

}  // namespace

std::unique_ptr<DispatchDb> MakeJetDispatchDb(DispatchDbOptions options, jet::FileHooks hooks) {
  return std::make_unique<JetDispatchDb>(std::move(options), std::move(hooks));
}

JetDbStats JetStats(const DispatchDb& db) {
  if (const auto* jet = dynamic_cast<const JetDispatchDb*>(&db)) return jet->Stats();
  return {};
}

}  // namespace vantrel
