/*
 * Checks the Qt DialogWindow over a bare dialog. Calls made from a worker reach the controls while
 * JoinWorker waits, and posted messages and log changes arrive later in order. Timers repeat until
 * killed, message boxes are modal on the dialog with the application name and their answer, and
 * EndDialog closes with its result.
 */
#include <thread>

#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/progress_control.h"
#include "ui/qt/qt_dialog_window.h"
#include "ui/qt/text_progress_widget.h"

using namespace ordwell;

namespace {

// A dialog with the controls the logic drives, and the window over it.
struct Host {
  // The controls are children of dialog, which deletes them. window maps each control id to its
  // widget, and its handlers record every posted message and timer fire.
  Host()
      : update(new QPushButton(QStringLiteral("Update"), &dialog)),
        warning(new QLabel(&dialog)),
        progress(new TextProgressWidget(&dialog)),
        log(new QPlainTextEdit(&dialog)),
        window(dialog,
               {{kIdUpdate, update},
                {kIdWarning, warning},
                {kIdProgress, progress},
                {kIdLog, log}},
               *progress, *log, QIcon()) {
    // Only the message and lParam of each posted message are kept.
    window.SetHandlers({[this](uint32_t message, uintptr_t, intptr_t lParam) {
                          messages.push_back({message, lParam});
                        },
                        [this](int id) { timerFires.push_back(id); }});
  }
  // Runs body on a worker thread, as the update run does, and waits for it
  // the way the dialog does.
  void OnWorker(const std::function<void()>& body) {
    std::thread worker(body);
    // JoinWorker serves the worker's calls on this thread; a plain join would wait on a worker
    // blocked in one of them.
    window.JoinWorker(worker);
  }

  QDialog dialog;
  QPushButton* update;
  QLabel* warning;
  TextProgressWidget* progress;
  QPlainTextEdit* log;
  // window is declared after dialog, so it is destroyed before the dialog it drives.
  QtDialogWindow window;
  std::vector<std::pair<uint32_t, intptr_t>> messages;
  std::vector<int> timerFires;
};

}  // namespace

class QtDialogWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void workerSendsReachTheControls() {
    Host host;
    std::string readBack;
    intptr_t oldPosition = -1;
    host.OnWorker([&] {
      host.window.SetControlText(kIdProgress, "Updating...(2/4)");
      host.window.SetControlText(kIdUpdate, "Again");
      host.window.EnableControl(kIdUpdate, false);
      host.window.SetTitle("Ordwell(0x0C00) - X - 2.5.0.7");
      host.window.SendControlMessage(kIdProgress, PBM_SETPOS, 40, 0);
      // PBM_SETPOS returns the previous position, here the 40 set just before.
      oldPosition = host.window.SendControlMessage(kIdProgress, PBM_SETPOS, 60, 0);
      // The read-back also goes through the GUI thread and sees the stage text set above.
      readBack = host.window.GetControlText(kIdProgress);
    });
    QCOMPARE(host.progress->WindowText(), QStringLiteral("Updating...(2/4)"));
    QCOMPARE(readBack, std::string("Updating...(2/4)"));
    QCOMPARE(host.update->text(), QStringLiteral("Again"));
    QVERIFY(!host.update->isEnabled());
    QCOMPARE(host.dialog.windowTitle(), QStringLiteral("Ordwell(0x0C00) - X - 2.5.0.7"));
    QCOMPARE(oldPosition, intptr_t{40});
    QCOMPARE(host.progress->control().Position(), 60);
  }

  void postsAndLogArriveLaterInOrder() {
    Host host;
    host.OnWorker([&] {
      host.window.LogAppended("one\r\n");
      host.window.PostDialogMessage(1134, 0, 7);
      host.window.LogCleared();
      host.window.LogAppended("two");
      host.window.PostDialogMessage(1134, 0, 8);
    });
    // Posts are queued, so none has arrived when the worker has been joined. QTRY_COMPARE then
    // runs the event loop that delivers them.
    QVERIFY(host.messages.empty());
    QTRY_COMPARE(host.messages.size(), size_t{2});
    QCOMPARE(host.messages[0].second, intptr_t{7});
    QCOMPARE(host.messages[1].second, intptr_t{8});
    // The clear after "one" empties the log, so only "two" remains.
    QCOMPARE(host.log->toPlainText(), QStringLiteral("two"));
  }

  void timerFiresUntilKilled() {
    Host host;
    host.window.SetTimer(0, 5);
    // QTRY waits through the event loop for the first fire of the 5 ms timer.
    QTRY_VERIFY(!host.timerFires.empty());
    QCOMPARE(host.timerFires.front(), 0);
    host.window.KillTimer(0);
    const size_t fired = host.timerFires.size();
    // 30 ms spans six periods, long enough for a fire to show if the timer were still armed.
    QTest::qWait(30);
    QCOMPARE(host.timerFires.size(), fired);
  }

  void boxesAreModalWithTheApplicationNameAndTheirAnswer_data() {
    QTest::addColumn<uint>("style");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("answer");
    // The style decides both the icon and the buttons. The error style gives Critical and OK,
    // Yes/No gives no icon, and the warning style gives Warning.
    QTest::newRow("error, OK") << uint{kMbIconError} << int{QMessageBox::Ok}
                               << int{QMessageBox::Critical} << kIdOk;
    QTest::newRow("question Yes") << uint{kMbYesNo} << int{QMessageBox::Yes}
                                  << int{QMessageBox::NoIcon} << kIdYes;
    QTest::newRow("question No") << uint{kMbYesNo} << int{QMessageBox::No}
                                 << int{QMessageBox::NoIcon} << kIdNo;
    QTest::newRow("warning") << uint{kMbIconWarning} << int{QMessageBox::Ok}
                             << int{QMessageBox::Warning} << kIdOk;
  }
  void boxesAreModalWithTheApplicationNameAndTheirAnswer() {
    QFETCH(uint, style);
    QFETCH(int, button);
    QFETCH(int, icon);
    QFETCH(int, answer);
    Host host;
    QString caption;
    int seenIcon = -1;
    bool modal = false;
    QTimer poll;
    // The box runs modally while the worker waits in MessageBox and JoinWorker serves the call, so
    // this poll finds it and clicks it.
    connect(&poll, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      poll.stop();
      caption = box->windowTitle();
      seenIcon = box->icon();
      modal = box->isModal() && box->parentWidget() == &host.dialog;
      box->button(static_cast<QMessageBox::StandardButton>(button))->click();
    });
    poll.start(5);
    int result = 0;
    host.OnWorker([&] { result = host.window.MessageBox("Whether exit?", style); });
    QCOMPARE(result, answer);
    QCOMPARE(caption, ApplicationName());
    // Here ApplicationName gives the test executable's name.
    QCOMPARE(caption, QStringLiteral("qt_dialog_window_test"));
    QCOMPARE(seenIcon, icon);
    QVERIFY(modal);
  }

  void endDialogClosesWithItsResult() {
    Host host;
    host.dialog.show();
    host.OnWorker([&] { host.window.EndDialog(kIdCancel); });
    // EndDialog hides the dialog and sets its result by the time JoinWorker returns.
    QVERIFY(!host.dialog.isVisible());
    QCOMPARE(host.dialog.result(), kIdCancel);
  }
};

QTEST_MAIN(QtDialogWindowTest)
#include "qt_dialog_window_test.moc"
