#pragma once
// What a modelled HID interface tells about itself, the failures of those
// questions a test can ask for, and the handle base class that answers them.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/hid_devices.h"

namespace ordwell {

struct HidIdentity {
  HidAttributes attributes;
  HidCaps caps;
  std::string manufacturer;
  std::string product;
  std::string serialNumber;
  // Opening fails with this error (0: it opens), as a keyboard or mouse
  // that the system holds for itself refuses.
  uint32_t openError = 0;
  bool attributesFail = false;
  bool preparsedDataFail = false;
  uint32_t capsStatus = kHidpStatusSuccess;
};

// A handle whose identity questions answer from a HidIdentity; the report
// traffic is the subclass's.
class IdentifiedHidDevice : public HidDevice {
 public:
  explicit IdentifiedHidDevice(HidIdentity identity) : identity_(std::move(identity)) {}

  bool GetAttributes(HidAttributes& attributes) override;
  std::unique_ptr<HidPreparsedData> GetPreparsedData() override;
  bool GetManufacturerString(std::string& text) override;
  bool GetProductString(std::string& text) override;
  bool GetSerialNumberString(std::string& text) override;

 protected:
  const HidIdentity identity_;
};

}  // namespace ordwell
