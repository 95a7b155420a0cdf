#include "app/file_version.h"
#include "driver/system_probes.h"
#include "engine/ordwell_dlg.h"
#include "engine/progress_messages.h"

namespace ordwell {

// Dialog start, on the dialog thread. false when the dialog has closed
// itself: the profile is damaged or the user is no administrator.
bool COrdwellDlg::OnInitDialog() {
  /* device profile */
  profile = DeviceProfile{};
  if (!ReadDeviceProfile()) {
    ShowMessage("This program has been damaged", kMbIconError);
    window_.EndDialog(kIdCancel);
    return false;
  }
  window_.SetTitle("Ordwell(0x0C00) - " + profile.Name + " - " +
                   GetFileVersionString(platform_.resources));

  /* administrator */
  if (!IsUserAdministrator(platform_.probes)) {
    AppendLog("不是管理员权限下执行该程序，退出", 1, 1);
    ShowMessage("Ordwell requires administrative privileges !", kMbIconError);
    window_.EndDialog(kIdCancel);
    return false;
  }

  /* update context */
  is64BitSystem = 0;
  perfCounterAvailable = 0;
  startCountValid = 0;
  running = 0;
  waitTimedOut = 0;
  installErrorCode = 0;
  serviceErrorCode = 0;
  handOffError = 0;
  installErrorText.clear();
  firmware.size = FirmwareImage::kSize;
  firmware.Fill(0xFF);
  bootDeviceEvent->Reset();

  /* progress control */
  window_.SendControlMessage(kIdProgress, PBM_SETPOS, 0, 0);
  window_.SendControlMessage(kIdProgress, TPC_SETSHOWPERCENT, 0, 0);
  window_.SendControlMessage(kIdProgress, TPC_SETTEXTALIGN, 1, 0);
  SetStageText("");
  window_.SendControlMessage(kIdProgress, TPC_SETMARQUEESIZE, 10, 0);

  /* device notifications */
  // The platform may deliver on any thread; the handler runs on the dialog's.
  const auto onDeviceChange = [this](uint32_t eventType,
                                     const std::string& interfaceName) {
    window_.RunOnDialogThread([this, eventType, interfaceName] {
      OnDeviceChange(eventType, interfaceName);
    });
  };
  usbNotification_ = platform_.notifications.Register(
      kGuidDevInterfaceUsbDevice, onDeviceChange);
  hidNotification_ =
      platform_.notifications.Register(port.m_interfaceClass, onDeviceChange);
  return true;
}

}  // namespace ordwell
