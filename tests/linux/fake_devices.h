#pragma once
// Devices in umockdev's text format, as sysfs shows them on a real machine.
namespace ordwell::fake {

// A root hub; its only interface is driven by "hub".
inline constexpr char kRootHub[] = R"(P: /devices/usb1
E: SUBSYSTEM=usb
E: DEVTYPE=usb_device
A: idVendor=1d6b
A: idProduct=0002
A: bcdDevice=0610
A: bNumInterfaces= 1
A: product=xHCI Host Controller

P: /devices/usb1/1-0:1.0
E: SUBSYSTEM=usb
E: DEVTYPE=usb_interface
A: bInterfaceNumber=00
A: bInterfaceClass=09
L: driver=../../../bus/usb/drivers/hub
)";

// The keyboard in normal mode: composite, 5A3D:00C6 revision 0100, both
// interfaces driven by usbhid, each with its HID device and hidraw node.
inline constexpr char kKeyboard[] = R"(P: /devices/usb1/1-1
E: SUBSYSTEM=usb
E: DEVTYPE=usb_device
E: PRODUCT=5a3d/c6/100
A: idVendor=5a3d
A: idProduct=00c6
A: bcdDevice=0100
A: bNumInterfaces= 2
A: manufacturer=Maker
A: product=Gaming Keyboard
A: serial=KB0001

P: /devices/usb1/1-1/1-1:1.0
E: SUBSYSTEM=usb
E: DEVTYPE=usb_interface
A: bInterfaceNumber=00
A: bInterfaceClass=03
L: driver=../../../../bus/usb/drivers/usbhid

P: /devices/usb1/1-1/1-1:1.0/0003:5A3D:00C6.0001
E: SUBSYSTEM=hid
E: HID_NAME=Maker Gaming Keyboard
L: driver=../../../../../bus/hid/drivers/hid-generic

P: /devices/usb1/1-1/1-1:1.0/0003:5A3D:00C6.0001/hidraw/hidraw0
N: hidraw0
E: SUBSYSTEM=hidraw
E: DEVNAME=/dev/hidraw0

P: /devices/usb1/1-1/1-1:1.1
E: SUBSYSTEM=usb
E: DEVTYPE=usb_interface
A: bInterfaceNumber=01
A: bInterfaceClass=03
A: interface=Consumer Control
L: driver=../../../../bus/usb/drivers/usbhid

P: /devices/usb1/1-1/1-1:1.1/0003:5A3D:00C6.0002
E: SUBSYSTEM=hid
E: HID_NAME=Maker Gaming Keyboard
L: driver=../../../../../bus/hid/drivers/hid-generic

P: /devices/usb1/1-1/1-1:1.1/0003:5A3D:00C6.0002/hidraw/hidraw1
N: hidraw1
E: SUBSYSTEM=hidraw
E: DEVNAME=/dev/hidraw1
)";

// The boot-mode device: one interface, 6E29:3B17 revision 0101.
inline constexpr char kBootDevice[] = R"(P: /devices/usb1/1-2
E: SUBSYSTEM=usb
E: DEVTYPE=usb_device
E: PRODUCT=6e29/3b17/101
A: idVendor=6e29
A: idProduct=3b17
A: bcdDevice=0101
A: bNumInterfaces= 1
A: manufacturer=Maker
A: product=Boot Device

P: /devices/usb1/1-2/1-2:1.0
E: SUBSYSTEM=usb
E: DEVTYPE=usb_interface
A: bInterfaceNumber=00
A: bInterfaceClass=03
L: driver=../../../../bus/usb/drivers/usbhid

P: /devices/usb1/1-2/1-2:1.0/0003:6E29:3B17.0003
E: SUBSYSTEM=hid
E: HID_NAME=Maker Boot Device
L: driver=../../../../../bus/hid/drivers/hid-generic

P: /devices/usb1/1-2/1-2:1.0/0003:6E29:3B17.0003/hidraw/hidraw2
N: hidraw2
E: SUBSYSTEM=hidraw
E: DEVNAME=/dev/hidraw2
)";

}  // namespace ordwell::fake
