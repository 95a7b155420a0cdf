/*
 * Runs an update across two threads. StartUpdate, on the dialog thread, records the start count,
 * puts the progress control into marquee mode, disables Update and runs phase 1 before starting
 * the worker. RunUpdate then installs the filter driver, hands the keyboard off to boot mode,
 * waits for the boot device and flashes it. The atomic running is the shared stop flag: StopUpdate
 * clears it and sets bootDeviceEvent, and each phase checks it. Every path ends through EndRun or
 * the success branch, and both enable Update again.
 */
#include <cstdio>

#include "driver/system_probes.h"
#include "engine/ordwell_dlg.h"
#include "engine/progress_messages.h"

namespace ordwell {

namespace {

constexpr int kWaitTimerId = 0;
constexpr uint32_t kBootDeviceWaitMs = 60000;
constexpr uint32_t kBootDevicePollMs = 4000;
constexpr uint32_t kMarqueeStepMs = 30;
constexpr uint16_t kFullOutputReport = 64;

}  // namespace

// Update button, on the dialog thread: phase 1, then the worker.
void COrdwellDlg::StartUpdate() {
  // The worker of the last run has made its last request; let it go.
  WaitForWorker();
  Clock& clock = platform_.clock;

  /* start of the total time */
  perfCounterAvailable = clock.QueryPerformanceFrequency(perfFrequency) ? 1 : 0;
  // The counter is read only when a frequency exists; ReportElapsed reports nothing unless both
  // flags are 1.
  if (perfCounterAvailable == 1)
    startCountValid = clock.QueryPerformanceCounter(startCount) ? 1 : 0;

  /* progress control */
  window_.SendControlMessage(kIdProgress, PBM_SETPOS, 0, 0);
  // The low word of lParam is the minimum and the high word is the maximum, so 100 << 16 sets the
  // range 0 to 100.
  window_.SendControlMessage(kIdProgress, PBM_SETRANGE, 0, 100 << 16);
  // wParam 1 turns the marquee on, and lParam sets 30 ms between animation steps.
  window_.SendControlMessage(kIdProgress, PBM_SETMARQUEE, 1, kMarqueeStepMs);
  SetStageText("Updating...(1/4)");
  ClearLog();
  window_.EnableControl(kIdUpdate, false);

  // On failure ExtractPayload has already called EndRun, so Update is enabled again and no worker
  // starts.
  if (!ExtractPayload()) return;

  /* worker */
  worker_ = std::thread(UpdateThreadProc, this);
  clock.RaiseThreadPriority();
}

unsigned COrdwellDlg::UpdateThreadProc(COrdwellDlg* dialog) {
  dialog->platform_.clock.RaiseThreadPriority();
  dialog->RunUpdate();
  return 0;
}

// Phases 2 to 4 on the worker thread.
void COrdwellDlg::RunUpdate() {
  // The event is reset before the run starts so that a signal left from an earlier stop or arrival
  // cannot end this run's wait at once.
  bootDeviceEvent->Reset();
  installErrorCode = 0;
  serviceErrorCode = 0;
  handOffError = 0;
  running = 1;
  waitTimedOut = 0;

  /* filter driver */
  if (InstallFilterDriver()) {
    AppendLog("过滤驱动安装完成", 1, 1);
  } else if (running == 0) {
    AppendLog("用户停止于->安装过滤驱动", 1, 1);
    return EndRun("Stop->(1)", "");
  } else if (installErrorCode != 0) {
    AppendLog("过滤驱动安装失败", 1, 1);
    ReportInstallError(installErrorCode);
    return EndRun("Error->(1/4)", "");
  } else {
    // A false result with running still 1 and no install error code lets the run go on to the
    // hand-off.
    AppendLog("未找到指定键盘设备，执行下去", 1, 1);
  }

  /* hand-off */
  SetStageText("Updating...(2/4)");
  AppendLog("寻找过滤驱动自定义设备", 1, 1);
  FindKeyboard();
  const int handedOff = EnterBootMode();
  platform_.usb.Release();
  if (handedOff) {
    SetStageText("Updating...(3/4)");
    const bool found = IsWindows8OrLater(platform_.probes)
                           ? WaitForBootDeviceEvent()
                           : PollForBootDevice();
    // When this is false, the wait has already ended the run through EndRun.
    if (!found) return;
  } else if (handOffError == 1) {
    AppendLog("没有找到过滤驱动设备执行到更新键盘代码中", 1, 1);
  } else {
    return EndRun("Error->(2/4)", "");
  }

  FlashBootDevice();
}

// Windows 8 and later: the device-change handler signals the arrival.
bool COrdwellDlg::WaitForBootDeviceEvent() {
  AppendLog("win8或以上的系统", 1, 1);
  AppendLog("等待自定义设备...(等待一分钟)", 1, 1);
  const auto stoppedBeforeArrival = [this] {
    AppendLog("用户停止于->无限等待自定义设备1", 1, 1);
    EndRun("Stop->(3)", "");
    return false;
  };
  if (running == 0) return stoppedBeforeArrival();
  // The event is set both by an arrival and by StopUpdate, so running decides which of the two it
  // was.
  if (bootDeviceEvent->Wait(kBootDeviceWaitMs)) {
    bootDeviceEvent->Reset();
    if (running == 1) return true;
    AppendLog("用户停止于->无限等待自定义设备2", 1, 1);
    EndRun("Stop->(3)", "");
    return false;
  }
  // A stop seen after the wait ran out counts as a stop, not as a timeout.
  if (running == 0) return stoppedBeforeArrival();
  bootDeviceEvent->Reset();
  AppendLog("无限等待自定义设备,超时", 0, 1);
  EndRun("Error->(3/4)",
         "Timeout, the Custom driver device was not found !\n (Error code "
         "SCD:1)");
  return false;
}

// Before Windows 8: look every few seconds until timer 0 fires.
bool COrdwellDlg::PollForBootDevice() {
  AppendLog("win7或以下的系统", 1, 1);
  AppendLog("等待自定义设备...(等待一分钟)", 1, 1);
  window_.SetTimer(kWaitTimerId, kBootDeviceWaitMs);
  waitTimedOut = 0;
  bool present = IsBootDevicePresent() != 0;
  for (;;) {
    // Presence is tested before timeout and timeout before stop. With 4000 ms between polls, about
    // 15 polls fit in the 60-second timer.
    if (present) {
      if (running == 1) return true;
      AppendLog("用户停止于->无限等待自定义设备2", 1, 1);
      EndRun("Stop->(3)", "");
      return false;
    }
    // This field is cleared just after the timer is armed, so only this run's timer can set it to
    // 1.
    if (waitTimedOut == 1) {
      AppendLog("等待自定义设备超时", 1, 1);
      EndRun("Error->(3/4)",
             "Timeout, the Custom driver device was not found !\n (Error code "
             "SCD:2)");
      return false;
    }
    if (running == 0) {
      AppendLog("用户停止于->等待自定义设备", 1, 1);
      EndRun("Stop->(3)", "");
      return false;
    }
    platform_.clock.Sleep(kBootDevicePollMs);
    present = IsBootDevicePresent() != 0;
  }
}

void COrdwellDlg::FlashBootDevice() {
  SetStageText("Updating: ");
  AppendLog("开始更新...", 1, 1);
  int flashed = 0;
  if (!port.Open()) {
    AppendLog("更新: 找不到自定义设备", 0, 1);
    ShowMessage("Can not find the custom device !\n (Error code SCD:3)",
                kMbIconError);
  } else if (port.m_outputReportLength == kFullOutputReport) {
    flashed = FlashAllSpeed();
  } else {
    flashed = FlashShortReport();
  }

  if (flashed) {
    AppendLog("更新键盘程序完成", 1, 1);
    platform_.devices.ReenumerateDeviceTree();
    // Success uses ResetProgress rather than EndRun so that its box carries the user icon rather
    // than the error icon; Update is enabled separately below.
    ResetProgress("Finish");
    ReportElapsed();
    ShowMessage("The update is complete !", kMbUserIcon);
    window_.EnableControl(kIdUpdate, true);
    return;
  }

  /* failure tail */
  if (port.m_device) port.Close();
  // If running is still 1, the flash failed on its own; 0 means Stop was pressed while flashing.
  if (running == 1) return EndRun("Error->(4/4)", "");
  AppendLog("用户停止于->更新自定义设备", 1, 1);
  EndRun("Stop->(4)", "");
}

// Stop button, on the dialog thread. The worker notices at its next check.
void COrdwellDlg::StopUpdate() {
  running = 0;
  // The event wakes an event wait at once, but the polling loop sees running only at its next
  // pass, up to 4 s later.
  bootDeviceEvent->Set();
  AppendLog("用按下停止按钮", 1, 1);
}

void COrdwellDlg::ReportElapsed() {
  if (perfCounterAvailable != 1 || startCountValid != 1) return;
  if (!platform_.clock.QueryPerformanceCounter(endCount)) return;
  // These checks keep the division below off zero and off bad counts. For example, start 1000000,
  // end 13000000 and frequency 10000000 log 1.2 s.
  if (startCount <= 0 || endCount <= 0 || perfFrequency <= 0) return;
  const double seconds = static_cast<double>(endCount - startCount) /
                         static_cast<double>(perfFrequency);
  char text[64];
  std::snprintf(text, sizeof text, "总耗时:%.1f秒", seconds);
  AppendLog(text, 1, 1);
}

void COrdwellDlg::ResetProgress(const std::string& stageText) {
  SetStageText(stageText);
  window_.SendControlMessage(kIdProgress, PBM_SETMARQUEE, 0, 0);
  window_.SendControlMessage(kIdProgress, PBM_SETPOS, 0, 0);
  running = 0;
}

void COrdwellDlg::EndRun(const std::string& stageText,
                         const std::string& boxText) {
  ResetProgress(stageText);
  // An empty boxText shows no box; stop ends and ends whose error was already reported pass it.
  if (!boxText.empty()) ShowMessage(boxText, kMbIconError);
  window_.EnableControl(kIdUpdate, true);
}

}  // namespace ordwell
