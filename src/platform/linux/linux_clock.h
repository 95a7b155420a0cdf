#pragma once
// Time, events and timers on the steady clock; thread priority as the
// nearest nice value the system permits.
#include "platform/clock.h"

namespace ordwell {

class LinuxClock : public Clock {
 public:
  void Sleep(uint32_t ms) override;
  bool QueryPerformanceFrequency(int64_t& countsPerSecond) override;
  bool QueryPerformanceCounter(int64_t& count) override;
  LocalTime Now() override;
  std::unique_ptr<Event> CreateEvent(bool manualReset,
                                     bool initiallySignalled) override;
  std::unique_ptr<Timer> StartTimer(uint32_t ms,
                                    std::function<void()> onFire) override;
  void RaiseThreadPriority() override;
};

}  // namespace ordwell
