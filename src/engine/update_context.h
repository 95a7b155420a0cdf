#pragma once
// The state of an update run that the main dialog shares with the worker,
// the device-change handler, the installer and the flashing routines.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "device/usb_port.h"
#include "engine/device_profile.h"
#include "engine/firmware_image.h"
#include "platform/clock.h"

namespace ordwell {

struct FoundKeyboard {
  uintptr_t device = 0;  // reference into the USB library's device list
  uint32_t usesCompatibleIds = 0;
};

struct UpdateContext {
  UpdateContext(DeviceInstall& devices, HidDevices& hid) : port(devices, hid) {}

  std::vector<FoundKeyboard> foundKeyboards;
  FirmwareImage firmware;
  std::unique_ptr<Event> bootDeviceEvent;  // manual reset
  uint32_t is64BitSystem = 0;
  std::atomic<uint32_t> running{0};
  std::atomic<uint32_t> waitTimedOut{0};
  uint32_t installErrorCode = 0;
  uint32_t serviceErrorCode = 0;
  uint32_t handOffError = 0;
  DeviceProfile profile;
  std::string installErrorText;
  int64_t perfFrequency = 0;
  int64_t startCount = 0;
  int64_t endCount = 0;
  uint32_t perfCounterAvailable = 0;
  uint32_t startCountValid = 0;
  CUsbPort port;
};

}  // namespace ordwell
