#pragma once
// Case-insensitive comparison of ASCII text, as device ids and paths compare.
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace ordwell::model {

inline std::string ToUpperAscii(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) {
    return static_cast<char>(std::toupper(c));
  });
  return upper;
}

inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ToUpperAscii(a) == ToUpperAscii(b);
}

}  // namespace ordwell::model
