/*
 * Opens a HID interface by asking the device tree for the endpoint at the device path and letting
 * that endpoint open itself; when the tree has none, it sets kFileNotFound as the last error.
 */
#include "platform/model/model_hid_devices.h"

#include "platform/model/last_error.h"
#include "platform/win_errors.h"

namespace ordwell {

std::unique_ptr<HidDevice> ModelHidDevices::Open(const std::string& devicePath) {
  const std::shared_ptr<HidEndpoint> endpoint = tree_.HidEndpointAt(devicePath);
  if (!endpoint) {
    model::SetLastError(winerr::kFileNotFound);
    return nullptr;
  }
  return endpoint->Open();
}

uint32_t ModelHidDevices::LastError() const { return model::GetLastError(); }

}  // namespace ordwell
