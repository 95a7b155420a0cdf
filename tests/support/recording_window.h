#pragma once
// A DialogWindow for tests: records every call in order, keeps the texts,
// enabled states and title, answers message boxes from a script, delivers
// posted messages and dialog-thread work at once on the calling thread, and
// runs timers on the machine's clock. Thread-safe.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/dialog_window.h"

namespace ordwell {

struct ControlMessageRecord {
  int control = 0;
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
  friend bool operator==(const ControlMessageRecord&,
                         const ControlMessageRecord&) = default;
};

struct MessageBoxRecord {
  std::string text;
  uint32_t style = 0;
  int answer = 0;
};

class RecordingWindow : public DialogWindow {
 public:
  using MessageHandler = std::function<void(uint32_t, uintptr_t, intptr_t)>;
  using TimerHandler = std::function<void(int)>;

  explicit RecordingWindow(Clock& clock);
  ~RecordingWindow() override;

  // Where posted messages and fired timers go (the dialog's OnMessage and
  // OnTimer).
  void Attach(MessageHandler onMessage, TimerHandler onTimer);

  intptr_t SendControlMessage(int control, uint32_t message, uintptr_t wParam,
                              intptr_t lParam) override;
  void PostDialogMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  void RunOnDialogThread(std::function<void()> task) override;
  void SetControlText(int control, const std::string& text) override;
  std::string GetControlText(int control) override;
  void EnableControl(int control, bool enable) override;
  void SetTitle(const std::string& title) override;
  void LogAppended(const std::string& fragment) override;
  void LogCleared() override;
  int MessageBox(const std::string& text, uint32_t style) override;
  // Like the system's, a timer fires every ms until it is killed.
  void SetTimer(int id, uint32_t ms) override;
  void KillTimer(int id) override;
  void EndDialog(int result) override;

  // --- script ---
  // The answer to the next message box not yet answered. Without one, a
  // Yes/No box is answered Yes and any other box OK.
  void QueueAnswer(int answer);
  // Runs action (on the showing thread) whenever a box is shown, before it
  // is answered.
  void OnMessageBox(std::function<void(const MessageBoxRecord&)> action);

  // --- record ---
  // Every call in order, one line each: "send 1003 0x402 0 0",
  // "post 0x46e 0 5", "text 1003 Updating...(1/4)", "enable 1000 0",
  // "title ...", "box 0x10 ...", "timer 0 60000", "kill 0", "end 2",
  // "log ...", "clear log".
  std::vector<std::string> Trace() const;
  std::vector<ControlMessageRecord> ControlMessages() const;
  std::vector<MessageBoxRecord> MessageBoxes() const;
  // Every text set on control, in order.
  std::vector<std::string> TextsOf(int control) const;
  std::string ControlText(int control) const;
  // Controls start enabled.
  bool IsEnabled(int control) const;
  std::string Title() const;
  // The log as the window shows it (since it was last emptied).
  std::string Log() const;
  bool TimerArmed(int id) const;
  // The result EndDialog was called with; nullopt while the dialog is open.
  std::optional<int> EndResult() const;

 private:
  void Record(std::string line);
  void ArmLocked(int id, uint32_t ms, uint64_t generation);
  void Fire(int id, uint32_t ms, uint64_t generation);

  Clock& clock_;
  mutable std::mutex mutex_;
  MessageHandler onMessage_;
  TimerHandler onTimer_;
  std::vector<std::string> trace_;
  std::vector<ControlMessageRecord> controlMessages_;
  std::vector<MessageBoxRecord> boxes_;
  std::deque<int> answers_;
  std::function<void(const MessageBoxRecord&)> onBox_;
  std::map<int, std::vector<std::string>> texts_;
  std::map<int, bool> enabled_;
  std::string title_;
  std::string log_;
  std::map<int, std::unique_ptr<Timer>> timers_;
  std::map<int, uint64_t> timerGenerations_;  // changes when a timer is re-set
  uint64_t nextGeneration_ = 1;
  std::optional<int> endResult_;
};

}  // namespace ordwell
