#pragma once
// The main dialog's state and operations, free of any toolkit. Each family of
// operations is defined in the folder of its subsystem, in a file named for
// it (device/flash_all_speed.cpp, driver/filter_installer.cpp, ...). The
// dialog reaches its window only through DialogWindow.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/update_context.h"
#include "platform/dialog_window.h"
#include "platform/platform.h"

namespace ordwell {

class COrdwellDlg : public UpdateContext {
 public:
  COrdwellDlg(Platform& platform, DialogWindow& window);
  ~COrdwellDlg();
  COrdwellDlg(const COrdwellDlg&) = delete;
  COrdwellDlg& operator=(const COrdwellDlg&) = delete;

  // --- dialog (app/dialog_*.cpp, engine/device_change.cpp) ---
  // Profile, title, administrator check, context, progress control and
  // notifications; false when the dialog has closed itself.
  bool OnInitDialog();
  void OnDeviceChange(uint32_t eventType, const std::string& interfaceName);
  void OnTimer(int id);
  // Exit button or close box; false when the operator chose to stay.
  bool OnExit();
  // The dialog's own posted messages (WM_FLASH_PROGRESS).
  void OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
  void OnFlashProgress(intptr_t position);

  // --- update run (engine/update_run.cpp) ---
  void StartUpdate();
  static unsigned UpdateThreadProc(COrdwellDlg* dialog);
  void RunUpdate();
  void StopUpdate();
  void ReportElapsed();
  // Blocks until the worker of the last run has returned.
  void WaitForWorker();

  // --- log (engine/append_log.cpp) ---
  void AppendLog(std::string text, int timeStamp, int newline);
  // Empties the log (each Update press).
  void ClearLog();
  std::string LogText() const;

  // --- profile and payload (engine/device_profile.cpp, engine/payload.cpp) ---
  bool ReadDeviceProfile();
  bool ExtractPayload();

  // --- device communication (device/) ---
  int FlashAllSpeed();
  int FlashShortReport();
  int FindKeyboard();
  int EnterBootMode();
  int IsBootDevicePresent();

  // --- driver installation (driver/) ---
  bool InstallFilterDriver();
  uint32_t AddService(const std::string& imagePath);
  void ReportAddServiceError(uint32_t code, const std::string& detail);
  void ReportInstallError(uint32_t code);
  void StopFilteredDevices();
  void StartFilteredDevices();
  void RestartFilteredDevices();

  // A message box owned by the dialog.
  int ShowMessage(const std::string& text, uint32_t style);
  // Sets the progress control's stage text.
  void SetStageText(const std::string& text);

  Platform& platform() { return platform_; }
  DialogWindow& window() { return window_; }

 private:
  // The common end of a run: stage text, marquee off, position 0, running 0,
  // the box (when boxText is not empty), Update enabled.
  void EndRun(const std::string& stageText, const std::string& boxText);
  // The first four steps of every end: stage text, marquee off, position 0,
  // running 0.
  void ResetProgress(const std::string& stageText);
  // Phase 3; true when phase 4 may start, false when the run has ended.
  bool WaitForBootDeviceEvent();
  bool PollForBootDevice();
  // Phase 4 and the end of the run.
  void FlashBootDevice();

  Platform& platform_;
  DialogWindow& window_;
  mutable std::mutex logMutex_;
  std::string logText_;
  std::unique_ptr<DeviceNotification> usbNotification_;
  std::unique_ptr<DeviceNotification> hidNotification_;
  std::thread worker_;
};

}  // namespace ordwell
