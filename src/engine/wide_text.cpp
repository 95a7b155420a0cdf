/*
 * Converts between UTF-16LE byte buffers, std::u16string and UTF-8. FirstWideString and
 * PutWideString move code units into and out of little-endian bytes. ToUtf8 pairs surrogates, and
 * ToUtf16 decodes one code point at a time through DecodeUtf8 and AppendUtf16. Both directions put
 * U+FFFD in place of what they cannot convert rather than failing.
 */
#include "engine/wide_text.h"

namespace ordwell {

std::u16string FirstWideString(std::span<const uint8_t> bytes) {
  std::u16string text;
  // The i + 1 test drops an odd last byte: 5 bytes give units from bytes 0-1 and 2-3, and byte 4
  // is ignored.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // The low byte comes first, so 0x41 0x00 gives u'A'.
    const char16_t unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    if (unit == 0) break;
    text.push_back(unit);
  }
  return text;
}

std::u16string AsciiUpper(std::u16string_view text) {
  std::u16string upper(text);
  for (char16_t& c : upper)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return upper;
}

std::u16string_view TrimWhitespace(std::u16string_view text) {
  constexpr std::u16string_view kWhitespace = u" \t\n\v\f\r";
  const size_t first = text.find_first_not_of(kWhitespace);
  // Empty or all-blank text gives an empty view. The result points into the caller's text, which
  // must outlive it.
  if (first == std::u16string_view::npos) return {};
  const size_t last = text.find_last_not_of(kWhitespace);
  return text.substr(first, last - first + 1);
}

namespace {

void AppendUtf8(std::string& out, char32_t cp) {
  // The range picks the byte count: U+00E9 takes the two-byte branch and gives C3 A9.
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    // For U+1F600, subtracting 0x10000 leaves 0xF600, which splits into 0xD83D and 0xDE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

// Decodes the code point at text[i] and moves i past it: the shortest form
// only, no surrogates, nothing above U+10FFFF.
char32_t DecodeUtf8(std::string_view text, size_t& i) {
  constexpr char32_t kReplacement = 0xFFFD;
  const auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  int continuations = 0;
  char32_t cp = 0;
  char32_t least = 0;
  // Stray continuation bytes 0x80 to 0xBF and leads 0xF8 to 0xFF fall to the else branch.
  if ((lead & 0xE0) == 0xC0) {
    continuations = 1, cp = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    continuations = 2, cp = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    continuations = 3, cp = lead & 0x07, least = 0x10000;
  } else {
    return kReplacement;
  }
  for (int k = 0; k < continuations; ++k) {
    if (i >= text.size()) return kReplacement;
    const auto next = static_cast<unsigned char>(text[i]);
    // i is not advanced here, so the byte that broke the sequence is read again as a new lead.
    if ((next & 0xC0) != 0x80) return kReplacement;
    cp = (cp << 6) | (next & 0x3F);
    ++i;
  }
  // The cp < least test rejects overlong forms: C0 80 decodes to 0, which is below 0x80.
  if (cp < least || cp > 0x10FFFF || IsHighSurrogate(cp) || IsLowSurrogate(cp))
    return kReplacement;
  return cp;
}

}  // namespace

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // Only a high surrogate directly followed by a low one forms a code point; either one alone
    // becomes U+FFFD.
    if (IsHighSurrogate(c) && i + 1 < text.size() &&
        IsLowSurrogate(text[i + 1])) {
      AppendUtf8(out, 0x10000 + ((char32_t{c} - 0xD800) << 10) +
                          (char32_t{text[i + 1]} - 0xDC00));
      ++i;
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      AppendUtf8(out, 0xFFFD);
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
}

std::u16string ToUtf16(std::string_view text) {
  std::u16string out;
  for (size_t i = 0; i < text.size();) AppendUtf16(out, DecodeUtf8(text, i));
  return out;
}

void PutWideString(std::span<uint8_t> bytes, size_t offset,
                   std::u16string_view text) {
  for (const char16_t unit : text) {
    // The low byte comes first, matching what FirstWideString reads.
    bytes[offset++] = static_cast<uint8_t>(unit & 0xFF);
    bytes[offset++] = static_cast<uint8_t>(unit >> 8);
  }
}

}  // namespace ordwell
