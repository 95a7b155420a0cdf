#pragma once
// The keyboard's identity and the image label, read once at start.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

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

// True when text is a hexadecimal number: an optional "0x" or "0X", then one
// or more digits of either case. The caller applies the length limit.
bool IsHexNumberText(std::string_view text);

// The profile's text: its bytes up to the first NUL, or all of them.
std::string ProfileText(std::span<const uint8_t> bytes);

// Reads the seven entries of the profile resource's bytes into profile; true
// when all seven were read. A failure leaves the fields read so far.
bool ParseDeviceProfile(std::span<const uint8_t> bytes, DeviceProfile& profile);

}  // namespace ordwell
