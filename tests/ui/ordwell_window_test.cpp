/*
 * Drives the Qt main window over a simulated machine end to end. It covers an update to
 * completion, Stop and Exit in the middle of a run, start-up refusals, layout from template units,
 * title and warning, the About box and the single-copy hand-off. Helpers record every text the
 * progress bar paints. They also answer modal boxes from a polling timer, because a modal box
 * blocks the call that opened it.
 */
#include <functional>

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/simulation/simulated_machine.h"
#include "ui/qt/about_dlg.h"
#include "ui/qt/app_icon.h"
#include "ui/qt/dialog_units.h"
#include "ui/qt/ordwell_app.h"
#include "ui/qt/ordwell_window.h"
#include "ui/qt/qt_dialog_window.h"
#include "ui/qt/text_progress_widget.h"

using namespace ordwell;

namespace {

// Upper bound in milliseconds for waiting until a run reaches a given stage or shows its
// completion box.
constexpr int kRunTimeoutMs = 60000;

// A boot device that does not come back within the test: the run waits in
// phase 3 until it is stopped.
SimulationOptions StuckInPhase3() {
  SimulationOptions options;
  options.noBootDevice = true;
  return options;
}

// The modelled machine and its seam, kept alive together.
struct Simulation {
  explicit Simulation(const SimulationOptions& options = {})
      : machine(options), platform(machine.platform()) {}
  SimulatedMachine machine;
  Platform platform;
};

// Every text the bar showed, in order, without repeats.
struct DrawnTexts : QObject {
  explicit DrawnTexts(TextProgressWidget& widget) : progress(widget) {
    progress.installEventFilter(this);
  }
  // Runs on every paint event of the bar before the bar handles it. It records the text the
  // control draws for the current window text, only when it differs from the last one kept.
  // Returning false lets the paint go on.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      const QString text = QString::fromStdString(
          progress.control().DrawnText(progress.WindowText().toStdString()));
      if (seen.isEmpty() || seen.back() != text) seen.append(text);
    }
    return false;
  }
  bool Saw(const QString& text) const { return seen.contains(text); }

  TextProgressWidget& progress;
  QStringList seen;
};

// A box that opens while a call runs (a modal box blocks that call) is
// answered from the event loop, for as long as the answer object lives.
struct BoxAnswer {
  explicit BoxAnswer(QMessageBox::StandardButton button) {
    // Polls every 10 ms. The timer also runs inside a modal box's nested loop, so it can answer a
    // box that blocks the code that opened it.
    QObject::connect(&poll, &QTimer::timeout, [this, button] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // Waits for a visible message box that has the wanted button; a box without that button is
      // left alone.
      if (box == nullptr || !box->isVisible() || box->button(button) == nullptr)
        return;
      text = box->text();
      caption = box->windowTitle();
      icon = box->icon();
      answered = true;
      // Stopping before the click makes one answer object answer exactly one box.
      poll.stop();
      box->button(button)->click();
    });
    poll.start(10);
  }

  QTimer poll;
  QString text;
  QString caption;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  bool answered = false;
};

// Kept on the heap, so the address the timer's lambda captures stays valid for as long as the test
// holds the answer.
std::unique_ptr<BoxAnswer> AnswerNextBox(QMessageBox::StandardButton button) {
  return std::make_unique<BoxAnswer>(button);
}

// The window on a simulation; the window goes first, its end waits for the
// worker that still uses the machine.
struct SimulatedWindow {
  // simulation, window and texts are built in that order. The window's platform and the icon read
  // from its resources therefore exist first, and the recorder is destroyed before the widget it
  // filters.
  explicit SimulatedWindow(const SimulationOptions& options = {})
      : simulation(options),
        window(simulation.platform, LoadAppIcon(simulation.platform.resources)),
        texts(window.progress()) {}
  // Returns false without showing the window when Initialise refuses. Otherwise it waits until the
  // window is exposed, so the bar paints before a test starts a run.
  bool Open() {
    if (!window.Initialise()) return false;
    window.show();
    return QTest::qWaitForWindowExposed(&window);
  }
  // Reads the bar's window text as the program set it; DrawnTexts records what the control draws
  // from it.
  QString Stage() { return window.progress().WindowText(); }

