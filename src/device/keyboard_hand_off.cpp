// Finds the keyboard in normal mode over libusb and sends it the request
// that makes it restart in boot mode.
#include "device/keyboard_hand_off.h"

#include <cstdio>

#include "engine/ordwell_dlg.h"

namespace ordwell {

namespace {

// HID class SET_REPORT of an output report, id 0, to interface 0.
constexpr int kRequestType = 0x21;
constexpr int kSetReport = 0x09;
// In a HID SET_REPORT request the wValue high byte is the report type (2, output) and the low byte
// is the report id (0).
constexpr int kOutputReportId0 = 0x0200;
constexpr int kInterface0 = 0x0000;
constexpr int kRequestTimeoutMs = 1000;

}  // namespace

std::vector<FoundKeyboard> ScanForKeyboards(
    const std::vector<UsbBusEntry>& busses, const DeviceProfile& profile) {
  std::vector<FoundKeyboard> found;
  for (const UsbBusEntry& bus : busses) {
    for (const UsbDeviceEntry& device : bus.devices) {
      if (device.idVendor == profile.VendorId &&
          device.idProduct == profile.ProductId) {
        found.push_back({device.ref, 0});
        // Scanning of a bus stops at its first match of either pair, so each bus adds at most one
        // entry. A device matching the profile pair is recorded with 0 before its compatible pair
        // is checked.
        break;
      }
      if (device.idVendor == profile.CompatibleVendorId &&
          device.idProduct == profile.CompatibleProductId) {
        found.push_back({device.ref, 1});
        break;
      }
    }
  }
  return found;
}

int COrdwellDlg::FindKeyboard() {
  // Cleared first so that a scan finding nothing leaves no stale entry. The method returns 1 even
  // then; the empty list surfaces in EnterBootMode as handOffError 1.
  foundKeyboards.clear();
  UsbLib& usb = platform_.usb;
  // In libusb order: initialise, then find the busses, then find the devices, before the bus list
  // is scanned.
  usb.Init();
  usb.FindBusses();
  usb.FindDevices();
  foundKeyboards = ScanForKeyboards(usb.GetBusses(), profile);
  return 1;
}

int COrdwellDlg::EnterBootMode() {
  if (foundKeyboards.empty()) {
    handOffError = 1;
    AppendLog("无设备", 1, 1);
    return 0;
  }
  UsbLib& usb = platform_.usb;
  // Only the first entry is used, which is the match from the earliest bus in scan order.
  const FoundKeyboard& keyboard = foundKeyboards[0];
  std::unique_ptr<UsbDeviceHandle> handle = usb.Open(keyboard.device);
  if (!handle) {
    handOffError = 2;
    AppendLog("打开设备失败: " + usb.StrError(), 1, 1);
    ShowMessage("Error opening keyboard device", kMbOk | kMbIconError);
    return 0;
  }

  // The log line names the pair the device was found by; usesCompatibleIds 1 selects the
  // compatible pair.
  const bool compatible = keyboard.usesCompatibleIds != 0;
  char opened[64];
  std::snprintf(opened, sizeof opened, "成功: 设备 %04X:%04X 已打开\n",
                compatible ? profile.CompatibleVendorId : profile.VendorId,
                compatible ? profile.CompatibleProductId : profile.ProductId);
  AppendLog(opened, 1, 1);

  uint8_t data[8] = {0xAA, 0x55, 0, 0, 0, 0, 0, 0};
  // The eight bytes go out as an output-report SET_REPORT with a one-second time-out, and any
  // negative result counts as failure. handOffError 3 records that the device was opened but the
  // request failed.
  if (handle->ControlMsg(kRequestType, kSetReport, kOutputReportId0,
                         kInterface0, data, sizeof data, kRequestTimeoutMs) < 0) {
    handOffError = 3;
    AppendLog("Error send control message: " + usb.StrError(), 1, 1);
    char box[80];
    std::snprintf(box, sizeof box, "Error send control message,Return Error: '%d'",
                  static_cast<int>(usb.LastError()));
    ShowMessage(box, kMbOk);
    return 0;  // the handle closes on the way out
  }
  return 1;
}

}  // namespace ordwell
