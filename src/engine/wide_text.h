#pragma once
// Wide text as the device registry keeps it: UTF-16LE code units in byte
// buffers. Inside the program text is UTF-8; these helpers cross between the
// two where byte counts of wide text matter.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ordwell {

// Ill-formed input (a stray surrogate, a bad UTF-8 sequence) becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// The wide string that starts at byte offset in a UTF-16LE buffer and runs to
// its NUL, or to the last whole code unit of the buffer when it has none.
std::u16string WideStringAt(std::span<const uint8_t> bytes, size_t offset = 0);

// Stores text as UTF-16LE code units from byte offset on, without a NUL.
// The caller makes room: offset + 2 * text.size() <= bytes.size().
void PutWideString(std::span<uint8_t> bytes, size_t offset,
                   std::u16string_view text);

// Letters a to z in upper case, every other code unit as it is (what the
// system's upper-casing does to the ASCII texts compared here).
std::u16string ToUpperAscii(std::u16string_view text);
std::string ToUpperAscii(std::string_view text);

}  // namespace ordwell
