#pragma once
// How a simulated keyboard is built: its identity in normal mode, what
// drives its first interface, the switch to boot mode and the boot-mode
// device it becomes.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/model/hid_identity.h"

namespace ordwell {

// The boot-mode device a keyboard becomes unless told otherwise.
inline HidIdentity DefaultBootIdentity() {
  HidIdentity identity;
  identity.attributes = {0x5A3D, 0x9D40, 0x0102};
  identity.caps.usage = 0x01;
  identity.caps.usagePage = 0xFF00;
  identity.caps.inputReportByteLength = 64;
  identity.caps.outputReportByteLength = 64;
  identity.manufacturer = "Ordwell";
  identity.product = "Keyboard Boot Loader";
  identity.serialNumber = "BL0001";
  return identity;
}

struct KeyboardOptions {
  // Normal mode: the USB identity.
  uint16_t vendorId = 0x5A3D;
  uint16_t productId = 0x00C6;
  uint16_t version = 0x0100;
  // Interfaces MI_00 (keyboard) and MI_01 (consumer keys), or one interface.
  bool composite = true;
  // The service the first interface reads when plugged in (nullopt: none).
  std::optional<std::string> interfaceService = "HidUsb";
  // The first interface's service becomes "HidUsb" this long after plug-in.
  std::optional<uint32_t> hidUsbAfterMs;
  // The USB bus the keyboard sits on, in both modes.
  int bus = 0;
  // From the accepted boot-mode request to the boot-mode device's arrival.
  uint32_t rebootDelayMs = 1000;
  // Boot mode: identity (vendor, product, version), report lengths and the
  // failures of its identity questions.
  HidIdentity boot = DefaultBootIdentity();
  // From a command's output report to its reply.
  uint32_t replyDelayMs = 1;
};

}  // namespace ordwell
