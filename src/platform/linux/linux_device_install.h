#pragma once
// Device sets over sysfs and libudev. "USB" lists USB devices, with a
// composite device's interfaces as members of their own; "HID" lists HID
// devices; device-interface sets list hidraw nodes (HID interfaces) and USB
// devices. Registry properties come from sysfs, except the upper filters and
// the driver of record, which the property store keeps.
//
// A filter takes effect by taking the function off its kernel driver, so
// that user space may claim it: stop unbinds the driver, and start and a
// property change leave a device whose filter list names a registered
// service unbound (recording its driver) and bind any other one again.
#include <string>

#include "platform/device_install.h"
#include "platform/linux/property_store.h"
#include "platform/linux/udev_handles.h"

namespace ordwell {

class LinuxDeviceInstall : public DeviceInstall {
 public:
  explicit LinuxDeviceInstall(std::string stateFolder);

  std::unique_ptr<DeviceInfoSet> GetClassDevs(const Guid* classGuid,
                                              const char* enumerator,
                                              uint32_t flags) override;
  // The kernel enumerates on its own: nothing to ask.
  bool ReenumerateDeviceTree() override;
  uint32_t LastError() const override;

 private:
  std::string stateFolder_;
  UdevPtr udev_;
  PropertyStore properties_;
};

}  // namespace ordwell
