#pragma once
// What the host side of the emulated keyboard looks like in sysfs: the USB
// device, the driver of its first interface and its hidraw node.
#include <cstdint>
#include <string>

namespace ordwell::e2e {

// The sysfs folder of the USB device with these ids, such as
// "/sys/bus/usb/devices/1-1"; empty when none is present.
std::string FindUsbDevice(uint16_t idVendor, uint16_t idProduct);

// The sysfs folder of interface 0 of that device, such as
// "/sys/bus/usb/devices/1-1/1-1:1.0".
std::string FirstInterface(const std::string& usbDevice);

// The driver bound to interface 0 of that device ("usbhid", "usbfs"), or
// empty when none is.
std::string FirstInterfaceDriver(const std::string& usbDevice);

// The hidraw node of a USB HID device with these ids, such as
// "/dev/hidraw1"; empty when none is present.
std::string FindHidraw(uint16_t idVendor, uint16_t idProduct);

}  // namespace ordwell::e2e
