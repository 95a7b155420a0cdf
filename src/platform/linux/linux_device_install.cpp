/*
 * Builds device sets from the sysfs devices that libudev lists, and answers setup-style queries on
 * them. A member's index in the set doubles as its device instance number, so every query reaches
 * its member by position. Properties come from sysfs fields, except the upper filter list and the
 * recorded driver, which the property store keeps under the device's instance id. A state change
 * takes two calls in order: SetClassInstallParams stores the requested change for a member, then
 * ChangeState unbinds or binds the kernel driver through sysfs. Before an unbind it records the
 * driver it removes, so a later bind can return to it.
 */
#include "platform/linux/linux_device_install.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <strings.h>

#include "platform/linux/last_error.h"
#include "platform/linux/linux_service_control.h"
#include "platform/linux/sysfs_devices.h"
#include "platform/linux/unique_fd.h"
#include "platform/utf16le.h"
#include "platform/win_errors.h"

namespace ordwell {
namespace {

// Names of the values the property store keeps for a device.
constexpr char kUpperFiltersValue[] = "UpperFilters";
constexpr char kDriverOfRecordValue[] = "Driver";

// The kernel driver bound to the node, "" when none is.
std::string CurrentDriver(const std::string& syspath) {
  // readlink writes no terminator, so the view is bounded by n; n <= 0 (no driver link) yields "".
  // The last path part of the link is the driver name, e.g. a target ending in "/drivers/usbhid"
  // gives "usbhid".
  char target[4096];
  const ssize_t n =
      readlink((syspath + "/driver").c_str(), target, sizeof target - 1);
  if (n <= 0) return {};
  const std::string_view link(target, static_cast<size_t>(n));
  // With no '/' in the target, rfind gives npos, npos + 1 wraps to 0, and the whole target is
  // taken.
  return std::string(link.substr(link.rfind('/') + 1));
}

// The attribute takes its text in a single write; anything short of the full length counts as
// failure, with errno recorded as the thread's last error.
bool WriteSysfs(const std::string& path, const std::string& text) {
  UniqueFd fd(open(path.c_str(), O_WRONLY | O_CLOEXEC));
  if (fd.get() < 0 ||
      write(fd.get(), text.data(), text.size()) !=
          static_cast<ssize_t>(text.size())) {
    SetThreadLastErrorFromErrno();
    return false;
  }
  return true;
}

class LinuxDeviceInfoSet : public DeviceInfoSet {
 public:
  LinuxDeviceInfoSet(std::vector<SysfsDevice> members,
                     std::optional<Guid> interfaceClass,
                     PropertyStore& properties, const std::string& stateFolder)
      : members_(std::move(members)),
        interfaceClass_(interfaceClass),
        properties_(properties),
        stateFolder_(stateFolder) {}

  // A valid index becomes the device instance itself, so devInst is always the position in
  // members_ that the other calls look up. An index past the end gives kNoMoreItems, which ends a
  // caller's enumeration loop.
  bool EnumDeviceInfo(uint32_t index, DeviceInfoData& data) override {
    if (index >= members_.size()) {
      SetThreadLastError(winerr::kNoMoreItems);
      return false;
    }
    data.devInst = index;
    return true;
  }

  bool EnumDeviceInterfaces(const Guid& interfaceClass, uint32_t index,
                            DeviceInterfaceData& data) override {
    // Only a set made for an interface class answers, and only for that same class; a class-device
    // set holds no interface class, so the optional compares unequal and always reports
    // kNoMoreItems.
    if (interfaceClass_ != interfaceClass || index >= members_.size()) {
      SetThreadLastError(winerr::kNoMoreItems);
      return false;
    }
    data.index = index;
    data.devInst = index;
    return true;
  }

  bool GetDeviceInterfacePath(const DeviceInterfaceData& data,
                              std::string& devicePath) override {
    const SysfsDevice* member = Member(data.devInst);
    if (!member) return false;
    devicePath = member->interfacePath;
    return true;
  }

