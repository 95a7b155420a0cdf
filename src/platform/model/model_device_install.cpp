/*
 * Models the device-installation calls on top of a DeviceTree. GetClassDevs picks members by its
 * flags and returns a Set that snapshots them and their interfaces. Each Set call checks
 * membership, then any fault a test installed, and only then reads or changes the tree. Installed
 * parameters stay per device in the Set until ChangeState carries them out. The owner counts open
 * sets and reenumerations and keeps the fault tables under its mutex, and every failure sets the
 * thread's last error.
 */
#include "platform/model/model_device_install.h"

#include <algorithm>
#include <cstring>

#include "platform/model/last_error.h"
#include "platform/win_errors.h"

namespace ordwell {

namespace {
constexpr uint32_t kDevInfoDataSize = 28;  // SP_DEVINFO_DATA of a 32-bit build
}  // namespace

// A snapshot of the tree's members at creation, in tree order, as a device
// information set keeps them.
class ModelDeviceInstall::Set : public DeviceInfoSet {
 public:
  // Interfaces are copied once here, so ones added to the tree later are not seen through this
  // set, while property reads still go to the live tree.
  Set(ModelDeviceInstall& owner, std::vector<uint32_t> members)
      : owner_(owner), members_(std::move(members)) {
    for (uint32_t devInst : members_) {
      const std::optional<DeviceNode> node = owner_.tree_.Node(devInst);
      for (const InterfaceRecord& record : node->interfaces)
        interfaces_.push_back({devInst, record});
    }
  }

  // Pairs with the increment in GetClassDevs, so openSets() counts the sets not yet destroyed.
  ~Set() override {
    std::lock_guard lock(owner_.mutex_);
    --owner_.openSets_;
  }

  bool EnumDeviceInfo(uint32_t index, DeviceInfoData& data) override {
    // The size check comes before the range check, so a wrong cbSize fails with invalid parameter
    // even past the end.
    if (data.cbSize != kDevInfoDataSize) return Fail(winerr::kInvalidParameter);
    if (index >= members_.size()) return Fail(winerr::kNoMoreItems);
    data.devInst = members_[index];
    return true;
  }

  bool EnumDeviceInterfaces(const Guid& interfaceClass, uint32_t index,
                            DeviceInterfaceData& data) override {
    // index counts matches only: with interfaces of classes A, B, A, index 1 for A finds position
    // 2, which goes into data.index for GetDeviceInterfacePath.
    uint32_t seen = 0;
    for (uint32_t i = 0; i < interfaces_.size(); ++i) {
      if (!(interfaces_[i].second.interfaceClass == interfaceClass)) continue;
      if (seen++ != index) continue;
      data.index = i;
      data.devInst = interfaces_[i].first;
      return true;
    }
    return Fail(winerr::kNoMoreItems);
  }

  bool GetDeviceInterfacePath(const DeviceInterfaceData& data,
                              std::string& devicePath) override {
    if (data.index >= interfaces_.size()) return Fail(winerr::kInvalidParameter);
    devicePath = interfaces_[data.index].second.path;
    return true;
  }

  bool GetDeviceRegistryProperty(const DeviceInfoData& device, uint32_t property,
                                 uint8_t* buffer, uint32_t bufferSize,
                                 uint32_t* requiredSize) override {
    if (!IsMember(device)) return Fail(winerr::kInvalidParameter);
    if (auto error = owner_.FaultFor(owner_.readFaults_, device.devInst, property))
      return Fail(*error);
    const std::optional<std::vector<uint8_t>> bytes =
        owner_.tree_.Property(device.devInst, property);
    // A device without the property fails with invalid data, and no size is reported.
    if (!bytes) return Fail(winerr::kInvalidData);
    const auto size = static_cast<uint32_t>(bytes->size());
    // requiredSize is filled before the buffer check, so a call with a null buffer learns the
    // size: a 12-byte property with bufferSize 0 sets 12 and fails with insufficient buffer.
    if (requiredSize != nullptr) *requiredSize = size;
    if (buffer == nullptr || bufferSize < size)
      return Fail(winerr::kInsufficientBuffer);
    std::memcpy(buffer, bytes->data(), size);
    return true;
  }

  bool SetDeviceRegistryProperty(const DeviceInfoData& device, uint32_t property,
                                 const uint8_t* buffer, uint32_t size) override {
    if (!IsMember(device)) return Fail(winerr::kInvalidParameter);
    if (auto error = owner_.FaultFor(owner_.writeFaults_, device.devInst, property))
      return Fail(*error);
    std::vector<uint8_t> bytes;
    // A null buffer or a zero size stores empty bytes, which the tree treats as deleting the
    // property.
    if (buffer != nullptr) bytes.assign(buffer, buffer + size);
    owner_.tree_.SetProperty(device.devInst, property, std::move(bytes));
    return true;
  }

  bool SetClassInstallParams(const DeviceInfoData& device,
                             const PropChangeParams& params) override {
    if (!IsMember(device)) return Fail(winerr::kInvalidParameter);
    if (auto error = owner_.FaultFor(owner_.paramsFaults_, device.devInst, 0))
      return Fail(*error);
    // Only property-change parameters are accepted; a later call for the same device replaces the
    // earlier ones.
    if (params.installFunction != kDifPropertyChange)
      return Fail(winerr::kInvalidParameter);
    params_[device.devInst] = params;
    return true;
  }

