/*
 * Builds the tests' own payload pieces: a seeded image, its Intel HEX text, the embedded United
 * States profile, and a profile's resource text. The scenario puts these into the machine's
 * resources.
 */
#include "support/test_payload.h"

#include "platform/embedded_payload.h"

#include <cstdio>

namespace ordwell {

FirmwareImage TestImage(uint32_t seed) {
  FirmwareImage image;
  // Each byte is the top eight bits of a linear congruential state stepped once per byte, so one
  // seed always gives the same image.
  uint32_t state = seed * 2654435761u + 1;
  for (uint8_t& byte : image.bytes) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<uint8_t>(state >> 24);
  }
  return image;
}

std::string IntelHexText(const FirmwareImage& image) {
  constexpr size_t kRecordBytes = 32;
  std::string text;
  char field[8];
  for (size_t address = 0; address < image.bytes.size(); address += kRecordBytes) {
    // The checksum covers the count, both address bytes, record type 00 and the data. For example,
    // at address 0x0020 it starts as 32 + 0 + 32 = 64 before the data bytes are added.
    uint8_t sum = static_cast<uint8_t>(kRecordBytes + (address >> 8) + (address & 0xFF));
    std::snprintf(field, sizeof field, "%02zX%04zX", kRecordBytes, address);
    text += ":";
    text += field;
    text += "00";
    for (size_t i = 0; i < kRecordBytes; ++i) {
      const uint8_t byte = image.bytes[address + i];
      std::snprintf(field, sizeof field, "%02X", byte);
      text += field;
      sum = static_cast<uint8_t>(sum + byte);
    }
    // This is the two's complement of the running sum, so all bytes of the record, checksum
    // included, add to zero modulo 256. A sum of 0 gives 0x100, which truncates to 00.
    std::snprintf(field, sizeof field, "%02X", static_cast<uint8_t>(0x100 - sum));
    text += field;
    text += "\r\n";
  }
  // The end-of-file record closes the text, with no CR LF after it.
  return text + ":00000001FF";
}

DeviceProfile TestProfile() {
  DeviceProfile profile;
  ResourceTable payload(EmbeddedPayload(), ResourceLanguage::kUnitedStates);
  // If the embedded payload has no INI 163, the default-constructed profile is returned.
  if (const auto text = payload.Find("INI", 163)) ParseDeviceProfile(*text, profile);
  return profile;
}

std::string ProfileResourceText(const DeviceProfile& p) {
  char text[256];
  std::snprintf(text, sizeof text,
                "NAME:%s\r\nMYVID:0x%04X\r\nMYPID:0x%04X\r\nMYPVN:0x%04X\r\n"
                "MYCOMPATIBLEVID:0x%04X\r\nMYCOMPATIBLEPID:0x%04X\r\nMYCOMPATIBLEPVN:0x%04X",
                p.Name.c_str(), p.VendorId, p.ProductId, p.ProductVersion,
                p.CompatibleVendorId, p.CompatibleProductId, p.CompatibleProductVersion);
  return text;
}

}  // namespace ordwell
