#pragma once
// Time, waits and thread priority. Every sleep, wait and timer of the logic
// goes through here, so the modelled machine can run them on simulated time.
#include <cstdint>
#include <functional>
#include <memory>

namespace ordwell {

struct LocalTime {
  int hour = 0;  // 24-hour clock
  int minute = 0;
  int second = 0;
};

// An event object; Set and Reset may come from any thread.
class Event {
 public:
  virtual ~Event() = default;
  virtual void Set() = 0;
  virtual void Reset() = 0;
  // true when the event was signalled within timeoutMs; an auto-reset event
  // is reset by a successful wait.
  virtual bool Wait(uint32_t timeoutMs) = 0;
};

// A one-shot timer; destroying the object kills it if it has not fired.
class Timer {
 public:
  virtual ~Timer() = default;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual void Sleep(uint32_t ms) = 0;
  virtual bool QueryPerformanceFrequency(int64_t& countsPerSecond) = 0;
  virtual bool QueryPerformanceCounter(int64_t& count) = 0;
  virtual LocalTime Now() = 0;
  virtual std::unique_ptr<Event> CreateEvent(bool manualReset,
                                             bool initiallySignalled) = 0;
  // Calls onFire once, on a thread of the clock's, after ms.
  virtual std::unique_ptr<Timer> StartTimer(uint32_t ms,
                                            std::function<void()> onFire) = 0;
  // Raises the calling thread to the highest normal priority where the
  // system permits it; a refusal is not an error.
  virtual void RaiseThreadPriority() = 0;
};

}  // namespace ordwell
