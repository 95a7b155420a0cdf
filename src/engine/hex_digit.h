#pragma once
// One hexadecimal digit of either case, as the HEX and profile texts use them.

namespace ordwell {

// The digit's value, or -1 when c is no hexadecimal digit.
constexpr int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace ordwell
