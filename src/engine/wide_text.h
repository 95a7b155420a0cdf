#pragma once
// Wide text as device properties hold it: UTF-16LE code units in byte
// buffers, whose lengths count those bytes. Inside the program text is UTF-8;
// these helpers cross between the two.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ordwell {

// The first text of a property's bytes: its code units up to the first zero
// unit, or to the end of the bytes when there is none.
std::u16string FirstWideString(std::span<const uint8_t> bytes);

// Upper-cases a to z only, as the C runtime's default locale does.
std::u16string AsciiUpper(std::u16string_view text);

// Drops blanks, tabs and line breaks from both ends.
std::u16string_view TrimWhitespace(std::u16string_view text);

// UTF-8 for the log; a lone surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);

// UTF-16 of UTF-8 text; an ill-formed sequence becomes U+FFFD.
std::u16string ToUtf16(std::string_view text);

// Stores text as UTF-16LE code units from byte offset on, without a NUL. The
// caller makes room: offset + 2 * text.size() <= bytes.size().
void PutWideString(std::span<uint8_t> bytes, size_t offset,
                   std::u16string_view text);

}  // namespace ordwell
