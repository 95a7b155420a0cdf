/*
 * Hands out handles for a HID interface that only identifies itself: Open fails with the
 * identity's open error when one is set, and otherwise returns a handle that accepts output
 * reports of exactly the declared length and answers every read with a time-out.
 */
#include "platform/model/fixed_hid_endpoint.h"

#include "platform/model/last_error.h"
#include "platform/win_errors.h"

namespace ordwell {

namespace {

class SilentHidDevice : public IdentifiedHidDevice {
 public:
  SilentHidDevice(ModelClock& clock, const HidIdentity& identity)
      : IdentifiedHidDevice(identity), clock_(clock) {}

  bool WriteReport(const uint8_t* /*report*/, size_t length,
                   uint32_t /*timeoutMs*/) override {
    if (length != identity_.caps.outputReportByteLength) {
      model::SetLastError(winerr::kInvalidParameter);
      return false;
    }
    return true;
  }

  bool ReadReport(uint8_t* /*buffer*/, size_t /*length*/, uint32_t timeoutMs,
                  size_t& bytesRead) override {
    // In fast mode this sleep advances simulated time and runs whatever falls due, so a read still
    // costs its full time-out.
    clock_.Sleep(timeoutMs);
    bytesRead = 0;
    model::SetLastError(winerr::kTimeout);
    return false;
  }

 private:
  ModelClock& clock_;
};

}  // namespace

std::unique_ptr<HidDevice> FixedHidEndpoint::Open() {
  if (identity_.openError != 0) {
    model::SetLastError(identity_.openError);
    return nullptr;
  }
  return std::make_unique<SilentHidDevice>(clock_, identity_);
}

}  // namespace ordwell
