#pragma once
// The main dialog's window on a terminal: the progress control as a bar
// (redrawn in place on a terminal, one line per change of its text
// otherwise), message boxes as printed text, the log to a file and/or
// stderr. Everything of the window lives on the dialog thread of a
// DialogQueue; other threads reach it through Send.
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "app/progress_control.h"
#include "cli/dialog_queue.h"
#include "engine/ordwell_dlg.h"
#include "platform/clock.h"
#include "platform/dialog_window.h"

namespace ordwell {

struct TerminalOutput {
  bool inPlace = false;           // stdout is a terminal
  std::FILE* logFile = nullptr;   // the log as the dialog keeps it
  bool verbose = false;           // the log on stderr too
};

class TerminalWindow final : public DialogWindow, private ProgressControlHost {
 public:
  TerminalWindow(DialogQueue& queue, Clock& clock, TerminalOutput output);
  ~TerminalWindow() override;

  // The dialog that gets the posted messages and timer events.
  void Attach(COrdwellDlg& dialog) { dialog_ = &dialog; }
  // Whether the Update button is enabled: false from the start of a run to
  // its end.
  bool UpdateEnabled() const { return updateEnabled_; }
  const std::string& StageText() const { return stageText_; }
  // On the dialog thread between tasks: moves the marquee along.
  void OnIdle();
  // Leaves the bar's line behind before the program ends.
  void Finish();

  // DialogWindow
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
  // ProgressControlHost
  void Redraw() override;
  void StartTimer(int id, uint32_t intervalMs) override;
  void StopTimer(int id) override;
  Colour SystemColour(int index) override;

  // Shows the control: in place, or as a line when its text changed.
  void Draw(bool stageChanged);
  // Writes a line to stream, keeping an in-place bar below it.
  void PrintLine(std::FILE* stream, const std::string& text);
  void DrawBarLocked();

  DialogQueue& queue_;
  Clock& clock_;
  const TerminalOutput output_;
  COrdwellDlg* dialog_ = nullptr;

  // Dialog thread only.
  CTextProgressCtrl progress_;
  std::string stageText_;
  bool updateEnabled_ = true;
  std::map<int, std::unique_ptr<Timer>> timers_;
  std::map<int, uint64_t> timerArmings_;
  uint64_t armings_ = 0;
  std::chrono::milliseconds marqueeInterval_{0};
  std::chrono::steady_clock::time_point nextMarqueeStep_;

  // Any thread, under outputMutex_.
  std::mutex outputMutex_;
  std::string bar_;            // what the bar line shows
  std::string printedText_;    // the last text printed, when not in place
  std::string verboseLine_;    // log text waiting for its line end
};

}  // namespace ordwell
