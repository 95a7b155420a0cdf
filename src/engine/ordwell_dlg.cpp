/*
 * Builds and tears down the dialog object and passes its window traffic through DialogWindow.
 * Message boxes, stage text and the posted progress message all reach control kIdProgress or the
 * window this way, and the destructor joins the worker before members go away.
 */
#include "engine/ordwell_dlg.h"

#include "engine/progress_messages.h"

namespace ordwell {

COrdwellDlg::COrdwellDlg(Platform& platform, DialogWindow& window)
    : UpdateContext(platform.devices, platform.hid),
      platform_(platform),
      window_(window) {
  CommandBuffer.fill(0);
  ReplyBuffer.fill(0);
  // The event is manual-reset and starts unsignalled, so once set it stays set until someone
  // resets it; RunUpdate resets it at the start of each run.
  bootDeviceEvent = platform.clock.CreateEvent(/*manualReset=*/true,
                                               /*initiallySignalled=*/false);
}

COrdwellDlg::~COrdwellDlg() {
  // The worker uses this object to its last step; outlive it.
  running = 0;
  // Setting the event wakes a worker blocked in the boot-device wait, which then sees running at 0
  // and ends, so the join below need not sit out the minute.
  if (bootDeviceEvent) bootDeviceEvent->Set();
  WaitForWorker();
}

void COrdwellDlg::WaitForWorker() {
  // The join is skipped when the call comes from the worker itself, since a thread cannot join
  // itself.
  if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id())
    window_.JoinWorker(worker_);
}

int COrdwellDlg::ShowMessage(const std::string& text, uint32_t style) {
  return window_.MessageBox(text, style);
}

void COrdwellDlg::SetStageText(const std::string& text) {
  window_.SetControlText(kIdProgress, text);
}

void COrdwellDlg::OnMessage(uint32_t message, uintptr_t /*wParam*/,
                            intptr_t lParam) {
  // lParam carries the new bar position.
  if (message == WM_FLASH_PROGRESS) OnFlashProgress(lParam);
}

void COrdwellDlg::OnFlashProgress(intptr_t position) {
  window_.SendControlMessage(kIdProgress, PBM_SETPOS,
                             static_cast<uintptr_t>(position), 0);
}

}  // namespace ordwell