  Simulation simulation;
  OrdwellWindow window;
  DrawnTexts texts;
};

}  // namespace

class OrdwellWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void updateRunsThroughAllPhasesToCompletion() {
    SimulatedWindow sim;
    QVERIFY(sim.Open());
    const auto box = AnswerNextBox(QMessageBox::Ok);
    sim.window.updateButton().click();
    // Clicking Update disables it at once, before the run has got anywhere.
    QVERIFY(!sim.window.updateButton().isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(box->answered, kRunTimeoutMs);
    QCOMPARE(box->text, QStringLiteral("The update is complete !"));
    QCOMPARE(box->caption, ApplicationName());
    // Update is enabled again once the run has finished, so this check waits instead of reading at
    // once.
    QTRY_VERIFY(sim.window.updateButton().isEnabled());

    const QStringList& seen = sim.texts.seen;
    for (const char* stage : {"Updating...(1/4)", "Updating...(2/4)",
                              "Updating...(3/4)", "Finish"})
      QVERIFY2(sim.texts.Saw(QString::fromLatin1(stage)),
               qPrintable(seen.join(QLatin1Char('|'))));
    // Stages are compared by their first appearance, because the recorder only drops adjacent
    // repeats.
    QVERIFY(seen.indexOf(QStringLiteral("Updating...(1/4)")) <
            seen.indexOf(QStringLiteral("Finish")));
    // Flashing shows its stage with the share done, step by step.
    const QStringList flashing = seen.filter(QStringLiteral("Updating: "));
    // More than ten distinct percentage texts show the bar was repainted all through flashing, not
    // just at its end.
    QVERIFY(flashing.size() > 10);
    QVERIFY(flashing.contains(QStringLiteral("Updating: 50%")));
    // The position is back to 0 once the run has finished.
    QCOMPARE(sim.window.progress().control().Position(), 0);
  }

  void stopEndsTheRunWithItsStopStage() {
    SimulatedWindow sim(StuckInPhase3());
    QVERIFY(sim.Open());
    sim.window.updateButton().click();
    QTRY_COMPARE_WITH_TIMEOUT(sim.Stage(), QStringLiteral("Updating...(3/4)"),
                              kRunTimeoutMs);
    sim.window.stopButton().click();
    // With no boot device the run is still in phase 3 when Stop is pressed, so the stop stage
    // names phase 3.
    QTRY_COMPARE(sim.Stage(), QStringLiteral("Stop->(3)"));
    QTRY_VERIFY(sim.window.updateButton().isEnabled());
    QVERIFY(sim.texts.Saw(QStringLiteral("Stop->(3)")));
  }

  void exitDuringARunAsksAndNoCarriesOn() {
    SimulatedWindow sim(StuckInPhase3());
    QVERIFY(sim.Open());
    sim.window.updateButton().click();
    QTRY_COMPARE_WITH_TIMEOUT(sim.Stage(), QStringLiteral("Updating...(3/4)"),
                              kRunTimeoutMs);

    const auto no = AnswerNextBox(QMessageBox::No);
    sim.window.exitButton().click();
    // The modal box blocks the click until the poll answers it, so it is already answered when
    // click returns.
    QVERIFY(no->answered);
    QCOMPARE(no->text, QStringLiteral("Whether exit?"));
    QCOMPARE(no->icon, QMessageBox::NoIcon);
    QVERIFY(sim.window.isVisible());
    // Answering No leaves the run going, so running is still 1.
    QCOMPARE(sim.window.dlg().running.load(), 1u);

    // Yes: the window waits for the worker, serving what it still asks of
    // the window, and closes.
    const auto yes = AnswerNextBox(QMessageBox::Yes);
    // The close box, once the window is no longer blocked by the first box.
    QCoreApplication::processEvents();
    // close() returns only after the box is answered and the worker has ended, so the checks after
    // it need no waiting.
    sim.window.close();
    QVERIFY(yes->answered);
    QVERIFY(!sim.window.isVisible());
    QCOMPARE(sim.window.result(), kIdCancel);
    // The close stopped the run, so the bar's last stage is the stop stage of phase 3.
    QCOMPARE(sim.Stage(), QStringLiteral("Stop->(3)"));
  }