  // Without installed parameters there is nothing to carry out, which
  // succeeds.
  bool ChangeState(const DeviceInfoData& device) override {
    if (!IsMember(device)) return Fail(winerr::kInvalidParameter);
    if (auto error = owner_.FaultFor(owner_.changeFaults_, device.devInst, 0))
      return Fail(*error);
    auto params = params_.find(device.devInst);
    if (params == params_.end()) return true;
    const PropChangeParams& p = params->second;
    // Filter readiness is asked at the moment of the change, not when the set was made.
    owner_.tree_.ChangeState({device.devInst, p.stateChange, p.scope, p.hwProfile},
                             owner_.filterReady_());
    return true;
  }

 private:
  static bool Fail(uint32_t error) {
    model::SetLastError(error);
    return false;
  }

  bool IsMember(const DeviceInfoData& device) const {
    return std::find(members_.begin(), members_.end(), device.devInst) !=
           members_.end();
  }

  ModelDeviceInstall& owner_;
  const std::vector<uint32_t> members_;
  std::vector<std::pair<uint32_t, InterfaceRecord>> interfaces_;
  std::map<uint32_t, PropChangeParams> params_;
};

ModelDeviceInstall::ModelDeviceInstall(DeviceTree& tree,
                                       std::function<bool()> filterReady)
    : tree_(tree), filterReady_(std::move(filterReady)) {}

std::unique_ptr<DeviceInfoSet> ModelDeviceInstall::GetClassDevs(
    const Guid* classGuid, const char* enumerator, uint32_t flags) {
  const std::string enumeratorText = enumerator != nullptr ? enumerator : "";
  {
    std::lock_guard lock(mutex_);
    // A test's callback sees the request and returns 0 to let it through; the set is counted only
    // when it will be made.
    const uint32_t error =
        classDevsFault_ ? classDevsFault_(classGuid, enumeratorText, flags) : 0;
    if (error != 0) {
      model::SetLastError(error);
      return nullptr;
    }
    ++openSets_;
  }
  const bool presentOnly = (flags & kDigcfPresent) != 0;
  std::vector<uint32_t> members;
  if ((flags & kDigcfDeviceInterface) != 0 && classGuid != nullptr) {
    // The devices that expose an interface of the class.
    for (const auto& [devInst, path] : tree_.Interfaces(*classGuid, presentOnly))
      if (std::find(members.begin(), members.end(), devInst) == members.end())
        members.push_back(devInst);
  } else {
    // Without the interface flag and a class, a null class or the all-classes flag lists every
    // class; the enumerator filter still applies.
    const bool allClasses = (flags & kDigcfAllClasses) != 0 || classGuid == nullptr;
    members = tree_.Members(allClasses ? nullptr : classGuid, enumeratorText,
                            presentOnly);
  }
  return std::make_unique<Set>(*this, std::move(members));
}

bool ModelDeviceInstall::ReenumerateDeviceTree() {
  std::lock_guard lock(mutex_);
  if (failReenumerate_) {
    model::SetLastError(winerr::kGenFailure);
    return false;
  }
  // Reenumeration leaves the tree as it is and is only counted.
  ++reenumerations_;
  return true;
}

uint32_t ModelDeviceInstall::LastError() const { return model::GetLastError(); }

void ModelDeviceInstall::FailClassDevs(ClassDevsFault fault) {
  std::lock_guard lock(mutex_);
  classDevsFault_ = std::move(fault);
}

void ModelDeviceInstall::FailPropertyRead(uint32_t devInst, uint32_t property,
                                          uint32_t error) {
  std::lock_guard lock(mutex_);
  readFaults_[{devInst, property}] = error;
}

void ModelDeviceInstall::FailPropertyWrite(uint32_t devInst, uint32_t property,
                                           uint32_t error) {
  std::lock_guard lock(mutex_);
  writeFaults_[{devInst, property}] = error;
}

void ModelDeviceInstall::FailInstallParams(uint32_t devInst, uint32_t error) {
  std::lock_guard lock(mutex_);
  // Parameter and state faults are keyed with property 0, as FaultFor looks them up for those
  // calls.
  paramsFaults_[{devInst, 0}] = error;
}

void ModelDeviceInstall::FailChangeState(uint32_t devInst, uint32_t error) {
  std::lock_guard lock(mutex_);
  changeFaults_[{devInst, 0}] = error;
}

void ModelDeviceInstall::FailReenumerate(bool fail) {
  std::lock_guard lock(mutex_);
  failReenumerate_ = fail;
}

int ModelDeviceInstall::reenumerations() const {
  std::lock_guard lock(mutex_);
  return reenumerations_;
}

int ModelDeviceInstall::openSets() const {
  std::lock_guard lock(mutex_);
  return openSets_;
}

std::optional<uint32_t> ModelDeviceInstall::FaultFor(
    const std::map<Key, uint32_t>& faults, uint32_t devInst,
    uint32_t property) const {
  std::lock_guard lock(mutex_);
  // An entry for the exact device wins over the devInst 0 entry, which covers every device; a
  // stored 0 counts as no fault. With faults {(0,P):5}, every read of P fails with 5 unless (d,P)
  // holds a nonzero error of its own.
  for (const Key& key : {Key{devInst, property}, Key{0, property}}) {
    auto found = faults.find(key);
    if (found != faults.end() && found->second != 0) return found->second;
  }
  return std::nullopt;
}

}  // namespace ordwell
