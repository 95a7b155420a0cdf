#pragma once
// A firmware image of the tests' own and its Intel HEX text, for a scenario
// that flashes something other than the embedded image.
#include <cstdint>
#include <string>

#include "engine/firmware_image.h"

namespace ordwell {

// A 16 KiB image whose bytes depend on seed and their address, so that a
// misplaced or missing packet shows.
FirmwareImage TestImage(uint32_t seed = 1);
// The image as Intel HEX: 32-byte data records in upper case with their
// checksums, CR LF, and the end record.
std::string IntelHexText(const FirmwareImage& image);

}  // namespace ordwell
