#pragma once
// The modelled machine's device tree: every device node with its registry
// properties (raw bytes), device interfaces, run state and, for USB devices,
// what the USB library lists. Nodes are never deleted: a removed device stays
// as a non-present node, as the system keeps it. Thread-safe.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>
#include <map>

#include "platform/guid.h"
#include "platform/model/hid_endpoint.h"

namespace ordwell {

// {36FC9E60-C465-11CF-8056-444553540000}: the USB controllers and hubs class.
inline constexpr Guid kGuidDevClassUsb{
    0x36FC9E60, 0xC465, 0x11CF, {0x80, 0x56, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
// {4D36E96F-E325-11CE-BFC1-08002BE10318}: the mouse class.
inline constexpr Guid kGuidDevClassMouse{
    0x4D36E96F, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};

// The filter whose presence in an upper-filter list makes a device reachable
// over the USB library once it has been started again.
inline constexpr char kLibUsbFilterName[] = "VESKLIBUSB";

struct InterfaceRecord {
  Guid interfaceClass;
  std::string path;  // "\\?\USB#VID_....#...#{guid}"
};

// A device the USB library lists, on its bus.
struct UsbIdentity {
  int bus = 0;
  uint16_t vendorId = 0;
  uint16_t productId = 0;
};

// What to plug in; the strings become the registry properties.
struct DeviceSpec {
  Guid setupClass;
  std::string enumerator = "USB";
  std::vector<std::string> hardwareIds;
  std::string description;
  std::optional<std::string> service;
  std::optional<std::vector<std::string>> upperFilters;
  std::vector<InterfaceRecord> interfaces;
  std::optional<UsbIdentity> usb;
  std::shared_ptr<HidEndpoint> hid;  // reached through its HID interface
};

struct DeviceNode {
  uint32_t devInst = 0;
  Guid setupClass;
  std::string enumerator;
  bool present = true;
  bool started = true;
  // The filter was in the list, and could load, when the device last started.
  bool filterLoaded = false;
  std::map<uint32_t, std::vector<uint8_t>> properties;
  std::vector<InterfaceRecord> interfaces;
  std::optional<UsbIdentity> usb;
  std::shared_ptr<HidEndpoint> hid;
};

// An interface arriving or leaving, for the notifications.
struct InterfaceEvent {
  uint32_t eventType = 0;  // kDbtDeviceArrival or kDbtDeviceRemoveComplete
  Guid interfaceClass;
  std::string path;
};

// One state change carried out.
struct StateChangeRecord {
  uint32_t devInst = 0;
  uint32_t stateChange = 0;  // kDicsStart, kDicsStop, kDicsPropChange
  uint32_t scope = 0;
  uint32_t hwProfile = 0;
  friend bool operator==(const StateChangeRecord&, const StateChangeRecord&) = default;
};

class DeviceTree {
 public:
  // Adds present, started devices in order; appends their interfaces'
  // arrivals to events. Returns their device instances.
  std::vector<uint32_t> Add(const std::vector<DeviceSpec>& specs,
                            std::vector<InterfaceEvent>& events);
  // Marks devices not present (their interfaces leave in reverse order).
  void Remove(const std::vector<uint32_t>& devInsts,
              std::vector<InterfaceEvent>& events);
  // Device instances in tree order: of setupClass (all when null), under
  // enumerator (any when empty, else without regard to case), present only
  // when asked.
  std::vector<uint32_t> Members(const Guid* setupClass,
                                const std::string& enumerator,
                                bool presentOnly) const;
  // (device, path) of every interface of the class, in tree order.
  std::vector<std::pair<uint32_t, std::string>> Interfaces(
      const Guid& interfaceClass, bool presentOnly) const;
  // A copy of the node; nullopt for an unknown device.
  std::optional<DeviceNode> Node(uint32_t devInst) const;
  // The property's bytes; nullopt when the device has no such property.
  std::optional<std::vector<uint8_t>> Property(uint32_t devInst,
                                               uint32_t property) const;
  // Stores the bytes; empty bytes delete the property. false for an
  // unknown device.
  bool SetProperty(uint32_t devInst, uint32_t property,
                   std::vector<uint8_t> bytes);
  // Carries out a stop, start or property change; the filter loads on a
  // start or property change when the list names it and filterReady holds.
  bool ChangeState(const StateChangeRecord& change, bool filterReady);
  // Every state change carried out, in order.
  std::vector<StateChangeRecord> StateChanges() const;
  // The present, started device whose filter is loaded.
  bool FilterLoaded(uint32_t devInst) const;
  // The endpoint behind a present HID interface path (matched without
  // regard to case); null when there is none.
  std::shared_ptr<HidEndpoint> HidEndpointAt(const std::string& path) const;
  // Present devices the USB library lists, in tree order.
  std::vector<DeviceNode> UsbDevices() const;
  // The first device whose first hardware id equals id (without regard to
  // case); nullopt when none.
  std::optional<uint32_t> FindByHardwareId(const std::string& id,
                                           bool presentOnly = true) const;

 private:
  DeviceNode* Find(uint32_t devInst);
  const DeviceNode* Find(uint32_t devInst) const;

  mutable std::mutex mutex_;
  std::vector<DeviceNode> nodes_;  // devInst = index + 1
  std::vector<StateChangeRecord> stateChanges_;
};

}  // namespace ordwell
