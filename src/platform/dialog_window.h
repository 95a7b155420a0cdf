#pragma once
// The main dialog's window as the logic sees it. The Qt window implements it
// by marshalling onto the GUI thread, the terminal front end on the terminal,
// tests as a recorder. "Send" calls block until the dialog thread has carried
// them out; "post" calls are queued and return at once.
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace ordwell {

// Control ids of the dialog.
inline constexpr int kIdUpdate = 1000;
inline constexpr int kIdStop = 1001;
inline constexpr int kIdExit = 2;
inline constexpr int kIdProgress = 1003;
inline constexpr int kIdLog = 1004;
inline constexpr int kIdWarning = 1005;

// Message box styles and answers.
inline constexpr uint32_t kMbOk = 0x00000000;
inline constexpr uint32_t kMbYesNo = 0x00000004;
inline constexpr uint32_t kMbIconError = 0x00000010;
inline constexpr uint32_t kMbIconWarning = 0x00000030;
inline constexpr uint32_t kMbUserIcon = 0x00000080;
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

class DialogWindow {
 public:
  virtual ~DialogWindow() = default;
  // Sends a message to a control (the progress control's messages) and
  // returns its result.
  virtual intptr_t SendControlMessage(int control, uint32_t message,
                                      uintptr_t wParam, intptr_t lParam) = 0;
  // Posts one of the dialog's own messages (WM_FLASH_PROGRESS); the host
  // hands it to COrdwellDlg::OnMessage on the dialog thread.
  virtual void PostDialogMessage(uint32_t message, uintptr_t wParam,
                                 intptr_t lParam) = 0;
  // Queues work for the dialog thread (device notifications, timer ends).
  virtual void RunOnDialogThread(std::function<void()> task) = 0;
  virtual void SetControlText(int control, const std::string& text) = 0;
  virtual std::string GetControlText(int control) = 0;
  virtual void EnableControl(int control, bool enable) = 0;
  virtual void SetTitle(const std::string& title) = 0;
  // The log text grew by fragment. Called with the log's lock held, in
  // order, so it must queue and never block.
  virtual void LogAppended(const std::string& fragment) = 0;
  // The log was emptied; same rules as LogAppended.
  virtual void LogCleared() = 0;
  // A modal box owned by the dialog, the application's name as caption;
  // returns the button pressed once the operator has closed it.
  virtual int MessageBox(const std::string& text, uint32_t style) = 0;
  // Timer 0 and friends: the host calls COrdwellDlg::OnTimer(id) on the
  // dialog thread when it fires; arming an armed id replaces it.
  virtual void SetTimer(int id, uint32_t ms) = 0;
  virtual void KillTimer(int id) = 0;
  // Closes the dialog with IDCANCEL or IDOK; the program then ends.
  virtual void EndDialog(int result) = 0;
  // Blocks the dialog thread until the worker has ended. A host whose dialog
  // thread carries out the worker's sends keeps doing so while it waits, or
  // a worker in the middle of a send would never end; the default joins.
  virtual void JoinWorker(std::thread& worker) { worker.join(); }
};

}  // namespace ordwell
