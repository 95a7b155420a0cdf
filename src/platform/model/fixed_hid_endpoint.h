#pragma once
// A HID interface that only tells who it is: its handles take every output
// report and never answer (a read waits out its time-out). The keyboard's
// own collections and the other devices of the machine are of this kind.
#include "platform/model/hid_endpoint.h"
#include "platform/model/hid_identity.h"
#include "platform/model/model_clock.h"

namespace ordwell {

class FixedHidEndpoint : public HidEndpoint {
 public:
  FixedHidEndpoint(ModelClock& clock, HidIdentity identity)
      : clock_(clock), identity_(std::move(identity)) {}

  std::unique_ptr<HidDevice> Open() override;

 private:
  ModelClock& clock_;
  const HidIdentity identity_;
};

}  // namespace ordwell
