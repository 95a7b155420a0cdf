#include "platform/linux/linux_clock.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <thread>

namespace ordwell {
namespace {

using SteadyClock = std::chrono::steady_clock;

// The highest priority of the normal class, as a thread's nice value.
constexpr int kHighestNice = -20;

class LinuxEvent : public Event {
 public:
  LinuxEvent(bool manualReset, bool signalled)
      : manualReset_(manualReset), signalled_(signalled) {}

  void Set() override {
    // notified under the lock: a waiter that wakes may destroy the event at
    // once, so nothing of it is touched after the unlock
    std::lock_guard lock(mutex_);
    signalled_ = true;
    changed_.notify_all();
  }

  void Reset() override {
    std::lock_guard lock(mutex_);
    signalled_ = false;
  }

  bool Wait(uint32_t timeoutMs) override {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [this] { return signalled_; }))
      return false;
    if (!manualReset_) signalled_ = false;
    return true;
  }

 private:
  const bool manualReset_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool signalled_;
};

class LinuxTimer : public Timer {
 public:
  LinuxTimer(uint32_t ms, std::function<void()> onFire)
      : thread_([this, ms, onFire = std::move(onFire)] {
          std::unique_lock lock(mutex_);
          if (cancelled_.wait_for(lock, std::chrono::milliseconds(ms),
                                  [this] { return killed_; }))
            return;
          lock.unlock();
          onFire();
        }) {}

  ~LinuxTimer() override {
    {
      std::lock_guard lock(mutex_);
      killed_ = true;
    }
    cancelled_.notify_all();
    // killed from its own handler: the thread ends on its own after it
    if (thread_.get_id() == std::this_thread::get_id())
      thread_.detach();
    else
      thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable cancelled_;
  bool killed_ = false;
  std::thread thread_;
};

}  // namespace

void LinuxClock::Sleep(uint32_t ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool LinuxClock::QueryPerformanceFrequency(int64_t& countsPerSecond) {
  countsPerSecond = SteadyClock::period::den / SteadyClock::period::num;
  return true;
}

bool LinuxClock::QueryPerformanceCounter(int64_t& count) {
  count = SteadyClock::now().time_since_epoch().count();
  return true;
}

LocalTime LinuxClock::Now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_hour, local.tm_min, local.tm_sec};
}

std::unique_ptr<Event> LinuxClock::CreateEvent(bool manualReset,
                                               bool initiallySignalled) {
  return std::make_unique<LinuxEvent>(manualReset, initiallySignalled);
}

std::unique_ptr<Timer> LinuxClock::StartTimer(uint32_t ms,
                                              std::function<void()> onFire) {
  return std::make_unique<LinuxTimer>(ms, std::move(onFire));
}

void LinuxClock::RaiseThreadPriority() {
  // per thread on Linux; without the privilege the call fails, and that is
  // no error
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kHighestNice);
}

}  // namespace ordwell
