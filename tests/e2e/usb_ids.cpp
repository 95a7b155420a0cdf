/*
 * Parses "vvvv:pppp" or "vvvv:pppp:rrrr" hex ids, rejecting text with anything left over.
 */
#include "usb_ids.h"

#include <cstdio>

namespace ordwell::e2e {

std::optional<UsbIds> ParseUsbIds(const std::string& text) {
  unsigned vendor = 0, product = 0, revision = 0;
  int used = 0;
  // %n records how far parsing reached; "2f8c:71a5:" leaves used at 9, not 10, and fails.
  int fields = std::sscanf(text.c_str(), "%4x:%4x%n:%4x%n", &vendor, &product,
                           &used, &revision, &used);
  if (fields < 2 || static_cast<size_t>(used) != text.size()) {
    return std::nullopt;
  }
  return UsbIds{static_cast<uint16_t>(vendor), static_cast<uint16_t>(product),
                static_cast<uint16_t>(revision)};
}

}  // namespace ordwell::e2e
