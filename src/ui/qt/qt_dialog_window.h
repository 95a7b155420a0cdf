#pragma once
// COrdwellDlg's window on Qt. Calls from the GUI thread act at once; calls
// from the worker are carried onto the GUI thread, waiting for the result
// ("send") or not ("post"), the way the window system serves a worker that
// talks to a dialog.
#include <functional>
#include <map>
#include <memory>

#include <QDialog>
#include <QIcon>
#include <QTimer>

#include "platform/dialog_window.h"
#include "ui/qt/gui_thread_calls.h"

class QPlainTextEdit;

namespace ordwell {

class TextProgressWidget;

class QtDialogWindow final : public DialogWindow {
 public:
  // The dialog's own messages and timers, handed to COrdwellDlg on the GUI
  // thread.
  struct Handlers {
    std::function<void(uint32_t message, uintptr_t wParam, intptr_t lParam)>
        onMessage;
    std::function<void(int id)> onTimer;
  };

  // controls maps ids to the dialog's widgets; progress and log are the
  // widgets of controls 1003 and 1004. appIcon stands in message boxes that
  // ask for the user icon.
  QtDialogWindow(QDialog& dialog, std::map<int, QWidget*> controls,
                 TextProgressWidget& progress, QPlainTextEdit& log,
                 QIcon appIcon);
  void SetHandlers(Handlers handlers) { handlers_ = std::move(handlers); }

  intptr_t SendControlMessage(int control, uint32_t message, uintptr_t wParam,
                              intptr_t lParam) override;
  void PostDialogMessage(uint32_t message, uintptr_t wParam,
                         intptr_t lParam) override;
  void RunOnDialogThread(std::function<void()> task) override;
  void SetControlText(int control, const std::string& text) override;
  std::string GetControlText(int control) override;
  void EnableControl(int control, bool enable) override;
  void SetTitle(const std::string& title) override;
  void LogAppended(const std::string& fragment) override;
  void LogCleared() override;
  int MessageBox(const std::string& text, uint32_t style) override;
  void SetTimer(int id, uint32_t ms) override;
  void KillTimer(int id) override;
  void EndDialog(int result) override;
  void JoinWorker(std::thread& worker) override;

 private:
  QWidget* Control(int id) const;
  int ShowMessageBox(const QString& text, uint32_t style);

  QDialog& dialog_;
  std::map<int, QWidget*> controls_;
  TextProgressWidget& progress_;
  QPlainTextEdit& log_;
  QIcon appIcon_;
  Handlers handlers_;
  std::map<int, std::unique_ptr<QTimer>> timers_;
  GuiThreadCalls calls_;
};

// The caption of the program's message boxes: the executable's file name
// without its extension.
QString ApplicationName();

}  // namespace ordwell
