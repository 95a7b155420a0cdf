#pragma once
// Payload of the tests' own: an image and its Intel HEX text, and the
// profile as its resource text, for scenarios that carry something other
// than the embedded payload.
#include <cstdint>
#include <string>

#include "engine/device_profile.h"
#include "engine/firmware_image.h"

namespace ordwell {

// A 16 KiB image whose bytes depend on seed and their address, so that a
// misplaced or missing packet shows.
FirmwareImage TestImage(uint32_t seed = 1);
// The image as Intel HEX: 32-byte data records in upper case with their
// checksums, CR LF, and the end record.
std::string IntelHexText(const FirmwareImage& image);
// The embedded United States profile, whose keyboard the simulated one is
// by default.
DeviceProfile TestProfile();
// The profile as resource text: seven entries separated by CR LF.
std::string ProfileResourceText(const DeviceProfile& profile);

}  // namespace ordwell
