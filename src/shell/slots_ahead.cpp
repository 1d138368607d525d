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
  for (std::int32_t slot : slots_) steps_[slot];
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
    AheadStep end;
    try {
      AheadHost host(*this, parts_, reader, slot);
      end.result = dispatcher_.Handle(host, slot);
    } catch (...) {
      end.kind = AheadStep::kFault;
      end.fault = std::current_exception();
    }
    Add(slot, std::move(end));
  }
}

bool SlotsAhead::Has(std::int32_t slot) const {
  const std::lock_guard<std::mutex> hold(lock_);
  return steps_.count(slot) != 0;
}

bool SlotsAhead::Stopping() const {
  const std::lock_guard<std::mutex> hold(lock_);
  return stopping_;
}

void SlotsAhead::Add(std::int32_t slot, AheadStep step) {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    steps_[slot].push_back(std::move(step));
  }
  added_.notify_all();
}

AheadStep SlotsAhead::Next(std::int32_t slot, const std::function<void()>& wait,
                           std::chrono::milliseconds interval) {
  std::unique_lock<std::mutex> hold(lock_);
  std::deque<AheadStep>& steps = steps_[slot];
  while (steps.empty()) {
    if (added_.wait_for(hold, interval) == std::cv_status::timeout && steps.empty()) {
      hold.unlock();
      wait();
      hold.lock();
    }
  }
  AheadStep step = std::move(steps.front());
  steps.pop_front();
  return step;
}

}  // namespace vantrel::shell
