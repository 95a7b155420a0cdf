#pragma once
// Registry values as the logic reads and writes them: UTF-16LE bytes, texts
// ending in one zero unit, lists (multi-strings) ending in two. Both
// implementations of the seam keep device properties this way.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ordwell {

std::vector<uint8_t> Utf16LeText(std::string_view utf8);
std::vector<uint8_t> Utf16LeMultiString(const std::vector<std::string>& utf8);
// The entries of a list, as UTF-8, up to its first empty entry or its end.
std::vector<std::string> MultiStringEntries(std::span<const uint8_t> bytes);

}  // namespace ordwell
