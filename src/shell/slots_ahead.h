#pragma once
// Update slots built ahead. Each due slot's pages are built on another thread, with a host
// of its own, while the form uploads the pages of the slots before it. What a slot's
// builder asks of its host (status lines, uploads) is kept in order; the form takes those
// steps in turn on its own thread, so the window, the uploads and every message come as
// they would if the slot were built there and then.
//
// A slot built ahead reads the cycle's state of the database through a reader of its own
// (DispatchDb::CycleReader), writes its pages into the working folder as it would, and is
// told that every upload went through: the form weighs the real answers when it takes the
// steps. A slot whose uploads fail is built to its end all the same; those pages stay due.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/status.h"
#include "seams/clock.h"
#include "seams/dispatch_db.h"
#include "seams/file_system.h"
#include "seams/section_dispatcher.h"
#include "seams/site_state.h"

namespace vantrel::shell {

// One thing a slot's builder asked for, in the order it asked.
struct AheadStep {
  enum Kind { kShow, kSend, kEnd, kFault };
  Kind kind = kEnd;
  std::string text;          // kShow: the status text; kSend: the page (SendFile's sType)
  Status result;             // kEnd: what the slot's Handle returned
  std::exception_ptr fault;  // kFault: what it threw
};

// What each slot's host has of the form's, copied when the slots start.
struct AheadHostParts {
  SiteState state;
  FileSystem* files = nullptr;
  const Clock* clock = nullptr;
  std::string app_dir;
  std::string computer_name;
  std::string version;
  std::string map_service;
  std::string date_pattern;
  std::vector<std::string> month_names;
};

class SlotsAhead {
 public:
  // Starts building |slots|, in that order, on up to |threads| threads with |dispatcher|,
  // each thread on a reader of |db| made here. Null when not even one thread with a reader
  // can be had: the caller builds the slots itself.
  static std::unique_ptr<SlotsAhead> Start(SectionDispatcher& dispatcher, DispatchDb& db,
                                           AheadHostParts parts, std::vector<std::int32_t> slots,
                                           unsigned threads);
  // Tells what is still being built to stop at its next page, and waits for it.
  ~SlotsAhead();
  SlotsAhead(const SlotsAhead&) = delete;
  SlotsAhead& operator=(const SlotsAhead&) = delete;

  bool Has(std::int32_t slot) const;
  // The next step of |slot| (one of those started); waits for it, calling |wait| every
  // |interval| meanwhile. After its kEnd or kFault a slot has no more steps.
  AheadStep Next(std::int32_t slot, const std::function<void()>& wait, std::chrono::milliseconds interval);

  // Whether the builders were told to stop (for their hosts).
  bool Stopping() const;
  // A step of |slot| (kShow or kSend).
  void Add(std::int32_t slot, AheadStep step);

 private:
  SlotsAhead(SectionDispatcher& dispatcher, AheadHostParts parts, std::vector<std::int32_t> slots);
  void Build(DispatchDb& reader);

  SectionDispatcher& dispatcher_;
  const AheadHostParts parts_;
  const std::vector<std::int32_t> slots_;
  mutable std::mutex lock_;  // of everything below
  std::condition_variable added_;
  std::size_t next_ = 0;  // in |slots_|: the next slot a thread takes
  bool stopping_ = false;
  // Each slot's steps so far, and once its Handle is done, how it ended: kept without
  // taking memory, so that the form learns of the end even when memory ran out.
  struct Slot {
    std::deque<AheadStep> steps;
    bool ended = false;
    AheadStep end;
  };
  std::map<std::int32_t, Slot> slots_built_;
  void End(std::int32_t slot, Status result, std::exception_ptr fault) noexcept;
  std::vector<std::unique_ptr<DispatchDb>> readers_;
  std::vector<std::thread> threads_;  // joined before the rest goes
};

}  // namespace vantrel::shell
