/*
 * Describes USB and HID devices from udev as SysfsDevice records in the shape the Windows side
 * expects: ids, strings, setup class, instance and hardware ids, and interface paths. Each public
 * function walks one subsystem with ForEach and hands each udev device to a describing step. USB
 * enumeration first gathers the interfaces by their parent's syspath, so each USB device can be
 * followed by records for its interfaces. HID records climb from the hid device to its USB
 * interface and device, and fall back to the ids in the HID name when there is no USB parent.
 */
#include "platform/linux/sysfs_devices.h"

#include <cstdio>
#include <functional>
#include <map>
#include <string_view>

#include "platform/linux/udev_handles.h"

namespace ordwell {
namespace {

constexpr uint32_t kHidInterfaceClass = 3;

// Trailing newlines and spaces are cut, since sysfs attribute text ends in a newline. A missing
// attribute reads as empty.
std::string Attribute(udev_device* device, const char* name) {
  const char* value = udev_device_get_sysattr_value(device, name);
  if (!value) return {};
  std::string text(value);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
    text.pop_back();
  return text;
}

std::string Property(udev_device* device, const char* name) {
  const char* value = udev_device_get_property_value(device, name);
  return value ? value : "";
}

std::string Text(const char* value) { return value ? value : ""; }

// The ids of a USB device from its attributes, or from its PRODUCT
// property ("vvvv/pppp/rrrr") once sysfs no longer has it.
UsbFunctionId UsbDeviceId(udev_device* usbDevice) {
  UsbFunctionId id;
  const auto vendor = ParseSysfsHex(Attribute(usbDevice, "idVendor"));
  const auto product = ParseSysfsHex(Attribute(usbDevice, "idProduct"));
  // Both ids must parse. The revision alone may be missing, and then it is 0.
  if (vendor && product) {
    id.vendorId = *vendor;
    id.productId = *product;
    id.revision = ParseSysfsHex(Attribute(usbDevice, "bcdDevice")).value_or(0);
    return id;
  }
  // For example PRODUCT 1234/5678/100 gives vendor 0x1234, product 0x5678 and revision 0x100.
  // Unless all three fields parse, the id is returned as first constructed.
  unsigned v = 0, p = 0, r = 0;
  if (std::sscanf(Property(usbDevice, "PRODUCT").c_str(), "%x/%x/%x", &v, &p,
                  &r) == 3) {
    id.vendorId = static_cast<uint16_t>(v);
    id.productId = static_cast<uint16_t>(p);
    id.revision = static_cast<uint16_t>(r);
  }
  return id;
}

bool IsComposite(udev_device* usbDevice) {
  // A missing or unreadable interface count counts as one interface, so the device is not
  // composite.
  return ParseSysfsDecimal(Attribute(usbDevice, "bNumInterfaces")).value_or(1) > 1;
}

std::optional<uint8_t> InterfaceNumber(udev_device* usbInterface) {
  const auto number = ParseSysfsHex(Attribute(usbInterface, "bInterfaceNumber"));
  // A value above 0xFF is dropped, leaving the id without an interface number.
  if (!number || *number > 0xFF) return std::nullopt;
  return static_cast<uint8_t>(*number);
}

// Windows puts a USB function driven by the HID class into the HID class.
Guid InterfaceSetupClass(udev_device* usbInterface) {
  // The optional parse is compared with 3, so a missing or unreadable class falls to the USB
  // class.
  return ParseSysfsHex(Attribute(usbInterface, "bInterfaceClass")) ==
                 kHidInterfaceClass
             ? kGuidDevClassHidClass
             : kGuidDevClassUsb;
}

void TakeStrings(udev_device* usbDevice, SysfsDevice& device) {
  device.manufacturer = Attribute(usbDevice, "manufacturer");
  device.product = Attribute(usbDevice, "product");
  device.serialNumber = Attribute(usbDevice, "serial");
}

// Walks the devices of a subsystem (and devtype) in sysfs path order.
void ForEach(udev* context, const char* subsystem,
             const std::function<void(udev_device*)>& visit) {
  // A failed enumerator gives no visits. Each device lives only for its visit, so a callback that
  // keeps one must take its own reference.
  UdevEnumeratePtr enumerate(udev_enumerate_new(context));
  if (!enumerate) return;
  udev_enumerate_add_match_subsystem(enumerate.get(), subsystem);
  udev_enumerate_scan_devices(enumerate.get());
  udev_list_entry* entry;
  udev_list_entry_foreach(entry,
                          udev_enumerate_get_list_entry(enumerate.get())) {
    UdevDevicePtr device(
        udev_device_new_from_syspath(context, udev_list_entry_get_name(entry)));
    // Entries whose device cannot be made from the syspath are skipped.
    if (device) visit(device.get());
  }
}

// The USB function a HID device belongs to: the interface of a composite
// device carries its number. Without a USB parent, the ids of the HID name.
UsbFunctionId HidFunctionId(udev_device* hidDevice, std::string_view hidName,
                            SysfsDevice& device) {
  UsbFunctionId id;
  // Each step runs only if the one before found a parent. The parents are borrowed from the child
  // and are not released here.
  udev_device* usbInterface = hidDevice
      ? udev_device_get_parent_with_subsystem_devtype(hidDevice, "usb",
                                                      "usb_interface")
      : nullptr;
  udev_device* usbDevice = usbInterface
      ? udev_device_get_parent_with_subsystem_devtype(usbInterface, "usb",
                                                      "usb_device")
      : nullptr;
  if (usbDevice) {
    id = UsbDeviceId(usbDevice);
    // Only a composite device puts an interface number into the id; a single-interface device's id
    // has none.
    if (IsComposite(usbDevice)) id.interfaceNumber = InterfaceNumber(usbInterface);
    TakeStrings(usbDevice, device);
  } else if (const auto name = ParseHidDeviceName(hidName)) {
    id.vendorId = name->vendorId;
    id.productId = name->productId;
  }
  return id;
}

SysfsDevice DescribeHidraw(udev_device* hidraw) {
  SysfsDevice device;
  device.syspath = Text(udev_device_get_syspath(hidraw));
  device.sysname = Text(udev_device_get_sysname(hidraw));
  device.subsystem = "hidraw";
  device.devnode = Text(udev_device_get_devnode(hidraw));
  // .../0003:VVVV:PPPP.nnnn/hidraw/hidrawN: the HID device's name is in the
  // path, which a removed node still has
  const std::string_view path = device.syspath;
  std::string_view hidName;
  // hidrawDir > 0 keeps the second rfind's start in range. When no slash comes before it, npos + 1
  // wraps to 0 and the name starts at the path's start.
  if (const size_t hidrawDir = path.rfind("/hidraw/");
      hidrawDir != std::string_view::npos && hidrawDir > 0) {
    const size_t nameStart = path.rfind('/', hidrawDir - 1) + 1;
    hidName = path.substr(nameStart, hidrawDir - nameStart);
  }
  // With no hid parent, HidFunctionId goes straight to the name taken from the path.
  device.id = HidFunctionId(
      udev_device_get_parent_with_subsystem_devtype(hidraw, "hid", nullptr),
      hidName, device);
  device.interfacePath = HidDeviceInterfacePath(device.id, device.sysname);
  // Interface records are always in the HID class, whatever the USB interface's class.
  device.setupClass = kGuidDevClassHidClass;
  return device;
}

SysfsDevice DescribeUsbDevice(udev_device* usbDevice) {
  SysfsDevice device;
  device.syspath = Text(udev_device_get_syspath(usbDevice));
  device.sysname = Text(udev_device_get_sysname(usbDevice));
  device.portPath = device.sysname;
  device.subsystem = "usb";
  device.id = UsbDeviceId(usbDevice);
  device.interfacePath = UsbDeviceInterfacePath(device.id, device.sysname);
  device.setupClass = kGuidDevClassUsb;
  TakeStrings(usbDevice, device);
  return device;
}

void Identify(SysfsDevice& device, std::vector<std::string> hardwareIds,
              const std::string& description) {
  // The instance id is built from the second hardware id and the port path, so every list passed
  // in needs at least two entries.
  device.instanceId = DeviceInstanceId(hardwareIds[1], device.portPath);
  device.hardwareIds = std::move(hardwareIds);
  device.description = description.empty() ? "USB Device" : description;
}

}  // namespace

std::vector<SysfsDevice> UsbEnumeratedDevices(udev* context) {
  // interfaces by the device they belong to
  std::multimap<std::string, UdevDevicePtr> interfaces;
  ForEach(context, "usb", [&](udev_device* usbInterface) {
    if (Text(udev_device_get_devtype(usbInterface)) != "usb_interface") return;
    udev_device* parent = udev_device_get_parent(usbInterface);
    if (!parent) return;
    interfaces.emplace(Text(udev_device_get_syspath(parent)),
                       UdevDevicePtr(udev_device_ref(usbInterface)));
  });

  std::vector<SysfsDevice> devices;
  ForEach(context, "usb", [&](udev_device* usbDevice) {
    if (Text(udev_device_get_devtype(usbDevice)) != "usb_device") return;
    SysfsDevice device = DescribeUsbDevice(usbDevice);
    // Enumerated devices carry no interface path, unlike the records from UsbDeviceInterfaces.
    device.interfacePath.clear();
    const auto [first, last] = interfaces.equal_range(device.syspath);
    const bool composite = IsComposite(usbDevice);
    // A non-composite device with an interface becomes one record. It keeps the device's ids, port
    // path and strings but takes the interface's syspath, name and class, and its description
    // prefers the interface string over the product.
    if (!composite && first != last) {
      // one member, driven through its only interface
      udev_device* only = first->second.get();
      device.syspath = Text(udev_device_get_syspath(only));
      device.sysname = Text(udev_device_get_sysname(only));
      device.setupClass = InterfaceSetupClass(only);
      std::string description = Attribute(only, "interface");
      Identify(device, UsbHardwareIds(device.id),
               description.empty() ? device.product : description);
      devices.push_back(std::move(device));
      return;
    }
    Identify(device, UsbHardwareIds(device.id), device.product);
    // Copied before the move, so each interface record starts from the device's ids, strings and
    // port path.
    const SysfsDevice parent = device;
    devices.push_back(std::move(device));
    // A non-composite device with no interface found ends with the device record alone.
    if (!composite) return;
    // For example, device 1-2 with interfaces 1-2:1.0 and 1-2:1.1 yields three records: the device
    // first, then one per interface in scan order.
    for (auto it = first; it != last; ++it) {
      udev_device* usbInterface = it->second.get();
      SysfsDevice function = parent;
      function.syspath = Text(udev_device_get_syspath(usbInterface));
      function.sysname = Text(udev_device_get_sysname(usbInterface));
      // The interface's own name becomes its port path, so its instance id differs from the
      // parent's.
      function.portPath = function.sysname;
      function.id.interfaceNumber = InterfaceNumber(usbInterface);
      function.setupClass = InterfaceSetupClass(usbInterface);
      std::string description = Attribute(usbInterface, "interface");
      Identify(function, UsbHardwareIds(function.id),
               description.empty() ? parent.product : description);
      devices.push_back(std::move(function));
    }
  });
  return devices;
}

std::vector<SysfsDevice> HidEnumeratedDevices(udev* context) {
  std::vector<SysfsDevice> devices;
  ForEach(context, "hid", [&](udev_device* hidDevice) {
    SysfsDevice device;
    device.syspath = Text(udev_device_get_syspath(hidDevice));
    device.sysname = Text(udev_device_get_sysname(hidDevice));
    device.portPath = device.sysname;
    device.subsystem = "hid";
    // The hid device's own name, such as 0003:1234:5678.0001, is the fallback for the ids.
    device.id = HidFunctionId(hidDevice, device.sysname, device);
    device.setupClass = kGuidDevClassHidClass;
    const std::string name = Property(hidDevice, "HID_NAME");
    // HID_NAME, when present, is added in parentheses to the generic description.
    Identify(device, HidHardwareIds(device.id),
             name.empty() ? "HID-compliant device"
                          : "HID-compliant device (" + name + ")");
    devices.push_back(std::move(device));
  });
  return devices;
}

std::vector<SysfsDevice> HidInterfaces(udev* context) {
  std::vector<SysfsDevice> devices;
  ForEach(context, "hidraw", [&](udev_device* hidraw) {
    devices.push_back(DescribeHidraw(hidraw));
  });
  return devices;
}

std::vector<SysfsDevice> UsbDeviceInterfaces(udev* context) {
  std::vector<SysfsDevice> devices;
  ForEach(context, "usb", [&](udev_device* usbDevice) {
    if (Text(udev_device_get_devtype(usbDevice)) == "usb_device")
      devices.push_back(DescribeUsbDevice(usbDevice));
  });
  return devices;
}

std::optional<SysfsDevice> HidInterfaceNamed(udev* context,
                                             const std::string& sysname) {
  // A name with no hidraw node in udev gives nullopt.
  UdevDevicePtr hidraw(
      udev_device_new_from_subsystem_sysname(context, "hidraw", sysname.c_str()));
  if (!hidraw) return std::nullopt;
  return DescribeHidraw(hidraw.get());
}

// Only hidraw nodes and whole USB devices are described; USB interfaces and other subsystems give
// nullopt.
std::optional<SysfsDevice> DescribeInterface(udev_device* device) {
  const std::string subsystem = Text(udev_device_get_subsystem(device));
  if (subsystem == "hidraw") return DescribeHidraw(device);
  if (subsystem == "usb" && Text(udev_device_get_devtype(device)) == "usb_device")
    return DescribeUsbDevice(device);
  return std::nullopt;
}

}  // namespace ordwell
