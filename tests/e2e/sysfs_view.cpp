/*
 * Answers questions about how the host sees the emulated device by reading sysfs directly. The USB
 * device folder is found by comparing its idVendor and idProduct files. Interface 0's path is
 * built from that folder's name and its bConfigurationValue, and the driver is read from that
 * interface's driver link. The hidraw node is found by scanning each hidraw parent's uevent for a
 * matching HID_ID line. No lookup throws; an unreadable directory or a lack of any match gives an
 * empty string.
 */
#include "sysfs_view.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace ordwell::e2e {
namespace fs = std::filesystem;

namespace {

// A missing or unreadable file gives an empty string, which never equals a formatted id.
std::string ReadFirstLine(const fs::path& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// sysfs id files use lowercase ("%04x") while uevent HID_ID uses uppercase ("%04X"), so callers
// pass the format.
std::string Hex(uint16_t value, const char* format) {
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

std::string FindUsbDevice(uint16_t idVendor, uint16_t idProduct) {
  std::error_code error;
  // With the error_code overload, an unreadable directory ends the loop at once instead of
  // throwing.
  for (const auto& entry : fs::directory_iterator("/sys/bus/usb/devices",
                                                  error)) {
    const fs::path& dir = entry.path();
    if (ReadFirstLine(dir / "idVendor") == Hex(idVendor, "%04x") &&
        ReadFirstLine(dir / "idProduct") == Hex(idProduct, "%04x")) {
      // Folders without an idVendor file, such as interfaces, never match; among duplicate ids the
      // first one listed wins.
      return dir.string();
    }
  }
  return {};
}

std::string FirstInterface(const std::string& usbDevice) {
  // Interface folders are named "<device>:<configuration>.<interface>".
  fs::path device(usbDevice);
  // For device "1-1" in configuration "1" this yields ".../1-1/1-1:1.0".
  std::string configuration = ReadFirstLine(device / "bConfigurationValue");
  return (device / (device.filename().string() + ":" + configuration + ".0"))
      .string();
}

std::string FirstInterfaceDriver(const std::string& usbDevice) {
  std::error_code error;
  fs::path driver =
      fs::read_symlink(fs::path(FirstInterface(usbDevice)) / "driver", error);
  // A failed read_symlink, as when no driver is bound, gives the empty string.
  return error ? std::string() : driver.filename().string();
}

std::string FindHidraw(uint16_t idVendor, uint16_t idProduct) {
  // HID_ID is bus:vendor:product, bus 0003 being USB.
  const std::string id = "HID_ID=0003:0000" + Hex(idVendor, "%04X") + ":0000" +
                         Hex(idProduct, "%04X");
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/sys/class/hidraw", error)) {
    std::ifstream uevent(entry.path() / "device" / "uevent");
    for (std::string line; std::getline(uevent, line);) {
      if (line == id) return "/dev/" + entry.path().filename().string();
    }
  }
  return {};
}

}  // namespace ordwell::e2e
