#include "engine/ordwell_dlg.h"

namespace ordwell {

// Exit button and close box, on the dialog thread. A run in progress asks
// first; the dialog then waits for its worker, which uses the dialog's state
// to its last step.
bool COrdwellDlg::OnExit() {
  if (running == 1) {
    if (ShowMessage("Whether exit?", kMbYesNo) != kIdYes) return false;
    running = 0;
    // A worker waiting for the boot device would otherwise sit out its
    // minute before it noticed.
    bootDeviceEvent->Set();
  }
  WaitForWorker();
  hidNotification_.reset();
  usbNotification_.reset();
  window_.EndDialog(kIdCancel);
  return true;
}

}  // namespace ordwell