  // Two-call pattern: requiredSize is filled before the size check, so a first call with a null
  // buffer and size 0 learns the size, then fails with kInsufficientBuffer unless the value is
  // empty. An unknown property, no driver, or an unset filter list gives kInvalidData.
  bool GetDeviceRegistryProperty(const DeviceInfoData& device,
                                 uint32_t property, uint8_t* buffer,
                                 uint32_t bufferSize,
                                 uint32_t* requiredSize) override {
    const SysfsDevice* member = Member(device.devInst);
    if (!member) return false;
    std::optional<std::vector<uint8_t>> value;
    switch (property) {
      case kSpdrpHardwareId:
        value = Utf16LeMultiString(member->hardwareIds);
        break;
      case kSpdrpDeviceDesc:
        value = Utf16LeText(member->description);
        break;
      case kSpdrpService:
        // The service comes from the bound driver or, once a filter has taken the device off it,
        // from the recorded one, so it still answers after an unbind.
        if (const auto driver = DriverOfRecord(*member))
          value = Utf16LeText(ServiceNameFromDriver(*driver));
        break;
      case kSpdrpUpperFilters:
        value = properties_.Read(member->instanceId, kUpperFiltersValue);
        break;
      default:
        break;
    }
    if (!value) {
      SetThreadLastError(winerr::kInvalidData);
      return false;
    }
    if (requiredSize) *requiredSize = static_cast<uint32_t>(value->size());
    // A null buffer with an empty value passes this check and copies nothing.
    if (value->size() > bufferSize || (!buffer && !value->empty())) {
      SetThreadLastError(winerr::kInsufficientBuffer);
      return false;
    }
    std::copy(value->begin(), value->end(), buffer);
    return true;
  }

  bool SetDeviceRegistryProperty(const DeviceInfoData& device,
                                 uint32_t property, const uint8_t* buffer,
                                 uint32_t size) override {
    const SysfsDevice* member = Member(device.devInst);
    if (!member) return false;
    // Only the upper filter list may be written; its bytes are stored as given and later split as
    // a multi-string by FilterTakesEffect.
    if (property != kSpdrpUpperFilters || (!buffer && size != 0)) {
      SetThreadLastError(winerr::kInvalidParameter);
      return false;
    }
    return properties_.Write(member->instanceId, kUpperFiltersValue,
                             {buffer, size});
  }

  bool SetClassInstallParams(const DeviceInfoData& device,
                             const PropChangeParams& params) override {
    if (!Member(device.devInst)) return false;
    if (params.installFunction != kDifPropertyChange) {
      SetThreadLastError(winerr::kInvalidParameter);
      return false;
    }
    // A later call for the same member replaces the earlier parameters. They live only in this set
    // and are lost when it is destroyed.
    params_[device.devInst] = params;
    return true;
  }

  bool ChangeState(const DeviceInfoData& device) override {
    const SysfsDevice* member = Member(device.devInst);
    if (!member) return false;
    const auto params = params_.find(device.devInst);
    if (params == params_.end()) {
      SetThreadLastError(winerr::kInvalidParameter);
      return false;
    }
    // Stop always unbinds. Start and a property change decide by the filter list: any registered
    // filter service means unbind, none means bind back.
    switch (params->second.stateChange) {
      case kDicsStop:
        return Unbind(*member);
      case kDicsStart:
      case kDicsPropChange:
        return FilterTakesEffect(*member) ? Unbind(*member) : Bind(*member);
      default:
        SetThreadLastError(winerr::kInvalidParameter);
        return false;
    }
  }

 private:
  // Every public call looks its member up here, so an out-of-range instance fails with
  // kInvalidParameter.
  const SysfsDevice* Member(uint32_t devInst) {
    if (devInst >= members_.size()) {
      SetThreadLastError(winerr::kInvalidParameter);
      return nullptr;
    }
    return &members_[devInst];
  }

  std::optional<std::string> RecordedDriver(const SysfsDevice& member) const {
    const auto bytes = properties_.Read(member.instanceId, kDriverOfRecordValue);
    // The recorded name becomes a path part in Bind, so an empty name, a name with '/', or "." or
    // ".." is refused.
    if (!bytes || bytes->empty()) return std::nullopt;
    std::string driver(bytes->begin(), bytes->end());
    if (driver.find('/') != std::string::npos || driver == "." || driver == "..")
      return std::nullopt;
    return driver;
  }

  // The driver bound now, else the one our filter took the device off.
  std::optional<std::string> DriverOfRecord(const SysfsDevice& member) const {
    std::string driver = CurrentDriver(member.syspath);
    if (!driver.empty()) return driver;
    return RecordedDriver(member);
  }

  // A filter loads when its service is registered, wherever it stands in
  // the device's list.
  bool FilterTakesEffect(const SysfsDevice& member) const {
    const auto filters = properties_.Read(member.instanceId, kUpperFiltersValue);
    if (!filters) return false;
    const auto entries = MultiStringEntries(*filters);
    return std::any_of(entries.begin(), entries.end(), [&](const auto& name) {
      return IsServiceRegistered(stateFolder_, name);
    });
  }

