// The UTF-16 text of device properties, and its UTF-8 form for the log.
#include "engine/wide_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace ordwell {
namespace {

using namespace std::string_view_literals;

// Little-endian UTF-16: two bytes per code unit, low byte first, with no terminator added.
std::vector<uint8_t> Utf16Le(std::u16string_view text) {
  std::vector<uint8_t> bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
  }
  return bytes;
}

TEST(FirstWideStringTest, StopsAtTheFirstZeroUnit) {
  // The explicit length of 13 keeps the embedded zeros in the string; only the text before the
  // first zero unit is returned.
  EXPECT_EQ(FirstWideString(Utf16Le(std::u16string(u"HID\\A\0HID\\B\0\0", 13))),
            u"HID\\A");
}

TEST(FirstWideStringTest, EndsWithTheBytesWhenUnterminated) {
  std::vector<uint8_t> bytes = Utf16Le(u"ABC");
  // The seven bytes make three whole units, and the read ends at the last of them without needing
  // a zero.
  bytes.push_back('D');  // an odd byte is no code unit
  EXPECT_EQ(FirstWideString(bytes), u"ABC");
  // No bytes give an empty string.
  EXPECT_EQ(FirstWideString({}), u"");
}

TEST(FirstWideStringTest, ReadsHighBytes) {
  EXPECT_EQ(FirstWideString(Utf16Le(u"设备")), u"设备");
}

TEST(AsciiUpperTest, LeavesOtherLettersAlone) {
  // Only ASCII letters are raised; 'é' stays as it is.
  EXPECT_EQ(AsciiUpper(u"hid\\vid_6e29 éz"), u"HID\\VID_6E29 éZ");
}

TEST(TrimWhitespaceTest, TrimsBothEnds) {
  EXPECT_EQ(TrimWhitespace(u" \t HID device \r\n"), u"HID device");
  // A string of nothing but whitespace trims to empty.
  EXPECT_EQ(TrimWhitespace(u"   "), u"");
  EXPECT_EQ(TrimWhitespace(u"x"), u"x");
}

TEST(ToUtf8Test, EncodesEveryPlane) {
  EXPECT_EQ(ToUtf8(u"HID"), "HID");
  // 'é' takes two bytes and '设' three, five in all.
  EXPECT_EQ(ToUtf8(u"é设"), "\xC3\xA9\xE8\xAE\xBE");
  // The UTF-16 surrogate pair becomes one four-byte sequence.
  EXPECT_EQ(ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
}

TEST(ToUtf8Test, ReplacesLoneSurrogates) {
  // A high surrogate with no low one after it becomes EF BF BD, and the following 'A' is still
  // encoded.
  EXPECT_EQ(ToUtf8(std::u16string(1, char16_t{0xD800}) + u"A"),
            "\xEF\xBF\xBD" "A");
  EXPECT_EQ(ToUtf8(std::u16string(1, char16_t{0xDC00})), "\xEF\xBF\xBD");
}

TEST(ToUtf16Test, RoundTripsEveryPlane) {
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
  // Each case maps one ill-formed sequence to a single U+FFFD and keeps the good characters around
  // it; for example, 'a' E9 94 is cut short and gives 'a' and then one U+FFFD.
  for (const Case c : {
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
  // The sv literal keeps its trailing zero, so three units are put: six bytes from offset 2, with
  // U+952E written as 2E 95.
  PutWideString(bytes, 2, u"A\u952E\0"sv);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0xEE, 0xEE, 'A', 0, 0x2E, 0x95, 0, 0,
                                         0xEE, 0xEE}));
  // Reading back from offset 2 stops at the zero unit that was put.
  EXPECT_EQ(FirstWideString(std::span(bytes).subspan(2)), u"A\u952E");
}

}  // namespace
}  // namespace ordwell
