/*
 * Send puts a pointer to a Request on its own stack into pending_ under mutex_, queues a drain on
 * the GUI thread's event loop, and waits on changed_ until the request is marked done.
 * ServePending runs each queued work with the lock released. Join drains the same queue while a
 * watcher thread joins the worker, so a send is served whether the GUI thread is in its event loop
 * or blocked in Join.
 */
#include "ui/qt/gui_thread_calls.h"

#include <QThread>

namespace ordwell {

bool GuiThreadCalls::OnGuiThread() const {
  return QThread::currentThread() == context_.thread();
}

void GuiThreadCalls::Send(const std::function<void()>& work) {
  if (OnGuiThread()) {
    work();
    return;
  }
  // The request lives in this frame and stays valid because the call does not return until done is
  // set.
  Request request{work};
  {
    std::lock_guard lock(mutex_);
    pending_.push_back(&request);
    changed_.notify_all();
  }
  QMetaObject::invokeMethod(
      &context_, [this] { ServePending(); }, Qt::QueuedConnection);
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return request.done; });
}

void GuiThreadCalls::Post(std::function<void()> work) {
  QMetaObject::invokeMethod(&context_, std::move(work), Qt::QueuedConnection);
}

void GuiThreadCalls::ServePending() {
  std::unique_lock lock(mutex_);
  while (!pending_.empty()) {
    Request* request = pending_.front();
    pending_.pop_front();
    // The lock is dropped while work runs, so other senders can queue and the work itself may take
    // the lock indirectly.
    lock.unlock();
    request->work();
    lock.lock();
    request->done = true;
    changed_.notify_all();
  }
}

void GuiThreadCalls::Join(std::thread& thread) {
  if (!thread.joinable()) return;
  // std::thread cannot be asked whether it has ended, so a watcher joins it
  // and tells us, while this thread serves the sends it may still make.
  bool ended = false;
  std::thread watcher([&] {
    thread.join();
    std::lock_guard lock(mutex_);
    ended = true;
    changed_.notify_all();
  });
  std::unique_lock lock(mutex_);
  for (;;) {
    // Wakes on a new send or on the worker's end. It loops while sends remain, so none queued
    // before the end is left waiting.
    changed_.wait(lock, [&] { return ended || !pending_.empty(); });
    if (pending_.empty()) break;
    lock.unlock();
    ServePending();
    lock.lock();
  }
  lock.unlock();
  watcher.join();
}

}  // namespace ordwell
