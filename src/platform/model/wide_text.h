#pragma once
// Registry-style wide text as raw bytes: UTF-16LE, strings ending in a NUL,
// multi-strings ending in one more NUL.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ordwell::model {

// UTF-8 text to UTF-16LE bytes, with the terminating NUL.
std::vector<uint8_t> WideStringBytes(const std::string& text);
// UTF-8 strings to a multi-string: each with its NUL, then a final NUL.
std::vector<uint8_t> MultiStringBytes(const std::vector<std::string>& strings);
// The strings of a multi-string (or of a single wide string) as UTF-8; stops
// at the first empty string or at the end of the bytes.
std::vector<std::string> ParseMultiString(std::span<const uint8_t> bytes);

}  // namespace ordwell::model
