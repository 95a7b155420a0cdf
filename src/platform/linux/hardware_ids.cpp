/*
 * Builds the Windows-shaped identifiers for USB functions and their HID devices from numbers read
 * out of sysfs, and parses the sysfs text and kernel HID names those numbers come from. Hex4,
 * VidPid and Interface supply the upper-case pieces shared by the hardware ids and the interface
 * paths, while FormatGuid writes each path's class in lower case. DeviceInterfaceInstance reverses
 * the path builders by taking back the instance part.
 */
#include "platform/linux/hardware_ids.h"

#include <charconv>
#include <cstdio>

namespace ordwell {
namespace {

// Four upper-case hex digits with leading zeros; for example, 0x5a3d gives "5A3D".
std::string Hex4(uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value);
  return text;
}

std::string VidPid(const UsbFunctionId& id) {
  return "VID_" + Hex4(id.vendorId) + "&PID_" + Hex4(id.productId);
}

// Empty for a whole device; interface 1 gives "&MI_01".
std::string Interface(const UsbFunctionId& id) {
  if (!id.interfaceNumber) return {};
  char text[8];
  std::snprintf(text, sizeof text, "&MI_%02X", *id.interfaceNumber);
  return text;
}

// For vendor 0x1234, product 0x5678, revision 0x0100 and interface 2 under "USB", this gives
// "USB\VID_1234&PID_5678&REV_0100&MI_02" and then "USB\VID_1234&PID_5678&MI_02".
std::vector<std::string> HardwareIds(std::string_view enumerator,
                                     const UsbFunctionId& id) {
  const std::string base = std::string(enumerator) + "\\" + VidPid(id);
  return {base + "&REV_" + Hex4(id.revision) + Interface(id),
          base + Interface(id)};
}

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\n");
  return text.substr(first, last - first + 1);
}

// Accepts only text that is wholly a number in base and fits T; empty text, trailing characters or
// overflow give nullopt.
template <typename T>
std::optional<T> ParseNumber(std::string_view text, int base) {
  T value = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc() || end != text.data() + text.size() || text.empty())
    return std::nullopt;
  return value;
}

}  // namespace

std::vector<std::string> UsbHardwareIds(const UsbFunctionId& id) {
  return HardwareIds("USB", id);
}

std::vector<std::string> HidHardwareIds(const UsbFunctionId& id) {
  return HardwareIds("HID", id);
}

std::string DeviceInstanceId(const std::string& hardwareIds0NoRevision,
                             std::string_view portPath) {
  return hardwareIds0NoRevision + "\\" + std::string(portPath);
}

std::string UsbDeviceInterfacePath(const UsbFunctionId& id,
                                   std::string_view instance) {
  return "\\\\?\\USB#" + VidPid(id) + "#" + std::string(instance) + "#" +
         FormatGuid(kGuidDevInterfaceUsbDevice);
}

std::string HidDeviceInterfacePath(const UsbFunctionId& id,
                                   std::string_view instance) {
  return "\\\\?\\HID#" + VidPid(id) + Interface(id) + "#" +
         std::string(instance) + "#" + FormatGuid(kGuidDevInterfaceHid);
}

// "\\?\USB#VID_1234&PID_5678#1-1#{guid}" splits after the prefix into four '#'-separated parts and
// yields "1-1". Any other part count, an empty instance or an instance holding a slash or
// backslash is refused.
std::optional<std::string> DeviceInterfaceInstance(std::string_view path) {
  constexpr std::string_view kPrefix = "\\\\?\\";
  if (!path.starts_with(kPrefix)) return std::nullopt;
  std::vector<std::string_view> parts;
  for (size_t start = kPrefix.size();;) {
    const size_t hash = path.find('#', start);
    // At the last part hash is npos, so substr takes the rest of the path.
    parts.push_back(path.substr(start, hash - start));
    if (hash == std::string_view::npos) break;
    start = hash + 1;
  }
  if (parts.size() != 4 || parts[2].empty() ||
      parts[2].find_first_of("/\\") != std::string_view::npos)
    return std::nullopt;
  return std::string(parts[2]);
}

std::string FormatGuid(const Guid& guid) {
  // The 38 characters of the braced form plus the terminating NUL fit in 40.
  char text[40];
  std::snprintf(text, sizeof text,
                "{%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}",
                guid.data1, guid.data2, guid.data3, guid.data4[0],
                guid.data4[1], guid.data4[2], guid.data4[3], guid.data4[4],
                guid.data4[5], guid.data4[6], guid.data4[7]);
  return text;
}

std::optional<uint16_t> ParseSysfsHex(std::string_view text) {
  return ParseNumber<uint16_t>(Trim(text), 16);
}

std::optional<uint32_t> ParseSysfsDecimal(std::string_view text) {
  return ParseNumber<uint32_t>(Trim(text), 10);
}

std::optional<HidDeviceName> ParseHidDeviceName(std::string_view sysname) {
  // bbbb:VVVV:PPPP.nnnn, each part hexadecimal; the counter may grow longer
  if (sysname.size() < 19 || sysname[4] != ':' || sysname[9] != ':' ||
      sysname[14] != '.')
    return std::nullopt;
  const auto bus = ParseNumber<uint16_t>(sysname.substr(0, 4), 16);
  const auto vendor = ParseNumber<uint16_t>(sysname.substr(5, 4), 16);
  const auto product = ParseNumber<uint16_t>(sysname.substr(10, 4), 16);
  const auto serial = ParseNumber<uint32_t>(sysname.substr(15), 16);
  if (!bus || !vendor || !product || !serial) return std::nullopt;
  return HidDeviceName{*bus, *vendor, *product};
}

// Only the kernel's usbhid driver is renamed; any other driver name passes through unchanged as
// the service name.
std::string ServiceNameFromDriver(std::string_view driver) {
  if (driver == "usbhid") return "HidUsb";
  return std::string(driver);
}

}  // namespace ordwell
