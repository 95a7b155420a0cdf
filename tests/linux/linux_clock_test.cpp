/*
 * Exercises LinuxClock's events, one-shot timers, performance counter and local time, each test on
 * a fresh clock. CreateEvent takes the manual-reset flag first and the initial state second, as
 * the tests' use shows. StartTimer runs its callback on another thread, and the timer is stopped
 * by destroying the handle it returns.
 */
#include "platform/linux/linux_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace ordwell {
namespace {

class ClockTest : public testing::Test {
 protected:
  LinuxClock clock_;
};

TEST_F(ClockTest, AManualResetEventStaysSignalledUntilReset) {
  auto event = clock_.CreateEvent(true, false);
  EXPECT_FALSE(event->Wait(0));
  event->Set();
  EXPECT_TRUE(event->Wait(0));
  EXPECT_TRUE(event->Wait(0));
  event->Reset();
  // After Reset a wait times out and returns false, here after 10 ms.
  EXPECT_FALSE(event->Wait(10));
}

TEST_F(ClockTest, AnAutoResetEventLetsOneWaitThrough) {
  auto event = clock_.CreateEvent(false, true);
  EXPECT_TRUE(event->Wait(0));
  // The first wait consumes the initial signal, so the second finds the event clear.
  EXPECT_FALSE(event->Wait(0));
}

TEST_F(ClockTest, ASetFromAnotherThreadWakesTheWaiter) {
  auto event = clock_.CreateEvent(true, false);
  std::thread setter([&] { event->Set(); });
  // The 10 s bound keeps a lost Set from hanging the run, while still leaving the other thread
  // ample time.
  EXPECT_TRUE(event->Wait(10000));
  setter.join();
}

TEST_F(ClockTest, ATimerFiresOnceOnItsOwnThread) {
  auto fired = clock_.CreateEvent(true, false);
  std::atomic<int> count{0};
  auto timer = clock_.StartTimer(5, [&] {
    ++count;
    fired->Set();
  });
  ASSERT_TRUE(fired->Wait(10000));
  // The timer is destroyed before count is read, so no later firing can race the check. A count of
  // exactly 1 shows the timer fired once.
  timer.reset();
  EXPECT_EQ(count, 1);
}

TEST_F(ClockTest, DestroyingATimerKillsIt) {
  std::atomic<bool> fired{false};
  auto timer = clock_.StartTimer(60000, [&] { fired = true; });
  timer.reset();  // returns at once, not after a minute
  EXPECT_FALSE(fired);
}

// The handler resets the unique_ptr that owns its own timer. The mutex is held across StartTimer
// so that the handler cannot reset timer before the assignment of the new timer has finished.
TEST_F(ClockTest, ATimerMayBeKilledFromItsOwnHandler) {
  auto done = clock_.CreateEvent(true, false);
  std::unique_ptr<Timer> timer;
  std::mutex mutex;
  {
    std::lock_guard lock(mutex);
    timer = clock_.StartTimer(1, [&] {
      {
        std::lock_guard lock(mutex);
        timer.reset();
      }
      done->Set();  // last: the test may end as soon as it is set
    });
  }
  EXPECT_TRUE(done->Wait(10000));
}

TEST_F(ClockTest, TheCounterCountsNanosecondsForward) {
  int64_t frequency = 0;
  ASSERT_TRUE(clock_.QueryPerformanceFrequency(frequency));
  // A frequency of 1e9 makes one tick a nanosecond, so a 2 ms Sleep must advance the counter by at
  // least 2,000,000.
  EXPECT_EQ(frequency, 1'000'000'000);
  int64_t first = 0;
  int64_t second = 0;
  ASSERT_TRUE(clock_.QueryPerformanceCounter(first));
  clock_.Sleep(2);
  ASSERT_TRUE(clock_.QueryPerformanceCounter(second));
  EXPECT_GE(second - first, 2'000'000);
}

TEST_F(ClockTest, LocalTimeIsOnTheTwentyFourHourClock) {
  const LocalTime now = clock_.Now();
  EXPECT_GE(now.hour, 0);
  EXPECT_LT(now.hour, 24);
  EXPECT_LT(now.minute, 60);
  // Up to 60 is allowed, to cover a leap second.
  EXPECT_LT(now.second, 61);
  clock_.RaiseThreadPriority();  // a refusal is no error
}

}  // namespace
}  // namespace ordwell
