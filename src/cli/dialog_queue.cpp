/*
 * Implements a task queue that only the thread which constructed it drains. Other threads use one
 * of three calls: Send queues a task and blocks until it has run, Post queues it and wakes the
 * dialog thread, and Defer queues it without waking anyone. The dialog thread runs tasks first in,
 * first out inside RunUntil, which also calls an idle hook whenever idlePeriod has passed. Close
 * marks the queue closed under the same mutex and runs what is left, so later Enqueue calls fail.
 * Join keeps draining the queue while another thread finishes, so Send calls from that thread can
 * still complete.
 */
#include "cli/dialog_queue.h"

#include <atomic>

namespace ordwell {

DialogQueue::DialogQueue() : dialogThread_(std::this_thread::get_id()) {}

bool DialogQueue::OnDialogThread() const {
  return std::this_thread::get_id() == dialogThread_;
}

void DialogQueue::Send(const std::function<void()>& task) {
  // On the dialog thread, queuing the task and then waiting for it would deadlock, because only
  // this thread runs the queue.
  if (OnDialogThread()) return task();
  // The done flag, mutex and condition variable live on this stack frame, and run captures them by
  // reference. That is only valid because Send does not return until run has set done, or until
  // Enqueue has refused the task.
  std::mutex doneMutex;
  std::condition_variable doneChanged;
  bool done = false;
  const auto run = [&] {
    task();
    std::lock_guard lock(doneMutex);
    done = true;
    doneChanged.notify_one();
  };
  if (!Enqueue(run)) return;
  // Woken after the lock is free, the dialog thread does not wake only to
  // wait for it: on one processor that is two more switches per message.
  queued_.notify_one();
  std::unique_lock lock(doneMutex);
  doneChanged.wait(lock, [&] { return done; });
}

void DialogQueue::Post(std::function<void()> task) {
  if (Enqueue(std::move(task))) queued_.notify_one();
}

void DialogQueue::Defer(std::function<void()> task) {
  Enqueue(std::move(task));
}

bool DialogQueue::Enqueue(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  if (closed_) return false;
  tasks_.push_back(std::move(task));
  return true;
}

void DialogQueue::RunUntil(const std::function<bool()>& done,
                           const std::function<void()>& onIdle,
                           std::chrono::milliseconds idlePeriod) {
  auto nextIdle = std::chrono::steady_clock::now() + idlePeriod;
  while (!done()) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      // Waits for a task or for the next idle deadline. At most one task runs per pass, so done()
      // and the idle deadline are checked between any two tasks.
      queued_.wait_until(lock, nextIdle, [&] { return !tasks_.empty(); });
      if (!tasks_.empty()) {
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
    }
    if (task) task();
    // The next deadline is counted from after onIdle returns, so a slow onIdle pushes the next
    // call later rather than causing calls back to back.
    if (std::chrono::steady_clock::now() >= nextIdle) {
      onIdle();
      nextIdle = std::chrono::steady_clock::now() + idlePeriod;
    }
  }
}

void DialogQueue::Join(std::thread& thread) {
  std::atomic<bool> joined{false};
  // thread.join() blocks, so it runs on a helper thread. The Post that sets joined also wakes
  // RunUntil, which otherwise would only wake at its next 100 ms idle deadline.
  std::thread joiner([&] {
    thread.join();
    Post([&] { joined = true; });
  });
  RunUntil([&] { return joined.load(); }, [] {},
           std::chrono::milliseconds(100));
  joiner.join();
}

void DialogQueue::Close() {
  std::deque<std::function<void()>> left;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    left.swap(tasks_);
  }
  // The leftover tasks run outside the lock, so a task that queues more work only has it refused
  // instead of deadlocking on mutex_.
  for (auto& task : left) task();
}

}  // namespace ordwell
