#pragma once
// The devices of sysfs as Windows would list them: USB devices and the
// interfaces of composite devices under the "USB" enumerator, HID devices
// under "HID", hidraw nodes as HID device interfaces and USB devices as USB
// device interfaces, each with its hardware ids, instance id, description
// and interface path in the Windows shape. Lists come in sysfs path order,
// a parent before its children.
#include <libudev.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/guid.h"
#include "platform/linux/hardware_ids.h"

namespace ordwell {

// {36FC9E60-C465-11CF-8056-444553540000}: the USB device setup class.
inline constexpr Guid kGuidDevClassUsb{
    0x36FC9E60, 0xC465, 0x11CF, {0x80, 0x56, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

struct SysfsDevice {
  // The node whose driver binding stands for the device: a single-interface
  // USB device is driven through its interface, as Windows sees it.
  std::string syspath;
  std::string sysname;
  std::string subsystem;  // "usb" or "hid": the bus its drivers sit on
  std::string portPath;   // the sysfs name of the device itself: "1-1", "1-1:1.0"
  UsbFunctionId id;
  std::vector<std::string> hardwareIds;
  std::string instanceId;
  std::string description;
  Guid setupClass;
  std::string interfacePath;  // for the interfaces only
  std::string devnode;        // for hidraw nodes only
  // The strings of its USB device, when it has one.
  std::string manufacturer;
  std::string product;
  std::string serialNumber;
};

std::vector<SysfsDevice> UsbEnumeratedDevices(udev* context);
std::vector<SysfsDevice> HidEnumeratedDevices(udev* context);
std::vector<SysfsDevice> HidInterfaces(udev* context);
std::vector<SysfsDevice> UsbDeviceInterfaces(udev* context);

// The hidraw node of that name, described as HidInterfaces would.
std::optional<SysfsDevice> HidInterfaceNamed(udev* context,
                                             const std::string& sysname);
// A hidraw node or USB device as an interface of HidInterfaces or
// UsbDeviceInterfaces; nullopt for any other device.
std::optional<SysfsDevice> DescribeInterface(udev_device* device);

}  // namespace ordwell
