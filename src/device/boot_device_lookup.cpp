// Whether the keyboard has come back as the boot-mode device, judged by the
// present members of the HID device class; the device is not opened.
#include <array>

#include "device/boot_mode_identity.h"
#include "engine/ordwell_dlg.h"
#include "engine/wide_text.h"

namespace ordwell {

namespace {

constexpr uint32_t kPropertyBufferBytes = 520;

// The property's text up to its first zero; empty when it cannot be read.
std::u16string ReadTextProperty(DeviceInfoSet& set, const DeviceInfoData& member,
                                uint32_t property, bool& readable) {
  std::array<uint8_t, kPropertyBufferBytes> buffer{};
  readable = set.GetDeviceRegistryProperty(member, property, buffer.data(),
                                           kPropertyBufferBytes, nullptr);
  return readable ? FirstWideString(buffer) : std::u16string();
}

}  // namespace

int COrdwellDlg::IsBootDevicePresent() {
  std::unique_ptr<DeviceInfoSet> set = platform_.devices.GetClassDevs(
      &kGuidDevClassHidClass, nullptr, kDigcfPresent);
  if (!set) return 0;
  DeviceInfoData member;
  for (uint32_t index = 0; set->EnumDeviceInfo(index, member); ++index) {
    bool readable = false;
    const std::u16string hardwareId =
        ReadTextProperty(*set, member, kSpdrpHardwareId, readable);
    if (!readable || !MatchesBootHardwareId(hardwareId)) continue;

    // An unreadable description counts as empty.
    const std::u16string description = NormalizeDescription(
        ReadTextProperty(*set, member, kSpdrpDeviceDesc, readable));
    if (!DescriptionNamesHid(description)) continue;

    AppendLog("自定义设备SPDRP_DEVICEDESC字符串：", 0, 0);
    AppendLog(ToUtf8(description), 1, 1);
    return 1;
  }
  return 0;
}

}  // namespace ordwell
