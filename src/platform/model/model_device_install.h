#pragma once
// Device sets, properties and state changes over the modelled device tree,
// with the failures a test can ask for.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/device_install.h"
#include "platform/model/device_tree.h"

namespace ordwell {

class ModelDeviceInstall : public DeviceInstall {
 public:
  // filterReady tells whether the filter's service and driver file exist, so
  // that a (re)started device can load it.
  ModelDeviceInstall(DeviceTree& tree, std::function<bool()> filterReady);

  std::unique_ptr<DeviceInfoSet> GetClassDevs(const Guid* classGuid,
                                              const char* enumerator,
                                              uint32_t flags) override;
  bool ReenumerateDeviceTree() override;
  uint32_t LastError() const override;

  // --- test controls ---
  // Decides the error (0: none) of each GetClassDevs call by its arguments.
  using ClassDevsFault =
      std::function<uint32_t(const Guid* classGuid, const std::string& enumerator,
                             uint32_t flags)>;
  void FailClassDevs(ClassDevsFault fault);
  // Reading the property of devInst (0: of every device) fails with error.
  void FailPropertyRead(uint32_t devInst, uint32_t property, uint32_t error);
  // Writing the property of devInst (0: of every device) fails with error.
  void FailPropertyWrite(uint32_t devInst, uint32_t property, uint32_t error);
  // SetClassInstallParams for devInst (0: every device) fails with error.
  void FailInstallParams(uint32_t devInst, uint32_t error);
  // ChangeState for devInst (0: every device) fails with error.
  void FailChangeState(uint32_t devInst, uint32_t error);
  // Locating the root of the tree fails.
  void FailReenumerate(bool fail);
  // How often the tree was re-enumerated.
  int reenumerations() const;
  // Sets created and not yet destroyed.
  int openSets() const;

 private:
  class Set;
  using Key = std::pair<uint32_t, uint32_t>;  // device (0: any), property or 0
  std::optional<uint32_t> FaultFor(const std::map<Key, uint32_t>& faults,
                                   uint32_t devInst, uint32_t property) const;

  DeviceTree& tree_;
  const std::function<bool()> filterReady_;
  mutable std::mutex mutex_;
  ClassDevsFault classDevsFault_;
  std::map<Key, uint32_t> readFaults_;
  std::map<Key, uint32_t> writeFaults_;
  std::map<Key, uint32_t> paramsFaults_;
  std::map<Key, uint32_t> changeFaults_;
  bool failReenumerate_ = false;
  int reenumerations_ = 0;
  int openSets_ = 0;
};

}  // namespace ordwell
