#pragma once
// The dialog thread of the terminal front end: the main thread runs queued
// work (the worker's requests, posted messages, timer and device events)
// until the front end is done.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace ordwell {

class DialogQueue {
 public:
  // The calling thread becomes the dialog thread.
  DialogQueue();

  bool OnDialogThread() const;
  // Runs task on the dialog thread and returns once it has run; on the
  // dialog thread itself it runs at once. Once the queue is closed the task
  // is dropped.
  void Send(const std::function<void()>& task);
  // Queues task for the dialog thread and returns at once; dropped once the
  // queue is closed.
  void Post(std::function<void()> task);
  // As Post, but without waking the dialog thread: the task runs, in order,
  // with the next work that wakes it or at its next idle call at the latest.
  // For frequent messages that only change what is drawn, so their sender
  // does not pay a thread switch for each.
  void Defer(std::function<void()> task);
  // On the dialog thread: runs queued work until done() holds, calling
  // onIdle at least every idlePeriod.
  void RunUntil(const std::function<bool()>& done,
                const std::function<void()>& onIdle,
                std::chrono::milliseconds idlePeriod);
  // On the dialog thread: joins the thread while going on with the queue,
  // so a thread that is waiting for a Send can finish.
  void Join(std::thread& thread);
  // On the dialog thread, when the front end is done: runs what is queued
  // and drops what comes later, so no thread waits on a Send for ever.
  void Close();

 private:
  // Queues task unless the queue is closed.
  bool Enqueue(std::function<void()> task);

  const std::thread::id dialogThread_;
  std::mutex mutex_;
  std::condition_variable queued_;
  std::deque<std::function<void()>> tasks_;
  bool closed_ = false;
};

}  // namespace ordwell
