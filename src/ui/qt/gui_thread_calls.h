#pragma once
// Carries calls from the update worker onto the GUI thread: "send" waits
// until the GUI thread has run the call, "post" only queues it. The worker's
// sends go through a queue of our own, not through Qt's blocking queued
// connection, so the GUI thread can serve them while it waits for the worker
// to end (Join) without running a nested event loop.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include <QObject>

namespace ordwell {

class GuiThreadCalls {
 public:
  // Belongs to the thread that constructs it, the GUI thread.
  GuiThreadCalls() = default;
  GuiThreadCalls(const GuiThreadCalls&) = delete;
  GuiThreadCalls& operator=(const GuiThreadCalls&) = delete;

  bool OnGuiThread() const;
  // Runs work on the GUI thread and returns when it has run; on the GUI
  // thread itself it runs at once.
  void Send(const std::function<void()>& work);
  // Queues work for the GUI thread's event loop and returns at once; calls
  // still queued when this object goes are dropped.
  void Post(std::function<void()> work);
  // Blocks the GUI thread until thread has ended, carrying out its sends
  // meanwhile, so a worker that needs the GUI to finish can.
  void Join(std::thread& thread);

 private:
  struct Request {
    const std::function<void()>& work;
    bool done = false;
  };
  void ServePending();

  QObject context_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Request*> pending_;
};

}  // namespace ordwell
