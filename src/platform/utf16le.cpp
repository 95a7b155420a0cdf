/*
 * Converts between UTF-8 text and the UTF-16LE byte layout of registry strings. Anything that
 * cannot be encoded becomes U+FFFD instead of failing. Each encoded string carries its own zero
 * unit, and a multi-string gets one more after the last entry. Decoding splits at zero units and
 * stops at the first empty entry.
 */
#include "platform/utf16le.h"

namespace ordwell {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void PutUnit(std::vector<uint8_t>& bytes, char16_t unit) {
  bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
  bytes.push_back(static_cast<uint8_t>(unit >> 8));
}

void AppendUtf16Le(std::vector<uint8_t>& bytes, std::string_view utf8) {
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The length comes from the lead byte alone. A stray continuation byte (0x80 to 0xBF) is sized
    // as 2, but it is rejected below because valid leads start at 0xC2.
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // 0x7F >> length keeps the payload bits of the lead: 0x1F for length 2, 0x0F for 3, 0x07 for
    // 4.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    bool valid = lead < 0x80 || (lead >= 0xC2 && lead <= 0xF4);
    for (size_t k = 1; k < length; ++k) {
      // Bytes past the end read as 0, which fails the continuation test, so a truncated sequence
      // becomes a replacement.
      const auto next = i + k < utf8.size()
                            ? static_cast<unsigned char>(utf8[i + k])
                            : 0;
      valid = valid && (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms by the least value each length may carry: E0 80 80 decodes to 0,
    // which is below 0x800. It also rejects surrogates and values above 0x10FFFF, such as F4 90 80
    // 80, which decodes to 0x110000.
    if (!valid || code < kShortest[length] || code > 0x10FFFF ||
        (code >= 0xD800 && code <= 0xDFFF))
      code = kReplacement;
    // An invalid sequence skips only its lead byte, so the following bytes are decoded afresh and
    // each bad byte gives its own U+FFFD.
    i += valid ? length : 1;
    if (code >= 0x10000) {
      // U+1F600 minus 0x10000 is 0xF600, giving the high unit 0xD800+0x3D = 0xD83D and the low
      // unit 0xDC00+0x200 = 0xDE00.
      code -= 0x10000;
      PutUnit(bytes, static_cast<char16_t>(0xD800 + (code >> 10)));
      PutUnit(bytes, static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      PutUnit(bytes, static_cast<char16_t>(code));
    }
  }
  PutUnit(bytes, 0);
}

void AppendUtf8(std::string& text, char32_t code) {
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    text += static_cast<char>(0xC0 | (code >> 6));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    text += static_cast<char>(0xE0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (code >> 18));
    text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

std::vector<uint8_t> Utf16LeText(std::string_view utf8) {
  std::vector<uint8_t> bytes;
  AppendUtf16Le(bytes, utf8);
  return bytes;
}

std::vector<uint8_t> Utf16LeMultiString(const std::vector<std::string>& utf8) {
  std::vector<uint8_t> bytes;
  for (const std::string& entry : utf8) AppendUtf16Le(bytes, entry);
  // This second zero unit follows the last entry's own and ends the list. An empty entry would
  // write a zero unit that cuts the list short when it is read back.
  PutUnit(bytes, 0);
  return bytes;
}

std::vector<std::string> MultiStringEntries(std::span<const uint8_t> bytes) {
  std::vector<std::string> entries;
  std::string entry;
  // A trailing odd byte is ignored.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char32_t unit = bytes[i] | (bytes[i + 1] << 8);
    if (unit == 0) {
      // A zero unit with nothing collected ends the list, so everything after a double zero is
      // dropped.
      if (entry.empty()) break;
      entries.push_back(std::move(entry));
      entry.clear();
      continue;
    }
    // A high surrogate followed by a low one combines into one code point: D83D DE00 gives 0x10000
    // + (0x3D << 10) + 0x200 = 0x1F600.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t low = bytes[i + 2] | (bytes[i + 3] << 8);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    // A lone surrogate of either kind becomes U+FFFD.
    if (unit >= 0xD800 && unit <= 0xDFFF) unit = kReplacement;
    AppendUtf8(entry, unit);
  }
  // A last entry without its zero unit is still kept, so a bare string reads as one entry.
  if (!entry.empty()) entries.push_back(std::move(entry));
  return entries;
}

}  // namespace ordwell
