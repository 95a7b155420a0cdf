/*
 * Carries COrdwellDlg's window calls onto Qt widgets. Each call is wrapped in a lambda and run
 * through calls_, either by Send, which waits for the GUI thread to run it and so can return a
 * result, or by Post, which queues it and returns at once. Controls are looked up by id in the map
 * given at construction, and text access is chosen by widget kind. Dialog messages and timer
 * expiries come back to COrdwellDlg through the handlers; any that arrive before SetHandlers are
 * dropped.
 */
#include "ui/qt/qt_dialog_window.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>

#include "ui/qt/text_progress_widget.h"

namespace ordwell {

namespace {

// The low nibble of a message-box style picks its buttons and the next nibble picks its icon.
constexpr uint32_t kMbTypeMask = 0x0F;
constexpr uint32_t kMbIconMask = 0xF0;
constexpr uint32_t kMbIconQuestion = 0x20;
constexpr uint32_t kMbIconInformation = 0x40;

}  // namespace

QString ApplicationName() {
  return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QtDialogWindow::QtDialogWindow(QDialog& dialog,
                               std::map<int, QWidget*> controls,
                               TextProgressWidget& progress,
                               QPlainTextEdit& log, QIcon appIcon)
    : dialog_(dialog),
      controls_(std::move(controls)),
      progress_(progress),
      log_(log),
      appIcon_(std::move(appIcon)) {}

QWidget* QtDialogWindow::Control(int id) const {
  const auto control = controls_.find(id);
  return control == controls_.end() ? nullptr : control->second;
}

intptr_t QtDialogWindow::SendControlMessage(int control, uint32_t message,
                                            uintptr_t wParam,
                                            intptr_t lParam) {
  // Only the progress bar answers control messages; any other id gets 0 without a trip to the GUI
  // thread.
  if (control != kIdProgress) return 0;
  intptr_t result = 0;
  // Capturing result by reference works because Send does not return until the lambda has run.
  calls_.Send([&] { result = progress_.SendMessage(message, wParam, lParam); });
  return result;
}

void QtDialogWindow::PostDialogMessage(uint32_t message, uintptr_t wParam,
                                       intptr_t lParam) {
  // Post returns before the lambda runs, so the message and its arguments are captured by value.
  calls_.Post([this, message, wParam, lParam] {
    if (handlers_.onMessage) handlers_.onMessage(message, wParam, lParam);
  });
}

void QtDialogWindow::RunOnDialogThread(std::function<void()> task) {
  calls_.Post(std::move(task));
}

void QtDialogWindow::SetControlText(int control, const std::string& text) {
  // An unknown id, or a widget of none of these kinds, is left unchanged.
  calls_.Send([&] {
    const QString value = QString::fromStdString(text);
    QWidget* widget = Control(control);
    if (widget == &progress_) {
      progress_.SetWindowText(value);
    } else if (widget == &log_) {
      log_.setPlainText(value);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      button->setText(value);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
      label->setText(value);
    }
  });
}

std::string QtDialogWindow::GetControlText(int control) {
  std::string text;
  // An unknown id, or a widget of none of these kinds, yields an empty string.
  calls_.Send([&] {
    QWidget* widget = Control(control);
    if (widget == &progress_) {
      text = progress_.WindowText().toStdString();
    } else if (widget == &log_) {
      text = log_.toPlainText().toStdString();
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      text = button->text().toStdString();
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
      text = label->text().toStdString();
    }
  });
  return text;
}

void QtDialogWindow::EnableControl(int control, bool enable) {
  calls_.Send([&] {
    if (QWidget* widget = Control(control)) widget->setEnabled(enable);
  });
}

void QtDialogWindow::SetTitle(const std::string& title) {
  calls_.Send([&] { dialog_.setWindowTitle(QString::fromStdString(title)); });
}

void QtDialogWindow::LogAppended(const std::string& fragment) {
  // The fragment is converted on the caller's thread and captured by value, because Post does not
  // wait.
  calls_.Post([this, text = QString::fromStdString(fragment)] {
    // Moving the cursor to the end first adds the fragment after all earlier text rather than at
    // wherever the cursor was.
    log_.moveCursor(QTextCursor::End);
    log_.insertPlainText(text);
    log_.ensureCursorVisible();
  });
}

void QtDialogWindow::LogCleared() {
  calls_.Post([this] { log_.clear(); });
}

int QtDialogWindow::MessageBox(const std::string& text, uint32_t style) {
  int answer = kIdOk;
  calls_.Send(
      [&] { answer = ShowMessageBox(QString::fromStdString(text), style); });
  return answer;
}

int QtDialogWindow::ShowMessageBox(const QString& text, uint32_t style) {
  QMessageBox box(&dialog_);
  box.setWindowTitle(ApplicationName());
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
  // The icon nibble is matched exactly; a value with no case shows no icon.
  switch (style & kMbIconMask) {
    case kMbIconError: box.setIcon(QMessageBox::Critical); break;
    case kMbIconQuestion: box.setIcon(QMessageBox::Question); break;
    case kMbIconWarning: box.setIcon(QMessageBox::Warning); break;
    case kMbIconInformation: box.setIcon(QMessageBox::Information); break;
    case kMbUserIcon: box.setIconPixmap(appIcon_.pixmap(32, 32)); break;
    default: break;
  }
  // Yes/No is the only button set offered; any other type nibble gets a single OK and returns
  // kIdOk however the box is closed.
  if ((style & kMbTypeMask) == kMbYesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    return box.exec() == QMessageBox::Yes ? kIdYes : kIdNo;
  }
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
  return kIdOk;
}

void QtDialogWindow::SetTimer(int id, uint32_t ms) {
  calls_.Send([&] {
    // operator[] makes an empty slot for a new id. The QTimer and its connection are made once per
    // id and then reused, so setting a running timer again restarts it with the new interval
    // instead of adding a second one.
    auto& timer = timers_[id];
    if (!timer) {
      timer = std::make_unique<QTimer>();
      QObject::connect(timer.get(), &QTimer::timeout, [this, id] {
        if (handlers_.onTimer) handlers_.onTimer(id);
      });
    }
    timer->start(static_cast<int>(ms));
  });
}

void QtDialogWindow::KillTimer(int id) {
  calls_.Send([&] {
    const auto timer = timers_.find(id);
    // Killing an unknown id does nothing; a killed timer stays in the map and can be started
    // again.
    if (timer != timers_.end()) timer->second->stop();
  });
}

void QtDialogWindow::EndDialog(int result) {
  calls_.Send([&] { dialog_.done(result); });
}

void QtDialogWindow::JoinWorker(std::thread& worker) {
  // A worker blocked in Send needs the GUI thread to go on, so on that thread the join is left to
  // calls_; any other thread joins directly.
  if (calls_.OnGuiThread())
    calls_.Join(worker);
  else
    worker.join();
}

}  // namespace ordwell
