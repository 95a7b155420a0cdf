#pragma once
// HID interfaces of the modelled machine, opened by their device paths.
#include "platform/hid_devices.h"
#include "platform/model/device_tree.h"

namespace ordwell {

class ModelHidDevices : public HidDevices {
 public:
  explicit ModelHidDevices(DeviceTree& tree) : tree_(tree) {}

  Guid GetHidGuid() override { return kGuidDevInterfaceHid; }
  // null with kFileNotFound when no present interface has that path.
  std::unique_ptr<HidDevice> Open(const std::string& devicePath) override;
  uint32_t LastError() const override;

 private:
  DeviceTree& tree_;
};

}  // namespace ordwell
