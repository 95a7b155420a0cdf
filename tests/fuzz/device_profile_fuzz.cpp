// The profile parser on any bytes: never a crash, and a profile read as
// whole has a label and numbers of at most six hexadecimal digits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "engine/device_profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ordwell::DeviceProfile profile;
  const std::span<const uint8_t> bytes(data, size);
  if (ordwell::ParseDeviceProfile(bytes, profile)) {
    const uint32_t numbers[] = {profile.VendorId,
                                profile.ProductId,
                                profile.ProductVersion,
                                profile.CompatibleVendorId,
                                profile.CompatibleProductId,
                                profile.CompatibleProductVersion};
    for (uint32_t number : numbers)
      if (number > 0xFFFFFF) std::abort();
    if (profile.Name.empty()) std::abort();
  }
  ordwell::IsHexNumberText(
      std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
