#pragma once
// The Windows shapes of hardware ids, instance ids and device-interface paths,
// made from what sysfs says of a USB device, interface or HID device, so that
// the matching rules of the logic hold unchanged.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/guid.h"

namespace ordwell {

// A USB function: a whole device, or an interface of a composite device
// (then interfaceNumber is set and the shapes carry "&MI_ii").
struct UsbFunctionId {
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  uint16_t revision = 0;  // bcdDevice
  std::optional<uint8_t> interfaceNumber;
};

// "USB\VID_vvvv&PID_pppp&REV_rrrr[&MI_ii]", then the same without the
// revision; upper-case hexadecimal.
std::vector<std::string> UsbHardwareIds(const UsbFunctionId& id);
// The same shapes under "HID\" for the HID device of a USB function.
std::vector<std::string> HidHardwareIds(const UsbFunctionId& id);

// The instance id that keys a device's stored properties: its hardware id
// without the revision, a backslash and its sysfs port path ("1-1:1.0").
std::string DeviceInstanceId(const std::string& hardwareIds0NoRevision,
                             std::string_view portPath);

// "\\?\USB#VID_vvvv&PID_pppp#instance#{usb device interface guid}".
std::string UsbDeviceInterfacePath(const UsbFunctionId& id,
                                   std::string_view instance);
// "\\?\HID#VID_vvvv&PID_pppp[&MI_ii]#instance#{hid interface guid}".
std::string HidDeviceInterfacePath(const UsbFunctionId& id,
                                   std::string_view instance);
// The instance part of a path made above; nullopt for any other shape.
std::optional<std::string> DeviceInterfaceInstance(std::string_view path);

// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" in lower case, as Windows writes
// the class of a device-interface path.
std::string FormatGuid(const Guid& guid);

// A sysfs attribute holding hexadecimal ("6e29\n") or decimal (" 2\n") text.
std::optional<uint16_t> ParseSysfsHex(std::string_view text);
std::optional<uint32_t> ParseSysfsDecimal(std::string_view text);

// The name the kernel gives a HID device: "bbbb:VVVV:PPPP.nnnn".
struct HidDeviceName {
  uint16_t bus = 0;
  uint16_t vendorId = 0;
  uint16_t productId = 0;
};
std::optional<HidDeviceName> ParseHidDeviceName(std::string_view sysname);

// The service a kernel driver reads as: the HID class driver is "HidUsb".
std::string ServiceNameFromDriver(std::string_view driver);

}  // namespace ordwell
