#include <cstdio>

#include "engine/ordwell_dlg.h"

namespace ordwell {

// Both threads log; the lock makes each append land whole. The window is told
// under the lock so fragments reach it in order; it only queues them.
void COrdwellDlg::AppendLog(std::string text, int timeStamp, int newline) {
  if (timeStamp == 1) {
    const LocalTime now = platform_.clock.Now();
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, " (%02d:%02d:%02d)", now.hour,
                  now.minute, now.second);
    text += stamp;
  }
  if (newline == 1) text += "\r\n";
  std::lock_guard lock(logMutex_);
  logText_ += text;
  window_.LogAppended(text);
}

void COrdwellDlg::ClearLog() {
  std::lock_guard lock(logMutex_);
  logText_.clear();
  window_.LogCleared();
}

std::string COrdwellDlg::LogText() const {
  std::lock_guard lock(logMutex_);
  return logText_;
}

}  // namespace ordwell
