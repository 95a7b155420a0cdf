#pragma once
// Simulated time for the modelled machine. Everything that is due at a
// simulated moment (a device coming back, a reply, a timer, a test's
// scheduled action) lives on one timeline.
//
// Fast mode: nothing really waits. A thread that sleeps or waits moves
// simulated time forward itself, running what falls due on the way in time
// order, so a minute of waiting costs microseconds and every run is the
// same. Waits of two threads at once are not ordered against each other;
// scenarios keep one thread (the worker) doing the waiting.
//
// Real-speed mode: simulated time follows the steady clock, waits really
// wait and wake on Set from any thread, and a thread of the clock's runs the
// timeline.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/clock.h"

namespace ordwell {

class ModelClock : public Clock {
 public:
  enum class Mode { kFast, kRealSpeed };
  static constexpr int64_t kCountsPerSecond = 10'000'000;

  explicit ModelClock(Mode mode = Mode::kFast,
                      LocalTime start = LocalTime{14, 3, 27});
  ~ModelClock() override;
  ModelClock(const ModelClock&) = delete;
  ModelClock& operator=(const ModelClock&) = delete;

  // Clock
  void Sleep(uint32_t ms) override;
  bool QueryPerformanceFrequency(int64_t& countsPerSecond) override;
  bool QueryPerformanceCounter(int64_t& count) override;
  LocalTime Now() override;
  std::unique_ptr<Event> CreateEvent(bool manualReset,
                                     bool initiallySignalled) override;
  std::unique_ptr<Timer> StartTimer(uint32_t ms,
                                    std::function<void()> onFire) override;
  void RaiseThreadPriority() override;

  Mode mode() const { return mode_; }
  // Simulated microseconds since the clock was made.
  int64_t ElapsedUs();
  // Simulated milliseconds since the clock was made.
  int64_t ElapsedMs() { return ElapsedUs() / 1000; }
  // Runs action delayMs from now on the timeline; the id serves Cancel.
  uint64_t Schedule(uint32_t delayMs, std::function<void()> action);
  // Runs action at simulated time atMs (or now, when that has passed).
  uint64_t ScheduleAt(int64_t atMs, std::function<void()> action);
  // Drops a scheduled action that has not started; unknown ids are ignored.
  void Cancel(uint64_t id);
  // Stops running the timeline for good and drops what is pending; the
  // owner calls it before tearing down what the actions touch.
  void Shutdown();
  // Number of actions waiting on the timeline.
  size_t Pending();
  // How often RaiseThreadPriority was called.
  int priorityRaises();

 private:
  class ModelEvent;
  class ModelTimer;
  using Key = std::pair<int64_t, uint64_t>;  // due time, order of scheduling

  // Advances until pred() holds (true) or deadlineUs is reached (false),
  // running due actions; called with lock held, returns with it held.
  bool WaitUntil(std::unique_lock<std::mutex>& lock, int64_t deadlineUs,
                 const std::function<bool()>& pred);
  int64_t NowUsLocked() const;
  std::function<void()> PopFirstLocked();
  uint64_t AddLocked(int64_t dueUs, std::function<void()> action);
  void RunTimeline();

  const Mode mode_;
  const LocalTime start_;
  const std::chrono::steady_clock::time_point origin_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int64_t nowUs_ = 0;  // fast mode only
  uint64_t nextId_ = 1;
  std::map<Key, std::function<void()>> timeline_;
  std::map<uint64_t, Key> keys_;
  int priorityRaises_ = 0;
  bool stopping_ = false;
  std::thread runner_;  // real-speed mode only
};

}  // namespace ordwell
