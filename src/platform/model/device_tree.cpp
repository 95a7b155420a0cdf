/*
 * Keeps the modelled device tree behind one mutex. Add appends nodes and Remove only marks them
 * absent, so a devInst is a node's 1-based index and keeps naming the same node. Add and Remove
 * append arrival or removal events for each interface to the caller's list rather than sending
 * them. Properties are stored as UTF-16LE bytes keyed by SPDRP code. ChangeState reads the
 * upper-filter list to decide whether the filter counts as loaded, which FilterLoaded reports.
 * Queries return copies, and Find is only called with the lock already held.
 */
#include "platform/model/device_tree.h"

#include <algorithm>

#include "platform/device_install.h"
#include "platform/device_notifications.h"
#include "platform/model/ascii_case.h"
#include "platform/utf16le.h"

namespace ordwell {

using model::EqualsIgnoringCase;

std::vector<uint32_t> DeviceTree::Add(const std::vector<DeviceSpec>& specs,
                                      std::vector<InterfaceEvent>& events) {
  std::lock_guard lock(mutex_);
  std::vector<uint32_t> added;
  for (const DeviceSpec& spec : specs) {
    DeviceNode node;
    // devInst is the index plus 1, so 0 never names a node; Find maps it back.
    node.devInst = static_cast<uint32_t>(nodes_.size() + 1);
    node.setupClass = spec.setupClass;
    node.enumerator = spec.enumerator;
    // Hardware ids become one multi-string, of which FindByHardwareId compares only the first
    // entry.
    node.properties[kSpdrpHardwareId] = Utf16LeMultiString(spec.hardwareIds);
    node.properties[kSpdrpDeviceDesc] = Utf16LeText(spec.description);
    // An optional field that is unset leaves its property out, so Property returns nullopt for it.
    if (spec.service)
      node.properties[kSpdrpService] = Utf16LeText(*spec.service);
    if (spec.upperFilters)
      node.properties[kSpdrpUpperFilters] = Utf16LeMultiString(*spec.upperFilters);
    node.interfaces = spec.interfaces;
    node.usb = spec.usb;
    node.hid = spec.hid;
    // One arrival event per interface, in spec order, for every node added.
    for (const InterfaceRecord& record : node.interfaces)
      events.push_back({kDbtDeviceArrival, record.interfaceClass, record.path});
    added.push_back(node.devInst);
    nodes_.push_back(std::move(node));
  }
  return added;
}

void DeviceTree::Remove(const std::vector<uint32_t>& devInsts,
                        std::vector<InterfaceEvent>& events) {
  std::lock_guard lock(mutex_);
  // Nodes go in reverse, last added first, and each node's interfaces in reverse too, the opposite
  // of Add's order.
  for (auto devInst = devInsts.rbegin(); devInst != devInsts.rend(); ++devInst) {
    DeviceNode* node = Find(*devInst);
    // Unknown or already removed ids are skipped, so removing a node twice adds no events.
    if (node == nullptr || !node->present) continue;
    node->present = false;
    node->started = false;
    node->filterLoaded = false;
    for (auto record = node->interfaces.rbegin(); record != node->interfaces.rend();
         ++record)
      events.push_back({kDbtDeviceRemoveComplete, record->interfaceClass, record->path});
  }
}

std::vector<uint32_t> DeviceTree::Members(const Guid* setupClass,
                                          const std::string& enumerator,
                                          bool presentOnly) const {
  std::lock_guard lock(mutex_);
  std::vector<uint32_t> members;
  for (const DeviceNode& node : nodes_) {
    if (presentOnly && !node.present) continue;
    // A null setupClass or an empty enumerator matches any node; the enumerator compares ignoring
    // case.
    if (setupClass != nullptr && !(node.setupClass == *setupClass)) continue;
    if (!enumerator.empty() && !EqualsIgnoringCase(node.enumerator, enumerator))
      continue;
    members.push_back(node.devInst);
  }
  return members;
}

std::vector<std::pair<uint32_t, std::string>> DeviceTree::Interfaces(
    const Guid& interfaceClass, bool presentOnly) const {
  std::lock_guard lock(mutex_);
  std::vector<std::pair<uint32_t, std::string>> found;
  for (const DeviceNode& node : nodes_) {
    if (presentOnly && !node.present) continue;
    for (const InterfaceRecord& record : node.interfaces)
      if (record.interfaceClass == interfaceClass)
        found.emplace_back(node.devInst, record.path);
  }
  return found;
}

std::optional<DeviceNode> DeviceTree::Node(uint32_t devInst) const {
  std::lock_guard lock(mutex_);
  const DeviceNode* node = Find(devInst);
  if (node == nullptr) return std::nullopt;
  return *node;
}

std::optional<std::vector<uint8_t>> DeviceTree::Property(uint32_t devInst,
                                                         uint32_t property) const {
  std::lock_guard lock(mutex_);
  const DeviceNode* node = Find(devInst);
  if (node == nullptr) return std::nullopt;
  auto found = node->properties.find(property);
  if (found == node->properties.end()) return std::nullopt;
  return found->second;
}

bool DeviceTree::SetProperty(uint32_t devInst, uint32_t property,
                             std::vector<uint8_t> bytes) {
  std::lock_guard lock(mutex_);
  DeviceNode* node = Find(devInst);
  if (node == nullptr) return false;
  // Empty bytes delete the property rather than storing an empty value.
  if (bytes.empty())
    node->properties.erase(property);
  else
    node->properties[property] = std::move(bytes);
  return true;
}

bool DeviceTree::ChangeState(const StateChangeRecord& change, bool filterReady) {
  std::lock_guard lock(mutex_);
  DeviceNode* node = Find(change.devInst);
  if (node == nullptr) return false;
  // Recorded even for an absent node, since the presence check comes after; only unknown devInsts
  // go unrecorded.
  stateChanges_.push_back(change);
  if (!node->present) return true;
  // A stop also unloads the filter.
  if (change.stateChange == kDicsStop) {
    node->started = false;
    node->filterLoaded = false;
    return true;
  }
  // A start or a property change (re)starts the device with the filters
  // its list names now.
  bool listed = false;
  auto filters = node->properties.find(kSpdrpUpperFilters);
  if (filters != node->properties.end())
    for (const std::string& entry : MultiStringEntries(filters->second))
      listed = listed || EqualsIgnoringCase(entry, kLibUsbFilterName);
  node->started = true;
  node->filterLoaded = listed && filterReady;
  return true;
}

std::vector<StateChangeRecord> DeviceTree::StateChanges() const {
  std::lock_guard lock(mutex_);
  return stateChanges_;
}

bool DeviceTree::FilterLoaded(uint32_t devInst) const {
  std::lock_guard lock(mutex_);
  const DeviceNode* node = Find(devInst);
  // All four must hold: a removed or stopped node reports false.
  return node != nullptr && node->present && node->started && node->filterLoaded;
}

std::shared_ptr<HidEndpoint> DeviceTree::HidEndpointAt(const std::string& path) const {
  std::lock_guard lock(mutex_);
  for (const DeviceNode& node : nodes_) {
    // Only present nodes with an endpoint are searched; the path compares ignoring case and the
    // first match wins.
    if (!node.present || !node.hid) continue;
    for (const InterfaceRecord& record : node.interfaces)
      if (record.interfaceClass == kGuidDevInterfaceHid &&
          EqualsIgnoringCase(record.path, path))
        return node.hid;
  }
  return nullptr;
}

std::vector<DeviceNode> DeviceTree::UsbDevices() const {
  std::lock_guard lock(mutex_);
  std::vector<DeviceNode> devices;
  for (const DeviceNode& node : nodes_)
    if (node.present && node.usb) devices.push_back(node);
  return devices;
}

std::optional<uint32_t> DeviceTree::FindByHardwareId(const std::string& id,
                                                     bool presentOnly) const {
  std::lock_guard lock(mutex_);
  for (const DeviceNode& node : nodes_) {
    if (presentOnly && !node.present) continue;
    auto ids = node.properties.find(kSpdrpHardwareId);
    if (ids == node.properties.end()) continue;
    const std::vector<std::string> list = MultiStringEntries(ids->second);
    // Only the first, most specific id is compared: "USB\VID_5A3D&PID_00C6" does not find a node
    // whose list begins with the form that has &REV_.
    if (!list.empty() && EqualsIgnoringCase(list.front(), id)) return node.devInst;
  }
  return std::nullopt;
}

DeviceNode* DeviceTree::Find(uint32_t devInst) {
  // 0 or a number past the node count gives null; otherwise the slot at devInst - 1.
  if (devInst == 0 || devInst > nodes_.size()) return nullptr;
  return &nodes_[devInst - 1];
}

const DeviceNode* DeviceTree::Find(uint32_t devInst) const {
  if (devInst == 0 || devInst > nodes_.size()) return nullptr;
  return &nodes_[devInst - 1];
}

}  // namespace ordwell
