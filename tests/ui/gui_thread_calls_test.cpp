/*
 * Checks how work moves from worker threads to the GUI thread. Send runs its call on the GUI
 * thread and waits, or runs it at once when already there. Post queues calls that run later, in
 * order. Join waits for a thread while serving its sends.
 */
#include <atomic>
#include <thread>
#include <vector>

#include <QTest>
#include <QThread>

#include "ui/qt/gui_thread_calls.h"

using ordwell::GuiThreadCalls;

class GuiThreadCallsTest : public QObject {
  Q_OBJECT
 private slots:
  void sendFromWorkerRunsOnGuiThreadAndWaits() {
    GuiThreadCalls calls;
    QThread* ranOn = nullptr;
    std::atomic<bool> returned{false};
    std::thread worker([&] {
      calls.Send([&] { ranOn = QThread::currentThread(); });
      returned = true;
    });
    // QTRY_VERIFY spins the event loop, and that is what lets the GUI thread run the worker's
    // Send. A plain join here would wait on a worker blocked inside Send.
    QTRY_VERIFY(returned);
    worker.join();
    QCOMPARE(ranOn, QThread::currentThread());
  }

  void sendOnGuiThreadRunsAtOnce() {
    GuiThreadCalls calls;
    bool ran = false;
    calls.Send([&] { ran = true; });
    QVERIFY(ran);
  }

  void postsRunLaterInOrder() {
    GuiThreadCalls calls;
    std::vector<int> order;
    std::thread worker([&] {
      for (int i = 0; i < 3; ++i) calls.Post([&order, i] { order.push_back(i); });
    });
    worker.join();
    // The posts are only queued: nothing runs before the event loop turns, even after the worker
    // has ended.
    QVERIFY(order.empty());
    QTRY_COMPARE(order.size(), size_t{3});
    QCOMPARE(order, (std::vector<int>{0, 1, 2}));
  }

  // The GUI thread waits for a worker that is in the middle of sends, as an
  // Exit during a run does; with no event loop running, only Join can serve
  // them.
  void joinServesTheWorkersSends() {
    GuiThreadCalls calls;
    std::vector<QThread*> ranOn;
    std::thread worker([&] {
      for (int i = 0; i < 3; ++i)
        calls.Send([&] { ranOn.push_back(QThread::currentThread()); });
    });
    // Join runs each of the three sends on this thread as they arrive, then joins the worker.
    calls.Join(worker);
    QVERIFY(!worker.joinable());
    QCOMPARE(ranOn.size(), size_t{3});
    for (QThread* thread : ranOn) QCOMPARE(thread, QThread::currentThread());
  }

  void joinOfAnEndedThreadReturns() {
    GuiThreadCalls calls;
    std::thread worker([] {});
    calls.Join(worker);
    QVERIFY(!worker.joinable());
    // A second Join on a thread that is no longer joinable must also return at once.
    calls.Join(worker);
  }
};

QTEST_MAIN(GuiThreadCallsTest)
#include "gui_thread_calls_test.moc"
