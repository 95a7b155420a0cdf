// ordwell-cli --detect: whether the keyboard of the embedded profile is
// plugged in, so that a script can choose between a real update and
// --simulate. Reads sysfs only; nothing is opened, written or set up.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "cli/cli_commands.h"
#include "engine/device_profile.h"
#include "platform/embedded_payload.h"
#include "platform/linux/hardware_ids.h"
#include "platform/resource_table.h"

namespace ordwell::cli {

namespace {

// Each entry here is one sysfs USB device directory, and its idVendor and idProduct files hold the
// IDs as hex text.
constexpr char kUsbDevices[] = "/sys/bus/usb/devices";

// Reads the first line of an attribute file. If the file cannot be opened, the line stays empty
// and ParseSysfsHex decides what that yields.
std::optional<uint16_t> HexAttribute(const std::filesystem::path& device,
                                     const char* name) {
  std::ifstream file(device / name);
  std::string text;
  std::getline(file, text);
  return ParseSysfsHex(text);
}

// The vendor and product must both match one of the two pairs: the profile's own IDs or its
// compatible IDs.
bool IsKeyboard(const DeviceProfile& profile, uint16_t vendor, uint16_t product) {
  return (vendor == profile.VendorId && product == profile.ProductId) ||
         (vendor == profile.CompatibleVendorId &&
          product == profile.CompatibleProductId);
}

}  // namespace

int RunDetect(Arguments arguments) {
  if (!arguments.empty()) {
    std::fputs("ordwell-cli: --detect takes no operands\n", stderr);
    return kExitUsage;
  }
  ResourceTable resources(EmbeddedPayload(), ProcessResourceLanguage());
  const auto bytes = resources.Find("INI", 163);
  DeviceProfile profile;
  if (!bytes || !ParseDeviceProfile(*bytes, profile)) {
    std::fputs("ordwell-cli: the embedded device profile is missing or damaged\n",
               stderr);
    return kExitFailed;
  }
  // With an error_code the iterator does not throw. If the directory cannot be listed, the loop
  // runs zero times and the keyboard is reported as absent.
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator(kUsbDevices, error)) {
    const auto vendor = HexAttribute(entry.path(), "idVendor");
    const auto product = HexAttribute(entry.path(), "idProduct");
    // The first matching device ends the search, and its sysfs directory name is printed.
    if (vendor && product && IsKeyboard(profile, *vendor, *product)) {
      std::printf("keyboard %04x:%04x plugged in at %s\n", *vendor, *product,
                  entry.path().filename().c_str());
      return kExitOk;
    }
  }
  std::printf("no keyboard %04x:%04x", profile.VendorId, profile.ProductId);
  // The compatible pair is printed only when it differs from the profile's own. For example,
  // 1234:5678 with compatible 1234:5679 prints both, while identical pairs print one.
  if (profile.CompatibleVendorId != profile.VendorId ||
      profile.CompatibleProductId != profile.ProductId)
    std::printf(" or %04x:%04x", profile.CompatibleVendorId,
                profile.CompatibleProductId);
  std::puts(" plugged in");
  return kExitFailed;
}

}  // namespace ordwell::cli
