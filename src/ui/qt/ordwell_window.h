#pragma once
// The main dialog on screen: its controls laid out from the dialog template
// in dialog units, hosting one COrdwellDlg that drives it through a
// QtDialogWindow. Escape and Enter never close it; the close box is the Exit
// command; the context menu and F1 open the About box.
#include <memory>

#include <QDialog>
#include <QIcon>

#include "engine/ordwell_dlg.h"
#include "platform/platform.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace ordwell {

class QtDialogWindow;
class TextProgressWidget;

class OrdwellWindow : public QDialog {
 public:
  OrdwellWindow(Platform& platform, QIcon appIcon);
  ~OrdwellWindow() override;

  // The dialog's initialisation; false when it has closed itself.
  bool Initialise();
  void ShowAbout();

  COrdwellDlg& dlg() { return *dlg_; }
  TextProgressWidget& progress() { return *progress_; }
  QPushButton& updateButton() { return *update_; }
  QPushButton& stopButton() { return *stop_; }
  QPushButton& exitButton() { return *exit_; }
  QLabel& warning() { return *warning_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnExitCommand();

  Resources& resources_;
  QIcon appIcon_;
  QPushButton* update_;
  QPushButton* stop_;
  QPushButton* exit_;
  TextProgressWidget* progress_;
  QPlainTextEdit* log_;
  QLabel* warning_;
  std::unique_ptr<QtDialogWindow> window_;
  // Last, so it goes first: its end waits for the worker, which may still
  // need the window.
  std::unique_ptr<COrdwellDlg> dlg_;
};

}  // namespace ordwell
