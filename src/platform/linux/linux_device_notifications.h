#pragma once
// Arrivals and removals of HID interfaces (hidraw nodes) and USB devices,
// from a libudev monitor on a thread of each registration's own: "udev"
// events when udevd runs (nodes are ready then), the kernel's own when it
// does not. Names come in the Windows shape; a removal carries the name its
// arrival had, since sysfs no longer describes a device that is gone.
#include "platform/device_notifications.h"

namespace ordwell {

class LinuxDeviceNotifications : public DeviceNotifications {
 public:
  // null for a class other than HID interfaces and USB devices. The
  // registration must not be destroyed from within its own handler.
  std::unique_ptr<DeviceNotification> Register(
      const Guid& interfaceClass, DeviceEventHandler handler) override;
};

}  // namespace ordwell
