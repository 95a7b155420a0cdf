/*
 * Converts between UTF-8 strings and UTF-16LE bytes, both for a single string ending in one zero
 * unit and for a list of strings. In a list, each string ends in a zero unit and one more zero
 * unit follows the last.
 */
#include "platform/model/wide_text.h"

namespace ordwell::model {

namespace {

void AppendUnit(std::vector<uint8_t>& bytes, uint32_t unit) {
  // The low byte comes first, and only the low 16 bits of unit are written.
  bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
  bytes.push_back(static_cast<uint8_t>(unit >> 8));
}

// Appends text as UTF-16LE without terminator. Bytes that are not valid
// UTF-8 become U+FFFD.
void AppendUtf16(std::vector<uint8_t>& bytes, const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    // The lead byte gives the number of continuation bytes. A continuation byte, or any byte from
    // 0xF8 up, leaves extra at -1 and becomes U+FFFD.
    const auto lead = static_cast<uint8_t>(text[i]);
    int extra = -1;
    uint32_t cp = 0;
    if (lead < 0x80) {
      extra = 0;
      cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      cp = lead & 0x07;
    }
    // A sequence cut off by the end of text is invalid. Only the lead byte is skipped, so each
    // byte after it is decoded on its own. For example, C3 A9 gives cp 0xE9, written as E9 00.
    bool valid = extra >= 0 && i + extra < text.size();
    for (int k = 1; valid && k <= extra; ++k) {
      const auto next = static_cast<uint8_t>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      cp = (cp << 6) | (next & 0x3F);
    }
    if (!valid) {
      AppendUnit(bytes, 0xFFFD);
      ++i;
      continue;
    }
    i += extra + 1;
    // A code point above U+FFFF becomes a surrogate pair: U+1F600 leaves 0xF600, giving D83D then
    // DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      AppendUnit(bytes, 0xD800 | (cp >> 10));
      AppendUnit(bytes, 0xDC00 | (cp & 0x3FF));
    } else {
      AppendUnit(bytes, cp);
    }
  }
}

void AppendUtf8(std::string& text, uint32_t cp) {
  if (cp < 0x80) {
    text += static_cast<char>(cp);
  } else if (cp < 0x800) {
    text += static_cast<char>(0xC0 | (cp >> 6));
    text += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    text += static_cast<char>(0xE0 | (cp >> 12));
    text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (cp >> 18));
    text += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::vector<uint8_t> WideStringBytes(const std::string& text) {
  std::vector<uint8_t> bytes;
  AppendUtf16(bytes, text);
  // "AB" becomes 41 00 42 00 00 00.
  AppendUnit(bytes, 0);
  return bytes;
}

std::vector<uint8_t> MultiStringBytes(const std::vector<std::string>& strings) {
  std::vector<uint8_t> bytes;
  for (const std::string& text : strings) {
    AppendUtf16(bytes, text);
    AppendUnit(bytes, 0);
  }
  // An empty list becomes just 00 00, and an empty string inside the list would end
  // ParseMultiString at that point.
  AppendUnit(bytes, 0);
  return bytes;
}

std::vector<std::string> ParseMultiString(std::span<const uint8_t> bytes) {
  std::vector<std::string> strings;
  std::string current;
  // A trailing odd byte is ignored. The first empty string, meaning two zero units in a row, ends
  // the list, and a last string with no terminator is still returned.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    uint32_t unit = bytes[i] | (bytes[i + 1] << 8);
    if (unit == 0) {
      if (current.empty()) break;
      strings.push_back(std::move(current));
      current.clear();
      continue;
    }
    // A high surrogate followed by a low one joins into one code point; an unpaired unit is
    // encoded on its own.
    if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
      const uint32_t low = bytes[i + 2] | (bytes[i + 3] << 8);
      if (low >= 0xDC00 && low < 0xE000) {
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    AppendUtf8(current, unit);
  }
  if (!current.empty()) strings.push_back(std::move(current));
  return strings;
}

}  // namespace ordwell::model
