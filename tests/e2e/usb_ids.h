#pragma once
// USB identities as the harness names them on command lines: "vvvv:pppp" or
// "vvvv:pppp:rrrr" in hexadecimal.
#include <cstdint>
#include <optional>
#include <string>

namespace ordwell::e2e {

struct UsbIds {
  uint16_t idVendor = 0;
  uint16_t idProduct = 0;
  uint16_t bcdDevice = 0;
};

std::optional<UsbIds> ParseUsbIds(const std::string& text);

}  // namespace ordwell::e2e
