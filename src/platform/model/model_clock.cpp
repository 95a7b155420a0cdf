/*
 * Simulated time runs on one timeline, ordered by due time and scheduling id and guarded by one
 * mutex. In fast mode a waiting thread advances nowUs_ itself in WaitUntil and runs each due
 * action with the lock released. In real-speed mode the runner thread pops due actions and sleeps
 * on the condition variable, which Set and every scheduling call notify. Events and timers share
 * the clock's mutex and timeline, and Shutdown empties the timeline and stops the runner.
 */
#include "platform/model/model_clock.h"

#include <algorithm>
#include <chrono>

namespace ordwell {

namespace {
// Far from zero, so a counter taken at the start is already positive.
constexpr int64_t kCounterBase = 1'000'000'000;
constexpr int64_t kSecondsPerDay = 24 * 60 * 60;
}  // namespace

class ModelClock::ModelEvent : public Event {
 public:
  ModelEvent(ModelClock& clock, bool manualReset, bool signalled)
      : clock_(clock), manualReset_(manualReset), signalled_(signalled) {}

  void Set() override {
    std::lock_guard lock(clock_.mutex_);
    signalled_ = true;
    clock_.changed_.notify_all();
  }

  void Reset() override {
    std::lock_guard lock(clock_.mutex_);
    signalled_ = false;
  }

  bool Wait(uint32_t timeoutMs) override {
    std::unique_lock lock(clock_.mutex_);
    const int64_t deadline =
        clock_.NowUsLocked() + static_cast<int64_t>(timeoutMs) * 1000;
    const bool signalled =
        clock_.WaitUntil(lock, deadline, [this] { return signalled_; });
    // An auto-reset event spends the signal on the one waiter that saw it; a manual-reset one
    // stays signalled until Reset.
    if (signalled && !manualReset_) signalled_ = false;
    return signalled;
  }

 private:
  ModelClock& clock_;
  const bool manualReset_;
  bool signalled_;  // guarded by the clock's mutex
};

class ModelClock::ModelTimer : public Timer {
 public:
  ModelTimer(ModelClock& clock, uint64_t id) : clock_(clock), id_(id) {}
  // Dropping the timer cancels its action if the action has not been popped yet; one already
  // popped still runs.
  ~ModelTimer() override { clock_.Cancel(id_); }

 private:
  ModelClock& clock_;
  const uint64_t id_;
};

ModelClock::ModelClock(Mode mode, LocalTime start)
    : mode_(mode), start_(start), origin_(std::chrono::steady_clock::now()) {
  // Only real-speed mode gets a thread; fast mode moves only when some thread waits or sleeps.
  if (mode_ == Mode::kRealSpeed) runner_ = std::thread([this] { RunTimeline(); });
}

ModelClock::~ModelClock() { Shutdown(); }

void ModelClock::Shutdown() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    timeline_.clear();
    keys_.clear();
    changed_.notify_all();
  }
  // Joined outside the lock because the runner needs the mutex to see stopping_; a second call, as
  // from the destructor, finds nothing to join.
  if (runner_.joinable()) runner_.join();
}

int64_t ModelClock::NowUsLocked() const {
  if (mode_ == Mode::kFast) return nowUs_;
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now() - origin_)
      .count();
}

bool ModelClock::WaitUntil(std::unique_lock<std::mutex>& lock,
                           int64_t deadlineUs,
                           const std::function<bool()>& pred) {
  for (;;) {
    if (pred()) return true;
    if (mode_ == Mode::kFast) {
      auto next = timeline_.begin();
      // Nothing falls due by the deadline, so time jumps there; max keeps time from moving
      // backwards when another waiter has already gone further.
      if (next == timeline_.end() || next->first.first > deadlineUs) {
        nowUs_ = std::max(nowUs_, deadlineUs);
        return pred();
      }
      nowUs_ = std::max(nowUs_, next->first.first);
      // Actions due at the same time run in scheduling order, because the key's second part is the
      // increasing id.
      std::function<void()> action = PopFirstLocked();
      // The action may schedule, set events or call into the machine.
      lock.unlock();
      action();
      lock.lock();
      continue;
    }
    if (NowUsLocked() >= deadlineUs) return pred();
    changed_.wait_until(lock, origin_ + std::chrono::microseconds(deadlineUs));
  }
}

