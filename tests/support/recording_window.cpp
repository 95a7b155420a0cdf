/*
 * Stands in for the dialog window. Each call is recorded as a line of trace under one mutex, and
 * the latest state is kept: texts per control with their history, enabled flags, title, log and
 * end result. Posted messages, message boxes and timer firings are passed to handlers set through
 * Attach and OnMessageBox, and each handler runs after the lock is released so it can call back
 * into the window. Timers are Clock timers keyed by id, each tagged with a generation. A firing
 * whose generation no longer matches is dropped, and a timer that is still current after its
 * handler re-arms for another period. Accessors return copies taken under the lock.
 */
#include "support/recording_window.h"

#include <cstdio>

namespace ordwell {

namespace {
// Formats in lowercase without padding, for example 0x0402 as "0x402".
std::string Hex(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}
}  // namespace

RecordingWindow::RecordingWindow(Clock& clock) : clock_(clock) {}

// The timers are moved out under the lock. Because `timers` is declared before `lock`, the lock is
// released first and the Timer objects are destroyed afterwards, without mutex_ held.
RecordingWindow::~RecordingWindow() {
  std::map<int, std::unique_ptr<Timer>> timers;
  std::lock_guard lock(mutex_);
  timers.swap(timers_);
}

void RecordingWindow::Attach(MessageHandler onMessage, TimerHandler onTimer) {
  std::lock_guard lock(mutex_);
  onMessage_ = std::move(onMessage);
  onTimer_ = std::move(onTimer);
}

intptr_t RecordingWindow::SendControlMessage(int control, uint32_t message,
                                             uintptr_t wParam, intptr_t lParam) {
  std::lock_guard lock(mutex_);
  controlMessages_.push_back({control, message, wParam, lParam});
  Record("send " + std::to_string(control) + " " + Hex(message) + " " +
         std::to_string(wParam) + " " + std::to_string(lParam));
  return 0;
}

void RecordingWindow::PostDialogMessage(uint32_t message, uintptr_t wParam,
                                        intptr_t lParam) {
  MessageHandler handler;
  {
    std::lock_guard lock(mutex_);
    Record("post " + Hex(message) + " " + std::to_string(wParam) + " " +
           std::to_string(lParam));
    handler = onMessage_;
  }
  // The handler runs synchronously on the caller's thread after the lock is released, so it may
  // call other methods on this window.
  if (handler) handler(message, wParam, lParam);
}

// Runs the task at once on the caller's thread.
void RecordingWindow::RunOnDialogThread(std::function<void()> task) { task(); }

void RecordingWindow::SetControlText(int control, const std::string& text) {
  std::lock_guard lock(mutex_);
  // Keeps every text set on the control. ControlText returns the last one, and TextsOf returns the
  // whole history.
  texts_[control].push_back(text);
  Record("text " + std::to_string(control) + " " + text);
}

std::string RecordingWindow::GetControlText(int control) {
  return ControlText(control);
}

void RecordingWindow::EnableControl(int control, bool enable) {
  std::lock_guard lock(mutex_);
  enabled_[control] = enable;
  Record("enable " + std::to_string(control) + " " + (enable ? "1" : "0"));
}

void RecordingWindow::SetTitle(const std::string& title) {
  std::lock_guard lock(mutex_);
  title_ = title;
  Record("title " + title);
}

void RecordingWindow::LogAppended(const std::string& fragment) {
  std::lock_guard lock(mutex_);
  log_ += fragment;
  Record("log " + fragment);
}

void RecordingWindow::LogCleared() {
  std::lock_guard lock(mutex_);
  log_.clear();
  Record("clear log");
}

int RecordingWindow::MessageBox(const std::string& text, uint32_t style) {
  MessageBoxRecord box{text, style, 0};
  std::function<void(const MessageBoxRecord&)> action;
  {
    std::lock_guard lock(mutex_);
    if (!answers_.empty()) {
      box.answer = answers_.front();
      answers_.pop_front();
    } else {
      // Queued answers are used first, in order. After that, a box whose low four style bits are
      // kMbYesNo gets kIdYes, and every other style gets kIdOk.
      box.answer = (style & 0x0F) == kMbYesNo ? kIdYes : kIdOk;
    }
    boxes_.push_back(box);
    Record("box " + Hex(style) + " " + text);
    action = onBox_;
  }
  // The observer is called after the lock is released, with a copy of the record that already
  // holds the answer.
  if (action) action(box);
  return box.answer;
}

void RecordingWindow::SetTimer(int id, uint32_t ms) {
  // Declared before the lock, so any timer replaced under this id is destroyed only after mutex_
  // is released.
  std::unique_ptr<Timer> replaced;
  std::lock_guard lock(mutex_);
  Record("timer " + std::to_string(id) + " " + std::to_string(ms));
  replaced = std::move(timers_[id]);
  // A new generation makes any pending firing of the replaced timer drop itself in Fire.
  timerGenerations_[id] = nextGeneration_;
  ArmLocked(id, ms, nextGeneration_++);
}

void RecordingWindow::KillTimer(int id) {
  std::unique_ptr<Timer> killed;
  std::lock_guard lock(mutex_);
  Record("kill " + std::to_string(id));
  auto found = timers_.find(id);
  // Killing an id with no timer is still traced, but changes nothing.
  if (found == timers_.end()) return;
  killed = std::move(found->second);
  timers_.erase(found);
  // Erasing the generation also stops a firing already in progress from re-arming.
  timerGenerations_.erase(id);
}

void RecordingWindow::EndDialog(int result) {
  std::lock_guard lock(mutex_);
  endResult_ = result;
  Record("end " + std::to_string(result));
}

void RecordingWindow::QueueAnswer(int answer) {
  std::lock_guard lock(mutex_);
  answers_.push_back(answer);
}

void RecordingWindow::OnMessageBox(std::function<void(const MessageBoxRecord&)> action) {
  std::lock_guard lock(mutex_);
  onBox_ = std::move(action);
}

std::vector<std::string> RecordingWindow::Trace() const {
  std::lock_guard lock(mutex_);
  return trace_;
}

std::vector<ControlMessageRecord> RecordingWindow::ControlMessages() const {
  std::lock_guard lock(mutex_);
  return controlMessages_;
}

std::vector<MessageBoxRecord> RecordingWindow::MessageBoxes() const {
  std::lock_guard lock(mutex_);
  return boxes_;
}

std::vector<std::string> RecordingWindow::TextsOf(int control) const {
  std::lock_guard lock(mutex_);
  auto found = texts_.find(control);
  return found == texts_.end() ? std::vector<std::string>{} : found->second;
}

std::string RecordingWindow::ControlText(int control) const {
  std::lock_guard lock(mutex_);
  auto found = texts_.find(control);
  return found == texts_.end() || found->second.empty() ? std::string()
                                                        : found->second.back();
}

bool RecordingWindow::IsEnabled(int control) const {
  std::lock_guard lock(mutex_);
  auto found = enabled_.find(control);
  // A control that was never enabled or disabled counts as enabled.
  return found == enabled_.end() || found->second;
}

std::string RecordingWindow::Title() const {
  std::lock_guard lock(mutex_);
  return title_;
}

std::string RecordingWindow::Log() const {
  std::lock_guard lock(mutex_);
  return log_;
}

bool RecordingWindow::TimerArmed(int id) const {
  std::lock_guard lock(mutex_);
  return timers_.contains(id);
}

std::optional<int> RecordingWindow::EndResult() const {
  std::lock_guard lock(mutex_);
  return endResult_;
}

// Callers hold mutex_ when they call this.
void RecordingWindow::Record(std::string line) { trace_.push_back(std::move(line)); }

// Callers hold mutex_. The Timer is stored under the id and is replaced if one is already there.
void RecordingWindow::ArmLocked(int id, uint32_t ms, uint64_t generation) {
  timers_[id] = clock_.StartTimer(ms, [this, id, ms, generation] { Fire(id, ms, generation); });
}

void RecordingWindow::Fire(int id, uint32_t ms, uint64_t generation) {
  TimerHandler handler;
  {
    std::lock_guard lock(mutex_);
    auto current = timerGenerations_.find(id);
    // The timer was killed or set again since it was armed, so this firing belongs to an old timer
    // and is ignored.
    if (current == timerGenerations_.end() || current->second != generation) return;
    handler = onTimer_;
  }
  // Runs without the lock, because the handler may call KillTimer or SetTimer, which take mutex_.
  if (handler) handler(id);
  std::unique_ptr<Timer> fired;
  std::lock_guard lock(mutex_);
  // Still set (not killed or re-set by the handler): it fires again.
  auto current = timerGenerations_.find(id);
  if (current == timerGenerations_.end() || current->second != generation) return;
  // The Timer that just fired is moved into `fired` and destroyed after the lock is released. The
  // timer is then armed again with the same generation, which gives a firing every `ms`: for
  // example at 60000, 120000 and so on.
  fired = std::move(timers_[id]);
  ArmLocked(id, ms, generation);
}

}  // namespace ordwell
