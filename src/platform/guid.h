#pragma once
// Class and interface GUIDs as the device installation interfaces name them.
#include <array>
#include <cstdint>

namespace ordwell {

struct Guid {
  uint32_t data1 = 0;
  uint16_t data2 = 0;
  uint16_t data3 = 0;
  std::array<uint8_t, 8> data4{};
  friend bool operator==(const Guid&, const Guid&) = default;
};

// {745A17A0-74D3-11D0-B6FE-00A0C90F57DA}: the HID device setup class.
inline constexpr Guid kGuidDevClassHidClass{
    0x745A17A0, 0x74D3, 0x11D0, {0xB6, 0xFE, 0x00, 0xA0, 0xC9, 0x0F, 0x57, 0xDA}};
// {4D36E96B-E325-11CE-BFC1-08002BE10318}: the keyboard setup class.
inline constexpr Guid kGuidDevClassKeyboard{
    0x4D36E96B, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};
// {A5DCBF10-6530-11D2-901F-00C04FB951ED}: USB device interfaces.
inline constexpr Guid kGuidDevInterfaceUsbDevice{
    0xA5DCBF10, 0x6530, 0x11D2, {0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED}};
// {4D1E55B2-F16F-11CF-88CB-001111000030}: HID device interfaces.
inline constexpr Guid kGuidDevInterfaceHid{
    0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

}  // namespace ordwell
