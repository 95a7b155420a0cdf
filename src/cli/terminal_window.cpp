#include "cli/terminal_window.h"

#include "cli/terminal_bar.h"

namespace ordwell {

namespace {

constexpr char kEraseLine[] = "\r\x1b[K";

}  // namespace

TerminalWindow::TerminalWindow(DialogQueue& queue, Clock& clock,
                               TerminalOutput output)
    : queue_(queue), clock_(clock), output_(output), progress_(*this) {}

TerminalWindow::~TerminalWindow() = default;

intptr_t TerminalWindow::SendControlMessage(int control, uint32_t message,
                                            uintptr_t wParam, intptr_t lParam) {
  intptr_t result = 0;
  queue_.Send([&] {
    if (control == kIdProgress)
      result = progress_.HandleMessage(message, wParam, lParam);
  });
  return result;
}

void TerminalWindow::PostDialogMessage(uint32_t message, uintptr_t wParam,
                                       intptr_t lParam) {
  // The posted messages are the flash steps, one per exchange: the bar shows
  // them at its own pace rather than stopping the worker for each.
  queue_.Defer([this, message, wParam, lParam] {
    dialog_->OnMessage(message, wParam, lParam);
  });
}

// Device events: the notifying thread waits until the dialog has handled
// the event, as the system waits for a sent device message. A boot device's
// arrival has then signalled its event before simulated time moves on.
void TerminalWindow::RunOnDialogThread(std::function<void()> task) {
  queue_.Send(task);
}

void TerminalWindow::SetControlText(int control, const std::string& text) {
  queue_.Send([&] {
    if (control != kIdProgress) return;
    stageText_ = text;
    Draw(/*stageChanged=*/true);
  });
}

std::string TerminalWindow::GetControlText(int control) {
  std::string text;
  queue_.Send([&] {
    if (control == kIdProgress) text = stageText_;
  });
  return text;
}

void TerminalWindow::EnableControl(int control, bool enable) {
  queue_.Send([&] {
    if (control == kIdUpdate) updateEnabled_ = enable;
  });
}

void TerminalWindow::SetTitle(const std::string& title) {
  PrintLine(stdout, title);
}

void TerminalWindow::LogAppended(const std::string& fragment) {
  std::lock_guard lock(outputMutex_);
  if (output_.logFile) {
    std::fwrite(fragment.data(), 1, fragment.size(), output_.logFile);
    std::fflush(output_.logFile);
  }
  if (!output_.verbose) return;
  verboseLine_ += fragment;
  for (size_t end; (end = verboseLine_.find("\r\n")) != std::string::npos;) {
    const std::string line = verboseLine_.substr(0, end);
    verboseLine_.erase(0, end + 2);
    if (output_.inPlace) std::fputs(kEraseLine, stdout);
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    DrawBarLocked();
  }
}

void TerminalWindow::LogCleared() {
  std::lock_guard lock(outputMutex_);
  verboseLine_.clear();
}

int TerminalWindow::MessageBox(const std::string& text, uint32_t style) {
  const bool problem = (style & (kMbIconError | kMbIconWarning)) != 0;
  queue_.Send([&] { PrintLine(problem ? stderr : stdout, text); });
  return kIdOk;
}

void TerminalWindow::SetTimer(int id, uint32_t ms) {
  queue_.Send([&] {
    // A timer that fired before it was re-armed or killed must not count.
    const uint64_t arming = ++armings_;
    timerArmings_[id] = arming;
    timers_[id] = clock_.StartTimer(ms, [this, id, arming] {
      queue_.Post([this, id, arming] {
        const auto it = timerArmings_.find(id);
        if (it != timerArmings_.end() && it->second == arming)
          dialog_->OnTimer(id);
      });
    });
  });
}

void TerminalWindow::KillTimer(int id) {
  queue_.Send([&] {
    timers_.erase(id);
    timerArmings_.erase(id);
  });
}

void TerminalWindow::EndDialog(int /*result*/) {}

void TerminalWindow::JoinWorker(std::thread& worker) { queue_.Join(worker); }

void TerminalWindow::OnIdle() {
  if (!output_.inPlace || marqueeInterval_.count() == 0) return;
  const auto now = std::chrono::steady_clock::now();
  while (marqueeInterval_.count() != 0 && nextMarqueeStep_ <= now) {
    progress_.HandleMessage(WM_TIMER, kMarqueeTimerId, 0);
    nextMarqueeStep_ += marqueeInterval_;
  }
}

void TerminalWindow::Finish() {
  std::lock_guard lock(outputMutex_);
  if (output_.inPlace && !bar_.empty()) std::fputs("\n", stdout);
  bar_.clear();
  std::fflush(stdout);
}

void TerminalWindow::Redraw() { Draw(/*stageChanged=*/false); }

void TerminalWindow::Draw(bool stageChanged) {
  std::lock_guard lock(outputMutex_);
  if (output_.inPlace) {
    bar_ = RenderTerminalBar(progress_, stageText_, kTerminalBarWidth);
    DrawBarLocked();
    return;
  }
  // Before the first stage text there is nothing to report.
  if (stageText_.empty() || !progress_.Paintable()) return;
  // A new stage is reported by itself: the percentage it would show with
  // is the last stage's, until the bar is set up again.
  const std::string text =
      stageChanged ? stageText_ : progress_.DrawnText(stageText_);
  if (text == printedText_) return;
  printedText_ = text;
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
}

void TerminalWindow::StartTimer(int /*id*/, uint32_t intervalMs) {
  marqueeInterval_ = std::chrono::milliseconds(intervalMs);
  nextMarqueeStep_ = std::chrono::steady_clock::now() + marqueeInterval_;
}

void TerminalWindow::StopTimer(int /*id*/) {
  marqueeInterval_ = std::chrono::milliseconds(0);
}

// A terminal has no system colours; the bar is drawn in reverse video.
Colour TerminalWindow::SystemColour(int /*index*/) { return 0; }

void TerminalWindow::PrintLine(std::FILE* stream, const std::string& text) {
  std::lock_guard lock(outputMutex_);
  if (output_.inPlace) std::fputs(kEraseLine, stdout);
  std::fflush(stdout);
  std::fprintf(stream, "%s\n", text.c_str());
  std::fflush(stream);
  DrawBarLocked();
}

void TerminalWindow::DrawBarLocked() {
  if (!output_.inPlace || bar_.empty()) return;
  std::fputs(kEraseLine, stdout);
  std::fputs(bar_.c_str(), stdout);
  std::fflush(stdout);
}

}  // namespace ordwell
