/*
 * Answers a modelled HID handle's identity questions from its HidIdentity. Attributes and
 * preparsed data fail with a general failure when the identity asks for it, while the three
 * strings always succeed with the stored text, even when it is empty.
 */
#include "platform/model/hid_identity.h"

#include "platform/model/last_error.h"
#include "platform/win_errors.h"

namespace ordwell {

namespace {

class ModelPreparsedData : public HidPreparsedData {
 public:
  ModelPreparsedData(const HidCaps& caps, uint32_t status) : caps_(caps), status_(status) {}

  uint32_t GetCaps(HidCaps& caps) const override {
    // caps is written only on success, so a failing capsStatus chosen by a test leaves the
    // caller's struct untouched and comes back as the status.
    if (status_ == kHidpStatusSuccess) caps = caps_;
    return status_;
  }

 private:
  const HidCaps caps_;
  const uint32_t status_;
};

}  // namespace

bool IdentifiedHidDevice::GetAttributes(HidAttributes& attributes) {
  if (identity_.attributesFail) {
    model::SetLastError(winerr::kGenFailure);
    return false;
  }
  attributes = identity_.attributes;
  return true;
}

std::unique_ptr<HidPreparsedData> IdentifiedHidDevice::GetPreparsedData() {
  if (identity_.preparsedDataFail) {
    model::SetLastError(winerr::kGenFailure);
    return nullptr;
  }
  return std::make_unique<ModelPreparsedData>(identity_.caps, identity_.capsStatus);
}

bool IdentifiedHidDevice::GetManufacturerString(std::string& text) {
  text = identity_.manufacturer;
  return true;
}

bool IdentifiedHidDevice::GetProductString(std::string& text) {
  text = identity_.product;
  return true;
}

bool IdentifiedHidDevice::GetSerialNumberString(std::string& text) {
  text = identity_.serialNumber;
  return true;
}

}  // namespace ordwell
