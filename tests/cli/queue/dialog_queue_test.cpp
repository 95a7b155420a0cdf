// The terminal front end's dialog thread: work from other threads runs on it
// in the order it was queued, whether sent, posted or deferred.
#include "cli/dialog_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace ordwell {
namespace {

using namespace std::chrono_literals;

// Runs the queue until done holds or five seconds have passed.
void RunFor(DialogQueue& queue, const std::function<bool()>& done,
            const std::function<void()>& onIdle = [] {}) {
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  queue.RunUntil(
      [&] { return done() || std::chrono::steady_clock::now() > deadline; },
      onIdle, 10ms);
}

TEST(DialogQueue, RunsSentPostedAndDeferredWorkInOrderOnItsThread) {
  DialogQueue queue;
  const auto dialogThread = std::this_thread::get_id();
  std::string order;  // written on the dialog thread only
  bool allOnDialogThread = true;
  std::atomic<bool> sendReturned{false};
  const auto note = [&](char step) {
    return [&, step] {
      allOnDialogThread &= std::this_thread::get_id() == dialogThread;
      order += step;
    };
  };

  std::thread worker([&] {
    queue.Defer(note('a'));
    queue.Post(note('b'));
    queue.Defer(note('c'));
    queue.Send(note('d'));
    sendReturned = true;
  });
  RunFor(queue, [&] { return sendReturned.load(); });
  worker.join();

  EXPECT_EQ(order, "abcd");
  EXPECT_TRUE(allOnDialogThread);
}

TEST(DialogQueue, DeferredWorkRunsByTheNextIdleCallWithoutOtherWork) {
  DialogQueue queue;
  std::atomic<bool> ran{false};
  int idleCallsBefore = -1;
  int idleCalls = 0;
  std::thread worker([&] {
    queue.Defer([&] {
      ran = true;
      idleCallsBefore = idleCalls;
    });
  });
  worker.join();  // queued before the dialog thread waits at all
  RunFor(queue, [&] { return ran.load(); }, [&] { ++idleCalls; });

  EXPECT_TRUE(ran);
  EXPECT_EQ(idleCallsBefore, 0);
}

TEST(DialogQueue, AfterCloseQueuedWorkHasRunAndLaterWorkIsDropped) {
  DialogQueue queue;
  std::string order;
  std::thread early([&] { queue.Defer([&] { order += 'q'; }); });
  early.join();
  queue.Close();
  EXPECT_EQ(order, "q");

  // A sender must not wait for ever on a queue nobody runs any more.
  std::thread late([&] {
    queue.Send([&] { order += 's'; });
    queue.Post([&] { order += 'p'; });
    queue.Defer([&] { order += 'd'; });
  });
  late.join();
  EXPECT_EQ(order, "q");
}

}  // namespace
}  // namespace ordwell
