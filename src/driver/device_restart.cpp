/*
 * Finds present devices whose first upper filter is the program's filter service, and stops,
 * starts or restarts them by setting property-change parameters and then changing state. Stop and
 * start walk every class under the USB enumerator and log each failing device's error number.
 * Restart walks only HID-class devices under that enumerator, ignores each device's outcome and
 * logs only its start and end. A device whose filter list cannot be read is never touched.
 */
#include "driver/device_restart.h"

#include <array>
#include <string>

#include "driver/filter_list.h"
#include "driver/service_registration.h"
#include "engine/ordwell_dlg.h"
#include "engine/wide_text.h"

namespace ordwell {
namespace {

constexpr uint32_t kAllPresent = kDigcfPresent | kDigcfAllClasses;

// The config-specific scope with profile 0 applies the state change to the current hardware
// configuration; ChangeState acts on these parameters.
PropChangeParams StateChangeParams(uint32_t stateChange) {
  PropChangeParams params;
  params.installFunction = kDifPropertyChange;
  params.stateChange = stateChange;
  params.scope = kDicsFlagConfigSpecific;
  params.hwProfile = 0;  // the current hardware profile
  return params;
}

// Stop and start: every filtered device is asked for stateChange; a failure
// is logged with failureLine and the number, and the sweep goes on.
void ChangeFilteredDevicesState(COrdwellDlg& dialog, uint32_t stateChange,
                                const std::string& openingLine,
                                const std::string& failureLine) {
  DeviceInstall& devices = dialog.platform().devices;
  const auto failure = [&](uint32_t e) {
    dialog.AppendLog(failureLine + "'" + std::to_string(e) + "'", 1, 1);
  };
  // With a null class, the "USB" enumerator and the all-classes flag, the set holds every present
  // device enumerated under USB, whatever its class.
  const auto set = devices.GetClassDevs(nullptr, "USB", kAllPresent);
  if (!set) {
    failure(devices.LastError());
    return;
  }
  dialog.AppendLog(openingLine, 1, 1);
  DeviceInfoData member;
  for (uint32_t index = 0; set->EnumDeviceInfo(index, member); ++index) {
    bool filtered = false;
    if (!IsDeviceFiltered(*set, member, filtered) || !filtered) continue;
    // The state change is asked for even when its parameters failed; the
    // later failure's number is the one logged.
    uint32_t e = 0;
    if (!set->SetClassInstallParams(member, StateChangeParams(stateChange)))
      e = devices.LastError();
    if (!set->ChangeState(member)) e = devices.LastError();
    if (e != 0) failure(e);
  }
}

}  // namespace

bool IsDeviceFiltered(DeviceInfoSet& deviceInfoSet,
                      const DeviceInfoData& deviceInfoData, bool& filtered) {
  filtered = false;
  std::array<uint8_t, kPropertyBufferSize> list{};
  uint32_t size = 0;
  if (!deviceInfoSet.GetDeviceRegistryProperty(deviceInfoData,
                                               kSpdrpUpperFilters, list.data(),
                                               kPropertyBufferSize, &size))
    return false;
  // Only the first string of the multi-string list is compared, upper-cased, against
  // FilterServiceName as it stands. A filter listed second therefore does not count, and a name
  // containing lower-case letters never matches. A readable list without the filter returns true
  // with filtered false.
  filtered = AsciiUpper(FirstWideString(list)) == ToUtf16(FilterServiceName);
  return true;
}

uint32_t RestartDevice(DeviceInstall& devices, DeviceInfoSet& deviceInfoSet,
                       const DeviceInfoData& deviceInfoData) {
  // Returns 0 on success, or the error number of the first step that fails; unlike the sweep, a
  // parameter failure here skips the state change.
  if (!deviceInfoSet.SetClassInstallParams(deviceInfoData,
                                           StateChangeParams(kDicsPropChange)))
    return devices.LastError();
  if (!deviceInfoSet.ChangeState(deviceInfoData)) return devices.LastError();
  return 0;
}

void COrdwellDlg::StopFilteredDevices() {
  ChangeFilteredDevicesState(*this, kDicsStop, "准备停止设备..",
                             "停止设备中,打开指定的设备集合,返回出错代码：");
}

void COrdwellDlg::StartFilteredDevices() {
  ChangeFilteredDevicesState(*this, kDicsStart, "启动设备中...",
                             "启动设备中,打开指定的设备集合,返回出错代码：");
}

void COrdwellDlg::RestartFilteredDevices() {
  DeviceInstall& devices = platform().devices;
  const auto set =
      devices.GetClassDevs(&kGuidDevClassHidClass, "USB", kAllPresent);
  if (!set) {
    AppendLog("重启中,打开指定的设备集合,返回出错代码：'" +
                  std::to_string(devices.LastError()) + "'",
              1, 1);
    return;
  }
  AppendLog("开始重启设备..", 1, 1);
  DeviceInfoData member;
  for (uint32_t index = 0; set->EnumDeviceInfo(index, member); ++index) {
    bool filtered = false;
    // Each device's outcome is its own affair: the sweep neither logs nor
    // stops on it.
    if (IsDeviceFiltered(*set, member, filtered) && filtered)
      RestartDevice(devices, *set, member);
  }
  AppendLog("重启设备完成..", 1, 1);
}

}  // namespace ordwell
