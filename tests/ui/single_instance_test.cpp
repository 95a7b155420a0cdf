/*
 * Tests single-instance start-up with CWinAppSingleEx: a first copy that claims a name with
 * InitSingleInstance gets true, and any later copy that uses the same name gets false and passes
 * its file name to the first copy. RecordingApp records each file name that reaches
 * OnAnotherInstance. Several tests also give the first copy a main window or an open message box,
 * so they can check which window the hand-over brings forward. Every test claims and releases the
 * same name within one process, so each one must end its copies before the next test starts.
 */
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "ui/qt/win_app_single_ex.h"

using ordwell::CWinAppSingleEx;

namespace {

const QString kName = QStringLiteral("{6A46464B-6441-4554-B96A-B9D58D5B5DF9}");

class RecordingApp : public CWinAppSingleEx {
 public:
  // Sets the base class's window, which the hand-over is expected to restore, show or bring to the
  // front.
  void SetMainWindow(QWidget* window) { mainWindow_ = window; }
  bool OnAnotherInstance(const QString& fileName) override {
    handOvers.append(fileName);
    // Calls the base class after recording, so the window handling under test still runs.
    return CWinAppSingleEx::OnAnotherInstance(fileName);
  }
  QStringList handOvers;
};

}  // namespace

class SingleInstanceTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    // A runtime folder of our own keeps this test apart from a real copy.
    QVERIFY(runtime_.isValid());
    // initTestCase runs once before every test function, so all copies in this run share this
    // folder.
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
  }

  void laterCopyHandsOverItsFileNameAndQuits_data() {
    QTest::addColumn<QString>("fileName");
    QTest::newRow("no file name") << QString();
    QTest::newRow("file name") << QStringLiteral("keyboard.hex");
  }
  void laterCopyHandsOverItsFileNameAndQuits() {
    QFETCH(QString, fileName);
    RecordingApp first;
    QVERIFY(first.InitSingleInstance(kName, {}));
    RecordingApp later;
    QVERIFY(!later.InitSingleInstance(kName, fileName));
    // The hand-over arrives asynchronously, so this polls the event loop. In the "no file name"
    // row the list must hold one empty string, so even an empty name counts as a hand-over.
    QTRY_COMPARE(first.handOvers, QStringList{fileName});
  }

  void firstCopyRestoresItsMinimisedWindow() {
    RecordingApp first;
    QVERIFY(first.InitSingleInstance(kName, {}));
    QWidget window;
    first.SetMainWindow(&window);
    window.showMinimized();
    // The window manager may minimise later than the call returns, so this waits for a known
    // minimised state before the later copy starts.
    QTRY_VERIFY(window.isMinimized());
    RecordingApp later;
    QVERIFY(!later.InitSingleInstance(kName, {}));
    QTRY_VERIFY(!window.isMinimized());
    QVERIFY(window.isVisible());
  }

  void firstCopyShowsItsHiddenWindow() {
    RecordingApp first;
    QVERIFY(first.InitSingleInstance(kName, {}));
    QWidget window;
    first.SetMainWindow(&window);
    RecordingApp later;
    QVERIFY(!later.InitSingleInstance(kName, {}));
    QTRY_VERIFY(window.isVisible());
  }

  void openBoxComesToTheFront() {
    RecordingApp first;
    QVERIFY(first.InitSingleInstance(kName, {}));
    QWidget window;
    first.SetMainWindow(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QMessageBox box(QMessageBox::Critical, QStringLiteral("ordwell"),
                    QStringLiteral("Whether exit?"),
                    QMessageBox::Yes | QMessageBox::No, &window);
    box.open();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // The main window is made active, not the box, so the test can show that the hand-over moves
    // activation to the open box.
    window.activateWindow();
    RecordingApp later;
    QVERIFY(!later.InitSingleInstance(kName, {}));
    QTRY_COMPARE(first.handOvers.size(), 1);
    QTRY_COMPARE(QApplication::activeWindow(), &box);
  }

  void windowlessFirstCopyOnlyConsumesTheRequest() {
    RecordingApp first;
    QVERIFY(first.InitSingleInstance(kName, {}));
    RecordingApp later;
    QVERIFY(!later.InitSingleInstance(kName, {}));
    QTRY_COMPARE(first.handOvers.size(), 1);
  }

  void newCopyRunsOnceTheFirstHasEnded() {
    {
      RecordingApp first;
      QVERIFY(first.InitSingleInstance(kName, {}));
    }
    RecordingApp next;
    QVERIFY(next.InitSingleInstance(kName, {}));
  }

  void emptyNameAlwaysRuns() {
    RecordingApp first;
    QVERIFY(first.InitSingleInstance(kName, {}));
    RecordingApp unnamed;
    // An empty name still returns true while another copy holds kName.
    QVERIFY(unnamed.InitSingleInstance({}, {}));
  }

 private:
  // The folder is removed when the test object is destroyed.
  QTemporaryDir runtime_;
};

QTEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
