#pragma once
// The keyboard's identity and the image label, read once at start.
#include <cstdint>
#include <string>

namespace ordwell {

struct DeviceProfile {
  uint32_t VendorId = 0;
  uint32_t ProductId = 0;
  uint32_t ProductVersion = 0;
  uint32_t CompatibleVendorId = 0;
  uint32_t CompatibleProductId = 0;
  uint32_t CompatibleProductVersion = 0;
  std::string Name;
};

}  // namespace ordwell
