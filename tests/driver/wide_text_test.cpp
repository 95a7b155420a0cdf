/*
 * Checks conversion between UTF-8 and UTF-16, the replacement of ill-formed UTF-8, and the placing
 * and reading of UTF-16 strings in byte buffers.
 */
#include "engine/wide_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace ordwell {
namespace {

using namespace std::string_view_literals;

TEST(ToUtf16Test, RoundTripsEveryPlane) {
  // The emoji is a four-byte sequence, so it must come back as a surrogate pair and round-trip
  // unchanged.
  const std::string utf8 = "USB\\VID_5A3D 键盘设备 \xF0\x9F\x98\x80 é";
  const std::u16string utf16 = u"USB\\VID_5A3D 键盘设备 \U0001F600 é";
  EXPECT_EQ(ToUtf16(utf8), utf16);
  EXPECT_EQ(ToUtf8(ToUtf16(utf8)), utf8);
}

TEST(ToUtf16Test, ReplacesIllFormedSequences) {
  struct Case {
    const char* name;
    std::string_view utf8;
    std::u16string_view utf16;
  };
  for (const Case c : {
           // Each ill-formed run becomes a single U+FFFD; the cut three-byte sequence at the end
           // gives one replacement, not two.
           Case{"StrayContinuation", "a\x80z", u"a\uFFFDz"},
           Case{"CutSequence", "a\xE9\x94", u"a\uFFFD"},
           Case{"LeadFollowedByAscii", "\xE9z", u"\uFFFDz"},
           Case{"OverlongSlash", "\xC0\xAF", u"\uFFFD"},
           Case{"EncodedSurrogate", "\xED\xA0\x80", u"\uFFFD"},
           Case{"BeyondUnicode", "\xF4\x90\x80\x80", u"\uFFFD"},
           Case{"InvalidLead", "\xFF", u"\uFFFD"},
       }) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToUtf16(c.utf8), c.utf16);
  }
}

TEST(PutWideStringTest, PutsUnitsLowByteFirstAndNothingElse) {
  std::vector<uint8_t> bytes(10, 0xEE);
  // The sv literal keeps the trailing zero unit, so three units fill six bytes from offset 2 and
  // leave offsets 8 and 9 at 0xEE.
  PutWideString(bytes, 2, u"A\u952E\0"sv);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0xEE, 0xEE, 'A', 0, 0x2E, 0x95, 0, 0,
                                         0xEE, 0xEE}));
  // Reading stops at the first zero unit, so the written terminator ends the string.
  EXPECT_EQ(FirstWideString(std::span(bytes).subspan(2)), u"A\u952E");
}

}  // namespace
}  // namespace ordwell