std::function<void()> ModelClock::PopFirstLocked() {
  auto first = timeline_.begin();
  std::function<void()> action = std::move(first->second);
  keys_.erase(first->first.second);
  timeline_.erase(first);
  return action;
}

void ModelClock::RunTimeline() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    auto next = timeline_.begin();
    if (next == timeline_.end()) {
      changed_.wait(lock);
      continue;
    }
    if (next->first.first > NowUsLocked()) {
      changed_.wait_until(
          lock, origin_ + std::chrono::microseconds(next->first.first));
      continue;
    }
    std::function<void()> action = PopFirstLocked();
    lock.unlock();
    action();
    lock.lock();
  }
}

void ModelClock::Sleep(uint32_t ms) {
  std::unique_lock lock(mutex_);
  const int64_t deadline = NowUsLocked() + static_cast<int64_t>(ms) * 1000;
  WaitUntil(lock, deadline, [] { return false; });
}

bool ModelClock::QueryPerformanceFrequency(int64_t& countsPerSecond) {
  countsPerSecond = kCountsPerSecond;
  return true;
}

bool ModelClock::QueryPerformanceCounter(int64_t& count) {
  // 10,000,000 counts per second is 10 per microsecond, so 2 ms elapsed reads as 1,000,000,000 +
  // 20,000.
  count = kCounterBase + ElapsedUs() * (kCountsPerSecond / 1'000'000);
  return true;
}

// The time of day wraps at midnight: starting at 23:59:50 with 15 s elapsed gives (86390 + 15) %
// 86400 = 5, which is 00:00:05.
LocalTime ModelClock::Now() {
  const int64_t seconds =
      (start_.hour * 3600 + start_.minute * 60 + start_.second +
       ElapsedUs() / 1'000'000) %
      kSecondsPerDay;
  return LocalTime{static_cast<int>(seconds / 3600),
                   static_cast<int>(seconds / 60 % 60),
                   static_cast<int>(seconds % 60)};
}

std::unique_ptr<Event> ModelClock::CreateEvent(bool manualReset,
                                               bool initiallySignalled) {
  return std::make_unique<ModelEvent>(*this, manualReset, initiallySignalled);
}

std::unique_ptr<Timer> ModelClock::StartTimer(uint32_t ms,
                                              std::function<void()> onFire) {
  return std::make_unique<ModelTimer>(*this, Schedule(ms, std::move(onFire)));
}

void ModelClock::RaiseThreadPriority() {
  std::lock_guard lock(mutex_);
  ++priorityRaises_;
}

int64_t ModelClock::ElapsedUs() {
  std::lock_guard lock(mutex_);
  return NowUsLocked();
}

uint64_t ModelClock::Schedule(uint32_t delayMs, std::function<void()> action) {
  std::lock_guard lock(mutex_);
  return AddLocked(NowUsLocked() + static_cast<int64_t>(delayMs) * 1000,
                   std::move(action));
}

uint64_t ModelClock::ScheduleAt(int64_t atMs, std::function<void()> action) {
  std::lock_guard lock(mutex_);
  // atMs is simulated milliseconds; a moment already past is clamped to now, so the action runs on
  // the next advance and is not lost.
  return AddLocked(std::max(atMs * 1000, NowUsLocked()), std::move(action));
}

uint64_t ModelClock::AddLocked(int64_t dueUs, std::function<void()> action) {
  const Key key{dueUs, nextId_++};
  // After Shutdown nothing is stored, but an id is still handed out, and Cancel ignores it.
  if (stopping_) return key.second;
  timeline_.emplace(key, std::move(action));
  // keys_ maps each id back to its timeline key so Cancel needs one lookup; PopFirstLocked and
  // Cancel keep both maps in step.
  keys_.emplace(key.second, key);
  changed_.notify_all();
  return key.second;
}

void ModelClock::Cancel(uint64_t id) {
  std::lock_guard lock(mutex_);
  auto found = keys_.find(id);
  if (found == keys_.end()) return;
  timeline_.erase(found->second);
  keys_.erase(found);
}

size_t ModelClock::Pending() {
  std::lock_guard lock(mutex_);
  return timeline_.size();
}

int ModelClock::priorityRaises() {
  std::lock_guard lock(mutex_);
  return priorityRaises_;
}

}  // namespace ordwell
