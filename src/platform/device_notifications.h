#pragma once
// Arrival and removal of device interfaces.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/guid.h"

namespace ordwell {

inline constexpr uint32_t kDbtDeviceArrival = 0x8000;
inline constexpr uint32_t kDbtDeviceRemoveComplete = 0x8004;

// Called with the event type and the interface's name in the Windows shape
// ("\\?\USB#VID_....", "\\?\HID#VID_...."). Implementations may call it on any
// thread; the receiver moves it to its own.
using DeviceEventHandler =
    std::function<void(uint32_t eventType, const std::string& interfaceName)>;

// A registration; destroying the object unregisters it.
class DeviceNotification {
 public:
  virtual ~DeviceNotification() = default;
};

class DeviceNotifications {
 public:
  virtual ~DeviceNotifications() = default;
  // Starts delivering the class's arrivals and removals; null on failure.
  virtual std::unique_ptr<DeviceNotification> Register(
      const Guid& interfaceClass, DeviceEventHandler handler) = 0;
};

}  // namespace ordwell
