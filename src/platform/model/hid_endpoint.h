#pragma once
// What opening a HID interface of the modelled machine reaches.
#include <memory>

#include "platform/hid_devices.h"

namespace ordwell {

class HidEndpoint {
 public:
  virtual ~HidEndpoint() = default;
  // A fresh handle; null with the machine's last error set when it cannot
  // be opened.
  virtual std::unique_ptr<HidDevice> Open() = 0;
};

}  // namespace ordwell
