#include <algorithm>
#include <cctype>
#include <cstdio>

#include "engine/ordwell_dlg.h"

namespace ordwell {

namespace {

// Interface names of the two boot-mode identities.
constexpr const char* kBootDevicePatterns[] = {
    "\\\\?\\HID#VID_6E29&PID_3B17",
    "\\\\?\\HID#VID_5A3D&PID_9D40",
};

std::string UpperCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
    return static_cast<char>(std::toupper(c));
  });
  return text;
}

std::string InterfacePattern(const char* format, uint32_t vendorId,
                             uint32_t productId) {
  char pattern[64];
  std::snprintf(pattern, sizeof pattern, format, vendorId, productId);
  return UpperCase(pattern);
}

bool ContainsAny(const std::string& name, const std::string& first,
                 const std::string& second) {
  return name.find(first) != std::string::npos ||
         name.find(second) != std::string::npos;
}

}  // namespace

// Arrivals and removals of USB devices and HID interfaces, on the dialog
// thread. Names are compared in upper case: systems spell them either way.
void COrdwellDlg::OnDeviceChange(uint32_t eventType,
                                 const std::string& interfaceName) {
  const std::string name = UpperCase(interfaceName);
  const bool isBootDevice =
      ContainsAny(name, kBootDevicePatterns[0], kBootDevicePatterns[1]);

  if (eventType == kDbtDeviceArrival) {
    constexpr const char* usbFormat = "\\\\?\\USB#VID_%4.4x&PID_%4.4x";
    constexpr const char* hidFormat = "\\\\?\\HID#VID_%4.4x&PID_%4.4x&MI_00";
    const DeviceProfile& p = profile;
    if (ContainsAny(name, InterfacePattern(usbFormat, p.VendorId, p.ProductId),
                    InterfacePattern(usbFormat, p.CompatibleVendorId,
                                     p.CompatibleProductId))) {
      AppendLog("插入USB键盘:", 0, 0);
      AppendLog(name, 1, 1);
    } else if (ContainsAny(name,
                           InterfacePattern(hidFormat, p.VendorId, p.ProductId),
                           InterfacePattern(hidFormat, p.CompatibleVendorId,
                                            p.CompatibleProductId))) {
      AppendLog("插入HID键盘:", 0, 0);
      AppendLog(name, 1, 1);
    } else if (isBootDevice) {
      AppendLog("插入自定义设备", 1, 1);
      bootDeviceEvent->Set();
    }
  } else if (eventType == kDbtDeviceRemoveComplete && isBootDevice) {
    AppendLog("拔出自定义设备", 1, 1);
  }
}

// Timer 0 is the one-minute wait of the boot device before Windows 8.
void COrdwellDlg::OnTimer(int id) {
  if (id != 0) return;
  waitTimedOut = 1;
  window_.KillTimer(0);
}

}  // namespace ordwell
