#pragma once
// The 16 KiB code image: byte n is the code byte for keyboard address n.
#include <array>
#include <cstdint>

namespace ordwell {

struct FirmwareImage {
  static constexpr uint32_t kSize = 0x4000;
  uint32_t size = kSize;
  std::array<uint8_t, kSize> bytes;

  FirmwareImage() { bytes.fill(0xFF); }
  void Fill(uint8_t value) { bytes.fill(value); }
};

}  // namespace ordwell
