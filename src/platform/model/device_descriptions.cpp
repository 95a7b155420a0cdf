/*
 * Builds the DeviceSpec lists that a DeviceTree adds for the modelled keyboard and the machine's
 * background devices, in Windows form: hardware-id lists from most to least specific, setup
 * classes, services, and interface paths under the USB-device or HID interface GUIDs. Identifiers
 * are formatted from vendor id, product id and version, and a per-keyboard number enters each
 * keyboard path, so keyboards with different numbers get different paths. HID collections carry an
 * endpoint: the normal-mode keyboard and mouse collections refuse to open, the consumer collection
 * opens, and the boot collection leads to the endpoint the caller supplies.
 */
#include "platform/model/device_descriptions.h"

#include <cstdio>

#include "platform/model/fixed_hid_endpoint.h"
#include "platform/win_errors.h"

namespace ordwell {

namespace {

template <typename... Args>
std::string Format(const char* format, Args... args) {
  // snprintf cuts any result at 127 characters; the formats used here stay well under that.
  char text[128];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

// "VID_5A3D&PID_00C6"
std::string Ids(uint16_t vendorId, uint16_t productId) {
  return Format("VID_%04X&PID_%04X", vendorId, productId);
}

// Version 0x0100 gives "REV_0100".
std::string Rev(uint16_t version) { return Format("REV_%04X", version); }

// The instance part of a device path, unique per keyboard and node.
std::string Instance(const char* prefix, int number, int node) {
  // The node goes into the low hex digit: prefix "7", number 3 and node 1 give
  // "7&2b7f5c41&0&0000". Node values here stay below 16, so numbers do not run into each other.
  return Format("%s&%x&0&0000", prefix, 0x2b7f5c10 + number * 16 + node);
}

std::string UsbPath(const std::string& ids, const std::string& instance) {
  // The result has the shape \\?\USB#ids#instance#{guid}, with the GUID in lowercase from
  // GuidText.
  return "\\\\?\\USB#" + ids + "#" + instance + "#" + GuidText(kGuidDevInterfaceUsbDevice);
}

std::string HidPath(const std::string& ids, const std::string& instance) {
  return "\\\\?\\HID#" + ids + "#" + instance + "#" + GuidText(kGuidDevInterfaceHid);
}

// A collection the system holds for itself: opening it is refused.
std::shared_ptr<HidEndpoint> HeldCollection(ModelClock& clock, HidAttributes attributes,
                                            uint16_t usagePage, uint16_t usage,
                                            uint16_t input, uint16_t output) {
  HidIdentity identity;
  identity.attributes = attributes;
  identity.caps = {usage, usagePage, input, output, 0};
  // The endpoint is given access denied as its open error.
  identity.openError = winerr::kAccessDenied;
  return std::make_shared<FixedHidEndpoint>(clock, identity);
}

}  // namespace

std::string GuidText(const Guid& g) {
  // Lowercase hex, with data4 split into two bytes and six, which yields the braced form shown in
  // the header.
  return Format("{%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}", g.data1, g.data2,
                g.data3, g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4],
                g.data4[5], g.data4[6], g.data4[7]);
}

size_t FirstInterfaceIndex(const KeyboardOptions& options) {
  // In a composite keyboard index 0 is the composite parent and index 1 is interface MI_00, which
  // runs options.interfaceService; a single-interface keyboard has that service on index 0.
  return options.composite ? 1 : 0;
}

std::vector<DeviceSpec> NormalModeDevices(const KeyboardOptions& options, int number,
                                          ModelClock& clock) {
  const std::string ids = Ids(options.vendorId, options.productId);
  const std::string rev = Rev(options.version);
  const HidAttributes attributes{options.vendorId, options.productId, options.version};
  // One USB interface path per keyboard, such as KB0003 for number 3, used by both layouts.
  const InterfaceRecord usbInterface{kGuidDevInterfaceUsbDevice,
                                     UsbPath(ids, Format("KB%04d", number))};
  const UsbIdentity usb{options.bus, options.vendorId, options.productId};
  const std::vector<std::string> keyboardCompatibleIds{
      "HID_DEVICE_SYSTEM_KEYBOARD", "HID_DEVICE_UP:0001_U:0006", "HID_DEVICE"};
  // Hardware ids run from the id with revision to the id without, then the compatible ids; suffix
  // adds &MI_00 on a composite keyboard. The endpoint is held, with usage page 1, usage 6, and
  // report lengths of 9 in and 2 out.
  auto keyboardCollection = [&](const std::string& suffix, const std::string& instance) {
    DeviceSpec spec{kGuidDevClassKeyboard, "HID",
                    {"HID\\" + ids + "&" + rev + suffix, "HID\\" + ids + suffix},
                    "HID Keyboard Device", "kbdhid", std::nullopt,
                    {{kGuidDevInterfaceHid, HidPath(ids + suffix, instance)}},
                    std::nullopt,
                    HeldCollection(clock, attributes, 0x01, 0x06, 9, 2)};
    spec.hardwareIds.insert(spec.hardwareIds.end(), keyboardCompatibleIds.begin(),
                            keyboardCompatibleIds.end());
    return spec;
  };

  // With a single interface the USB node itself is the HID-class input device running
  // options.interfaceService, followed by its one collection.
  if (!options.composite) {
    return {
        {kGuidDevClassHidClass, "USB", {"USB\\" + ids + "&" + rev, "USB\\" + ids},
         "USB Input Device", options.interfaceService, std::nullopt, {usbInterface}, usb,
         nullptr},
        keyboardCollection("", Instance("7", number, 0)),
    };
  }
  // The consumer collection has usage page 0x0C, usage 1 and a 3-byte input report, and unlike the
  // keyboard collection it has no open error.
  HidIdentity consumer;
  consumer.attributes = attributes;
  consumer.caps = {0x01, 0x0C, 3, 0, 0};
  // The composite parent runs usbccgp and holds the USB interface. MI_00 and MI_01 follow as nodes
  // with no interfaces or USB identity, then one collection for each. Only MI_00 takes
  // options.interfaceService; MI_01 always runs HidUsb.
  return {
      {kGuidDevClassUsb, "USB", {"USB\\" + ids + "&" + rev, "USB\\" + ids},
       "USB Composite Device", "usbccgp", std::nullopt, {usbInterface}, usb, nullptr},
      {kGuidDevClassHidClass, "USB",
       {"USB\\" + ids + "&" + rev + "&MI_00", "USB\\" + ids + "&MI_00"},
       "USB Input Device", options.interfaceService, std::nullopt, {}, std::nullopt,
       nullptr},
      {kGuidDevClassHidClass, "USB",
       {"USB\\" + ids + "&" + rev + "&MI_01", "USB\\" + ids + "&MI_01"},
       "USB Input Device", "HidUsb", std::nullopt, {}, std::nullopt, nullptr},
      keyboardCollection("&MI_00", Instance("8", number, 0)),
      {kGuidDevClassHidClass, "HID",
       {"HID\\" + ids + "&" + rev + "&MI_01&Col01", "HID\\" + ids + "&MI_01&Col01",
        "HID_DEVICE_UP:000C_U:0001", "HID_DEVICE"},
       "HID-compliant consumer control device", std::nullopt, std::nullopt,
       {{kGuidDevInterfaceHid, HidPath(ids + "&MI_01&Col01", Instance("8", number, 1))}},
       std::nullopt, std::make_shared<FixedHidEndpoint>(clock, consumer)},
  };
}

std::vector<DeviceSpec> BootModeDevices(const KeyboardOptions& options, int number,
                                        std::shared_ptr<HidEndpoint> boot) {
  // Boot mode takes its ids and version from options.boot, not from the normal-mode fields.
  const HidAttributes& a = options.boot.attributes;
  const std::string ids = Ids(a.vendorId, a.productId);
  const std::string rev = Rev(a.versionNumber);
  return {
      {kGuidDevClassHidClass, "USB", {"USB\\" + ids + "&" + rev, "USB\\" + ids},
       "USB Input Device", "HidUsb", std::nullopt,
       {{kGuidDevInterfaceUsbDevice, UsbPath(ids, Instance("5", number, 2))}},
       UsbIdentity{options.bus, a.vendorId, a.productId}, nullptr},
      {kGuidDevClassHidClass, "HID",
       {"HID\\" + ids + "&" + rev, "HID\\" + ids, "HID_DEVICE_UP:FF00_U:0001", "HID_DEVICE"},
       "HID-compliant vendor-defined device", std::nullopt, std::nullopt,
       {{kGuidDevInterfaceHid, HidPath(ids, Instance("7", number, 2))}}, std::nullopt,
       std::move(boot)},
  };
}

std::vector<DeviceSpec> BackgroundDevices(int busCount, ModelClock& clock) {
  std::vector<DeviceSpec> devices;
  // Every bus gets an identical root hub; only the bus number in UsbIdentity tells them apart.
  for (int bus = 0; bus < busCount; ++bus)
    devices.push_back({kGuidDevClassUsb, "USB",
                       {"USB\\ROOT_HUB20&VID8086&PID1E2D&REV0004",
                        "USB\\ROOT_HUB20&VID8086&PID1E2D", "USB\\ROOT_HUB20"},
                       "USB Root Hub", "usbhub", std::nullopt, {},
                       UsbIdentity{bus, 0x8086, 0x1E2D}, nullptr});
  // The mouse uses fixed instance strings, not Instance, so its paths stay the same whatever
  // keyboard numbers exist.
  const std::string mouse = Ids(0x046D, 0xC077);
  devices.push_back({kGuidDevClassHidClass, "USB",
                     {"USB\\" + mouse + "&REV_7200", "USB\\" + mouse}, "USB Input Device",
                     "HidUsb", std::nullopt,
                     {{kGuidDevInterfaceUsbDevice, UsbPath(mouse, "5&1c2d3e4f&0&2")}},
                     UsbIdentity{0, 0x046D, 0xC077}, nullptr});
  devices.push_back(
      {kGuidDevClassMouse, "HID",
       {"HID\\" + mouse + "&REV_7200", "HID\\" + mouse, "HID_DEVICE_SYSTEM_MOUSE",
        "HID_DEVICE_UP:0001_U:0002", "HID_DEVICE"},
       "HID-compliant mouse", "mouhid", std::nullopt,
       {{kGuidDevInterfaceHid, HidPath(mouse, "7&9a8b7c6d&0&0000")}}, std::nullopt,
       HeldCollection(clock, {0x046D, 0xC077, 0x7200}, 0x01, 0x02, 5, 0)});
  return devices;
}

}  // namespace ordwell
