/*
 * Checks ModelClock in its two modes. In the fast mode, time moves only when Sleep or Wait
 * advances it. Scheduled actions that fall due on the way run in time order, so tests can compute
 * exact elapsed times, local times and counter values. The real-speed tests check that sleeps,
 * waits and timers follow wall time, and that a Set from another thread or from the clock's own
 * thread wakes a waiting caller.
 */
#include "platform/model/model_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace ordwell {
namespace {

TEST(ModelClockFast, SleepMovesTimeAndTheLocalTimeFollows) {
  ModelClock clock;
  EXPECT_EQ(clock.Now().hour, 14);
  EXPECT_EQ(clock.Now().minute, 3);
  EXPECT_EQ(clock.Now().second, 27);
  // 94 s after the 14:03:27 start gives 14:05:01.
  clock.Sleep(60'000 + 34'000);
  EXPECT_EQ(clock.ElapsedMs(), 94'000);
  const LocalTime now = clock.Now();
  EXPECT_EQ(now.hour * 3600 + now.minute * 60 + now.second, 14 * 3600 + 5 * 60 + 1);
}

TEST(ModelClockFast, PerformanceCounterCountsSimulatedTimeAtTenMegahertz) {
  ModelClock clock;
  int64_t frequency = 0;
  int64_t start = 0;
  int64_t end = 0;
  ASSERT_TRUE(clock.QueryPerformanceFrequency(frequency));
  ASSERT_TRUE(clock.QueryPerformanceCounter(start));
  clock.Sleep(12'340);
  ASSERT_TRUE(clock.QueryPerformanceCounter(end));
  EXPECT_EQ(frequency, 10'000'000);
  EXPECT_GT(start, 0);
  // 12340 ms at 10000 ticks per millisecond is 123400000 ticks.
  EXPECT_EQ(end - start, 123'400'000);
}

TEST(ModelClockFast, DueActionsRunInTimeOrderThenSchedulingOrder) {
  ModelClock clock;
  std::vector<std::string> ran;
  clock.Schedule(300, [&] { ran.push_back("c@" + std::to_string(clock.ElapsedMs())); });
  clock.Schedule(100, [&] {
    ran.push_back("a@" + std::to_string(clock.ElapsedMs()));
    clock.Schedule(50, [&] { ran.push_back("nested@" + std::to_string(clock.ElapsedMs())); });
  });
  clock.Schedule(100, [&] { ran.push_back("b@" + std::to_string(clock.ElapsedMs())); });
  clock.Schedule(900, [&] { ran.push_back("late"); });
  // a and b share due time 100 and run in scheduling order; the action a schedules is due at 100 +
  // 50 = 150 and still runs within this Sleep, while the action due at 900 stays pending.
  clock.Sleep(500);
  EXPECT_EQ(ran, (std::vector<std::string>{"a@100", "b@100", "nested@150", "c@300"}));
  EXPECT_EQ(clock.ElapsedMs(), 500);
  EXPECT_EQ(clock.Pending(), 1u);
}

TEST(ModelClockFast, WaitEndsWhenADueActionSetsTheEvent) {
  ModelClock clock;
  auto event = clock.CreateEvent(/*manualReset=*/true, false);
  clock.Schedule(1'000, [&] { event->Set(); });
  EXPECT_TRUE(event->Wait(60'000));
  EXPECT_EQ(clock.ElapsedMs(), 1'000);
  EXPECT_TRUE(event->Wait(0)) << "a manual-reset event stays signalled";
}

TEST(ModelClockFast, WaitTimesOutAtItsDeadlineAndLeavesLaterActionsPending) {
  ModelClock clock;
  auto event = clock.CreateEvent(false, false);
  bool ran = false;
  clock.Schedule(2'500, [&] {
    ran = true;
    event->Set();
  });
  // The action is due at 2500, past this 2000 ms deadline, so the wait stops at 2000 without
  // running it.
  EXPECT_FALSE(event->Wait(2'000));
  EXPECT_EQ(clock.ElapsedMs(), 2'000);
  EXPECT_FALSE(ran);
  // This wait runs the action at 2500, 500 ms into its own 2000 ms limit.
  EXPECT_TRUE(event->Wait(2'000));
  EXPECT_EQ(clock.ElapsedMs(), 2'500);
  EXPECT_FALSE(event->Wait(0)) << "an auto-reset event is reset by the wait";
}

TEST(ModelClockFast, ADestroyedTimerNeverFiresAndAKeptOneFiresOnce) {
  ModelClock clock;
  int killedFired = 0;
  int keptFired = 0;
  auto killed = clock.StartTimer(100, [&] { ++killedFired; });
  auto kept = clock.StartTimer(200, [&] { ++keptFired; });
  // Destroying the returned handle cancels the timer before it is due.
  killed.reset();
  clock.Sleep(1'000);
  EXPECT_EQ(killedFired, 0);
  // The 200 ms timer fires only once within 1000 ms.
  EXPECT_EQ(keptFired, 1);
}

TEST(ModelClockFast, CancelAndShutdownDropPendingActions) {
  ModelClock clock;
  int ran = 0;
  const uint64_t id = clock.Schedule(10, [&] { ++ran; });
  clock.Schedule(20, [&] { ++ran; });
  clock.Cancel(id);
  clock.Cancel(12345);  // unknown ids are ignored
  // After Shutdown, actions scheduled later never run either.
  clock.Shutdown();
  clock.Schedule(5, [&] { ++ran; });
  clock.Sleep(100);
  EXPECT_EQ(ran, 0);
}

TEST(ModelClockRealSpeed, SetFromAnotherThreadWakesAWait) {
  ModelClock clock(ModelClock::Mode::kRealSpeed);
  auto event = clock.CreateEvent(false, false);
  std::thread setter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    event->Set();
  });
  EXPECT_TRUE(event->Wait(10'000));
  setter.join();
  // The wait returned on the real Set, well before its 10 s deadline.
  EXPECT_LT(clock.ElapsedMs(), 10'000);
}

TEST(ModelClockRealSpeed, TheClockRunsDueActionsOnItsOwnThread) {
  ModelClock clock(ModelClock::Mode::kRealSpeed);
  auto event = clock.CreateEvent(true, false);
  std::atomic<int64_t> firedAt{-1};
  auto timer = clock.StartTimer(30, [&] {
    firedAt = clock.ElapsedMs();
    event->Set();
  });
  ASSERT_TRUE(event->Wait(10'000));
  // The action ran no earlier than its 30 ms delay.
  EXPECT_GE(firedAt.load(), 30);
}

TEST(ModelClockRealSpeed, SleepReallyWaits) {
  ModelClock clock(ModelClock::Mode::kRealSpeed);
  clock.Sleep(25);
  EXPECT_GE(clock.ElapsedMs(), 25);
}

}  // namespace
}  // namespace ordwell