  void exitWhileIdleClosesWithoutAsking() {
    SimulatedWindow sim;
    QVERIFY(sim.Open());
    sim.window.exitButton().click();
    // While idle, Exit closes at once and leaves no box open.
    QVERIFY(!sim.window.isVisible());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
  }

  void escapeAndEnterDoNothing() {
    SimulatedWindow sim(StuckInPhase3());
    QVERIFY(sim.Open());
    // Each key goes to the window and to both buttons, covering both the default button and the
    // focused one.
    const auto pressAll = [&] {
      for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(&sim.window, key);
        QTest::keyClick(&sim.window.updateButton(), key);
        QTest::keyClick(&sim.window.exitButton(), key);
      }
    };
    sim.window.updateButton().setFocus();
    pressAll();
    QVERIFY(sim.window.isVisible());
    // No run started: the bar still has no text and Update is still enabled.
    QVERIFY(sim.Stage().isEmpty());
    QVERIFY(sim.window.updateButton().isEnabled());

    sim.window.updateButton().click();
    QTRY_COMPARE_WITH_TIMEOUT(sim.Stage(), QStringLiteral("Updating...(3/4)"),
                              kRunTimeoutMs);
    sim.window.exitButton().setFocus();
    pressAll();
    QVERIFY(sim.window.isVisible());
    // The keys during a run open no exit question, and the run goes on.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(sim.window.dlg().running.load(), 1u);
    // The run is stopped so the window is not torn down while it waits in phase 3.
    sim.window.stopButton().click();
    QTRY_VERIFY(sim.window.updateButton().isEnabled());
  }

  void refusalsAtStartCloseTheWindow_data() {
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<QString>("text");
    QTest::newRow("damaged profile")
        << true << QStringLiteral("This program has been damaged");
    QTest::newRow("not an administrator")
        << false << QStringLiteral("Ordwell requires administrative privileges !");
  }
  void refusalsAtStartCloseTheWindow() {
    QFETCH(bool, damaged);
    QFETCH(QString, text);
    SimulatedWindow sim;
    // The first row removes INI 163 so the program counts as damaged. The second row keeps the
    // profile and drops administrator rights instead.
    if (damaged)
      sim.simulation.machine.machine().resources().Remove("INI", 163);
    else
      sim.simulation.machine.machine().probes().SetAdministrator(false);
    const auto box = AnswerNextBox(QMessageBox::Ok);
    // Initialise shows the critical box before returning false, so the box is answered by then and
    // the window is never shown.
    QVERIFY(!sim.window.Initialise());
    QVERIFY(box->answered);
    QCOMPARE(box->text, text);
    QCOMPARE(box->icon, QMessageBox::Critical);
    QVERIFY(!sim.window.isVisible());
  }

  void controlsSitWhereTheTemplatePutsThem_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("units");
    QTest::newRow("Update") << "update" << QRect(107, 35, 47, 18);
    QTest::newRow("Stop") << "stop" << QRect(166, 35, 47, 18);
    QTest::newRow("Exit") << "exit" << QRect(225, 35, 47, 18);
    QTest::newRow("warning") << "warning" << QRect(104, 18, 170, 8);
  }
  void controlsSitWhereTheTemplatePutsThem() {
    QFETCH(QString, name);
    QFETCH(QRect, units);
    SimulatedWindow sim;
    // Base units come from the window's own font, so the test holds for whatever font the platform
    // gives.
    const DialogBaseUnits base = BaseUnitsOf(sim.window.font());
    QWidget* control = name == QLatin1String("update") ? &sim.window.updateButton()
                       : name == QLatin1String("stop") ? &sim.window.stopButton()
                       : name == QLatin1String("exit") ? &sim.window.exitButton()
                       : static_cast<QWidget*>(&sim.window.warning());
    QCOMPARE(control->geometry(),
             MapDialogRect(base, units.x(), units.y(), units.width(),
                           units.height()));
    // The whole window is the template's 375 by 93 units, for example 563 by 151 pixels with base
    // units 6 by 13.
    QCOMPARE(sim.window.size(), MapDialogRect(base, 0, 0, 375, 93).size());
  }

  void progressBarHasItsBorderInsideItsTemplateArea() {
    SimulatedWindow sim;
    const DialogBaseUnits base = BaseUnitsOf(sim.window.font());
    const QRect area = MapDialogRect(base, 14, 62, 351, 18);
    const QRect inner(sim.window.progress().mapTo(&sim.window, QPoint(0, 0)),
                      sim.window.progress().size());
    // mapTo gives the bar's top-left in window coordinates. The widget must be the template area
    // with one pixel taken off each side, leaving that pixel for the border.
    QCOMPARE(inner, area.adjusted(1, 1, -1, -1));
  }

  void warningIsRedAndTitleNamesProfileAndVersion() {
    SimulatedWindow sim;
    QVERIFY(sim.Open());
    QCOMPARE(sim.window.warning().text(),
             QStringLiteral("Updating, please don't pull out the keyboard device !"));
    QCOMPARE(sim.window.warning().palette().color(QPalette::WindowText),
             QColor(255, 65, 40));
    QVERIFY(sim.window.windowTitle().startsWith(QStringLiteral("Ordwell(0x0C00) - ")));
    QVERIFY(sim.window.windowTitle().endsWith(QStringLiteral(" - 2.5.0.7")));
    // The middle part of the title is the name of the profile the dialog loaded.
    QCOMPARE(sim.window.windowTitle(),
             QStringLiteral("Ordwell(0x0C00) - ") +
                 QString::fromStdString(sim.window.dlg().profile.Name) +
                 QStringLiteral(" - 2.5.0.7"));
  }

  void f1OpensTheAboutBoxWithTheProductVersion() {
    SimulatedWindow sim;
    QVERIFY(sim.Open());
    QString version;
    QString caption;
    // The timer is created on the heap and freed with deleteLater from its own slot, so it goes
    // away only after that slot has returned.
    auto* poll = new QTimer;
    connect(poll, &QTimer::timeout, [&, poll] {
      auto* about = dynamic_cast<CAboutDlg*>(QApplication::activeModalWidget());
      if (about == nullptr) return;
      version = about->version().text();
      caption = about->windowTitle();
      poll->deleteLater();
      about->accept();
    });
    poll->start(10);
    // F1 opens the About box modally. keyClick returns only after the poll has accepted the box,
    // so both values are set by the next line.
    QTest::keyClick(&sim.window, Qt::Key_F1);
    QCOMPARE(caption, QStringLiteral("About Ordwell"));
    QCOMPARE(version, QStringLiteral("2.5.0.7"));
  }

  // The first copy runs here; the real program, started again, must hand
  // over and quit, and the first copy's minimised window comes back.
  void secondCopyRaisesTheFirstAndQuits() {
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    // The second process started below inherits this environment, so both copies see the same
    // fresh runtime directory.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    int secondExit = -1;
    bool restored = false;
    COrdwellApp first(
        [] {
          // The aliasing shared_ptr points at the platform but owns the whole Simulation, keeping
          // the machine alive as long as the platform is in use.
          auto simulation = std::make_shared<Simulation>();
          return std::shared_ptr<Platform>(simulation, &simulation->platform);
        },
        {});
    first.onWindowReady = [&](OrdwellWindow& window) {
      // Deferred to the event loop, so the window is shown before it is minimised and the second
      // copy starts.
      QTimer::singleShot(0, &window, [&] {
        window.showMinimized();
        QProcess second;
        second.start(QStringLiteral(ORDWELL_PROGRAM),
                     {QStringLiteral("--simulate")});
        // Waits up to 30 s; if the second copy does not finish, secondExit stays -1 and the check
        // below fails.
        if (second.waitForFinished(30000)) secondExit = second.exitCode();
        restored = QTest::qWaitFor([&] { return !window.isMinimized(); });
        // Exit closes the window, which lets InitInstance return.
        window.exitButton().click();
      });
    };
    // InitInstance returns only after the window has closed, and false is expected.
    QVERIFY(!first.InitInstance());
    QCOMPARE(secondExit, 0);
    QVERIFY(restored);
  }
};

QTEST_MAIN(OrdwellWindowTest)
#include "ordwell_window_test.moc"
