// SlotsAhead: update slots built on other threads, their steps kept for the form.

#include "shell/slots_ahead.h"

#include <system_error>
#include <utility>

#include "seams/site_host.h"

namespace vantrel::shell {
namespace {

// The host of one slot built ahead: the form's state and settings as they were when the
// slots started, a reader of the cycle's database, and its steps kept instead of done.
class AheadHost final : public SiteHost {
 public:
  AheadHost(SlotsAhead& ahead, const AheadHostParts& parts, DispatchDb& db, std::int32_t slot)
      : ahead_(ahead), parts_(parts), state_(parts.state), db_(db), slot_(slot) {}

  SiteState& State() override { return state_; }
  DispatchDb& Db() override { return db_; }
  FileSystem& Files() override { return *parts_.files; }
  const Clock& Now() const override { return *parts_.clock; }
  void ShowLab(const std::string& text) override { ahead_.Add(slot_, {AheadStep::kShow, text, {}, {}}); }
  // The window is the form's thread's: its events run while it waits for these steps.
  void DoEvents() override {}
  Status SendFile(const std::string& sType) override {
    if (ahead_.Stopping()) return Status(ErrorCode::kStopped, "the update is ending");
    ahead_.Add(slot_, {AheadStep::kSend, sType, {}, {}});
    return Status::Ok();
  }
  std::string AppDir() const override { return parts_.app_dir; }
  std::string ComputerName() const override { return parts_.computer_name; }
  std::string VersionText() const override { return parts_.version; }
  std::string MapServiceAddress() const override { return parts_.map_service; }
  std::string GeneralDatePattern() const override { return parts_.date_pattern; }
  std::vector<std::string> MonthNames() const override { return parts_.month_names; }

 private:
  SlotsAhead& ahead_;
  const AheadHostParts& parts_;
  SiteState state_;
  DispatchDb& db_;
  std::int32_t slot_;
};

}  // namespace

SlotsAhead::SlotsAhead(SectionDispatcher& dispatcher, AheadHostParts parts, std::vector<std::int32_t> slots)
    : dispatcher_(dispatcher), parts_(std::move(parts)), slots_(std::move(slots)) {
  for (std::int32_t slot : slots_) slots_built_[slot];
}

std::unique_ptr<SlotsAhead> SlotsAhead::Start(SectionDispatcher& dispatcher, DispatchDb& db,
                                              AheadHostParts parts, std::vector<std::int32_t> slots,
                                              unsigned threads) {
  if (slots.empty() || threads == 0) return nullptr;
  const std::size_t wanted = std::min<std::size_t>(threads, slots.size());
  std::unique_ptr<SlotsAhead> ahead(new SlotsAhead(dispatcher, std::move(parts), std::move(slots)));
  try {
    for (std::size_t i = 0; i < wanted; ++i) {
      std::unique_ptr<DispatchDb> reader = db.CycleReader();
      if (!reader || !reader->Open().ok()) break;
      ahead->readers_.push_back(std::move(reader));
    }
    for (auto& reader : ahead->readers_) {
      DispatchDb* r = reader.get();
      ahead->threads_.emplace_back([a = ahead.get(), r] { a->Build(*r); });
    }
  } catch (const std::exception&) {
    // No more memory or threads: those started build every slot between them.
  }
  if (ahead->threads_.empty()) return nullptr;
  return ahead;
}

SlotsAhead::~SlotsAhead() {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
  }
  for (std::thread& thread : threads_)
    if (thread.joinable()) thread.join();
}

void SlotsAhead::Build(DispatchDb& reader) {
  for (;;) {
    std::int32_t slot = 0;
    {
      const std::lock_guard<std::mutex> hold(lock_);
      if (stopping_ || next_ >= slots_.size()) return;
      slot = slots_[next_++];
    }
    try {
      AheadHost host(*this, parts_, reader, slot);
      Status result = dispatcher_.Handle(host, slot);
      End(slot, std::move(result), nullptr);
    } catch (...) {
      End(slot, Status::Ok(), std::current_exception());
    }
  }
}

void SlotsAhead::End(std::int32_t slot, Status result, std::exception_ptr fault) noexcept {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    Slot& built = slots_built_[slot];
    built.end.kind = fault ? AheadStep::kFault : AheadStep::kEnd;
    built.end.result = std::move(result);
    built.end.fault = std::move(fault);
    built.ended = true;
  }
  added_.notify_all();
}

bool SlotsAhead::Has(std::int32_t slot) const {
  const std::lock_guard<std::mutex> hold(lock_);
  return slots_built_.count(slot) != 0;
}

bool SlotsAhead::Stopping() const {
  const std::lock_guard<std::mutex> hold(lock_);
  return stopping_;
}

void SlotsAhead::Add(std::int32_t slot, AheadStep step) {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    slots_built_[slot].steps.push_back(std::move(step));
  }
  added_.notify_all();
}

AheadStep SlotsAhead::Next(std::int32_t slot, const std::function<void()>& wait,
                           std::chrono::milliseconds interval) {
  std::unique_lock<std::mutex> hold(lock_);
  Slot& built = slots_built_[slot];
  while (built.steps.empty() && !built.ended) {
    if (added_.wait_for(hold, interval) == std::cv_status::timeout && built.steps.empty() && !built.ended) {
      hold.unlock();
      wait();
      hold.lock();
    }
  }
  if (built.steps.empty()) return std::move(built.end);
  AheadStep step = std::move(built.steps.front());
  built.steps.pop_front();
  return step;
}

}  // namespace vantrel::shell