  bool Unbind(const SysfsDevice& member) {
    const std::string driver = CurrentDriver(member.syspath);
    // Nothing bound counts as success and leaves any earlier record as it was.
    if (driver.empty()) return true;
    const std::vector<uint8_t> record(driver.begin(), driver.end());
    // The driver is recorded before the unbind, so if the record cannot be written the device
    // stays bound; the unbind attribute takes the device's sysname.
    return properties_.Write(member.instanceId, kDriverOfRecordValue, record) &&
           WriteSysfs(member.syspath + "/driver/unbind", member.sysname);
  }

  bool Bind(const SysfsDevice& member) {
    // Already bound counts as success. With a record, the named driver binds it, e.g. subsystem
    // "usb" and record "usbhid" give /sys/bus/usb/drivers/usbhid/bind; without one, drivers_probe
    // lets the bus pick a matching driver.
    if (!CurrentDriver(member.syspath).empty()) return true;
    const std::string bus = "/sys/bus/" + member.subsystem;
    const auto recorded = RecordedDriver(member);
    return WriteSysfs(recorded ? bus + "/drivers/" + *recorded + "/bind"
                               : bus + "/drivers_probe",
                      member.sysname);
  }

  std::vector<SysfsDevice> members_;
  std::optional<Guid> interfaceClass_;
  // properties_ and stateFolder_ refer to members of the LinuxDeviceInstall that made the set, so
  // a set must not outlive it.
  PropertyStore& properties_;
  const std::string& stateFolder_;
  // Pending state changes, keyed by devInst and filled by SetClassInstallParams.
  std::map<uint32_t, PropChangeParams> params_;
};

// b's members follow a's, so in the combined list the USB devices keep the low instance numbers.
std::vector<SysfsDevice> Concat(std::vector<SysfsDevice> a,
                                std::vector<SysfsDevice> b) {
  std::move(b.begin(), b.end(), std::back_inserter(a));
  return a;
}

}  // namespace

// properties_ is built from stateFolder_, which works because stateFolder_ is declared first; a
// failed udev_new leaves udev_ null, and GetClassDevs then fails.
LinuxDeviceInstall::LinuxDeviceInstall(std::string stateFolder)
    : stateFolder_(std::move(stateFolder)),
      udev_(udev_new()),
      properties_(stateFolder_ + "/devices") {}

std::unique_ptr<DeviceInfoSet> LinuxDeviceInstall::GetClassDevs(
    const Guid* classGuid, const char* enumerator, uint32_t flags) {
  if (!udev_) {
    SetThreadLastError(winerr::kNotEnoughMemory);
    return nullptr;
  }
  if (flags & kDigcfDeviceInterface) {
    if (!classGuid) {
      SetThreadLastError(winerr::kInvalidParameter);
      return nullptr;
    }
    std::vector<SysfsDevice> interfaces;
    // An interface class other than HID or USB device gives an empty set rather than an error.
    if (*classGuid == kGuidDevInterfaceHid) interfaces = HidInterfaces(udev_.get());
    if (*classGuid == kGuidDevInterfaceUsbDevice)
      interfaces = UsbDeviceInterfaces(udev_.get());
    return std::make_unique<LinuxDeviceInfoSet>(
        std::move(interfaces), *classGuid, properties_, stateFolder_);
  }
  std::vector<SysfsDevice> members;
  // No enumerator lists USB then HID; names match without case, and an unknown enumerator gives an
  // empty set.
  if (!enumerator)
    members = Concat(UsbEnumeratedDevices(udev_.get()),
                     HidEnumeratedDevices(udev_.get()));
  else if (strcasecmp(enumerator, "USB") == 0)
    members = UsbEnumeratedDevices(udev_.get());
  else if (strcasecmp(enumerator, "HID") == 0)
    members = HidEnumeratedDevices(udev_.get());
  // The setup-class filter applies only when kDigcfAllClasses is clear.
  if (classGuid && !(flags & kDigcfAllClasses))
    std::erase_if(members, [&](const SysfsDevice& member) {
      return member.setupClass != *classGuid;
    });
  return std::make_unique<LinuxDeviceInfoSet>(std::move(members), std::nullopt,
                                              properties_, stateFolder_);
}

bool LinuxDeviceInstall::ReenumerateDeviceTree() { return true; }

uint32_t LinuxDeviceInstall::LastError() const { return ThreadLastError(); }

}  // namespace ordwell
