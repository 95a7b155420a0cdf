/*
 * Holds the steps that both flash routines share: setting up the progress bar, posting each step's
 * position, and reporting a failure. A failure is written to the log and shown in an error box,
 * and the 0 that the routine passes up is returned.
 */
#include "device/flash_commands.h"

#include "engine/ordwell_dlg.h"
#include "engine/progress_messages.h"

namespace ordwell {

void PrepareFlashBar(COrdwellDlg& dialog, int maximum) {
  DialogWindow& window = dialog.window();
  window.SendControlMessage(kIdProgress, PBM_SETMARQUEE, 0, 0);
  window.SendControlMessage(kIdProgress, PBM_SETPOS, 0, 0);
  // Leaving the marquee turned the percentage off.
  window.SendControlMessage(kIdProgress, TPC_SETSHOWPERCENT, 1, 0);
  // PBM_SETRANGE packs the range into lParam, with the minimum in the low word and the maximum in
  // the high word, so a maximum of 285 is sent as 0 | (285 << 16).
  window.SendControlMessage(kIdProgress, PBM_SETRANGE, 0,
                            static_cast<intptr_t>(maximum) << 16);
}

void PostFlashStep(COrdwellDlg& dialog, int step) {
  dialog.window().PostDialogMessage(WM_FLASH_PROGRESS, 0, step);
}

int FlashFailure(COrdwellDlg& dialog, const std::string& logLine,
                 const std::string& boxText) {
  dialog.AppendLog(logLine, 0, 1);
  dialog.ShowMessage(boxText, kMbOk | kMbIconError);
  return 0;
}

int CompleteCommandFailure(COrdwellDlg& dialog) {
  return FlashFailure(dialog, "发送完成指令失败",
                      "Send complete command failed !\n (Error code SCD:15)");
}

}  // namespace ordwell
