#pragma once
// Payload for scenario tests: a firmware image, its Intel HEX text, and a
// profile text, so that a scenario can run before or without the embedded
// payload.
#include <cstdint>
#include <string>

#include "engine/device_profile.h"
#include "engine/firmware_image.h"

namespace ordwell {

// A 16 KiB image whose bytes depend on seed and their address; every byte
// differs from its neighbours and from 0xFF often enough that a misplaced
// or missing packet shows.
FirmwareImage TestImage(uint32_t seed = 1);
// The image as Intel HEX: 32-byte data records in upper case, CR LF, and
// the end record.
std::string IntelHexText(const FirmwareImage& image);
// The profile as its resource text: seven CR LF-separated entries.
std::string ProfileText(const DeviceProfile& profile);
// The profile of the default simulated keyboard (the United States one).
DeviceProfile TestProfile();

}  // namespace ordwell
