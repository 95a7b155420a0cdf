/*
 * Tests the wide-text helpers. FirstWideString reads little-endian UTF-16 bytes up to the first
 * zero unit or the end, and AsciiUpper changes only ASCII letters. TrimWhitespace strips both
 * ends, and ToUtf8 encodes surrogate pairs and turns lone surrogates into the replacement
 * character.
 */
#include "engine/wide_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace ordwell {
namespace {

// Low byte first, the order FirstWideString reads.
std::vector<uint8_t> Utf16Le(std::u16string_view text) {
  std::vector<uint8_t> bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
  }
  return bytes;
}

TEST(FirstWideStringTest, StopsAtTheFirstZeroUnit) {
  // The explicit length 13 keeps the embedded zeros, where converting the bare literal would stop
  // at the first one.
  EXPECT_EQ(FirstWideString(Utf16Le(std::u16string(u"HID\\A\0HID\\B\0\0", 13))),
            u"HID\\A");
}

TEST(FirstWideStringTest, EndsWithTheBytesWhenUnterminated) {
  std::vector<uint8_t> bytes = Utf16Le(u"ABC");
  bytes.push_back('D');  // an odd byte is no code unit
  EXPECT_EQ(FirstWideString(bytes), u"ABC");
  EXPECT_EQ(FirstWideString({}), u"");
}

TEST(FirstWideStringTest, ReadsHighBytes) {
  EXPECT_EQ(FirstWideString(Utf16Le(u"设备")), u"设备");
}

TEST(AsciiUpperTest, LeavesOtherLettersAlone) {
  EXPECT_EQ(AsciiUpper(u"hid\\vid_6e29 éz"), u"HID\\VID_6E29 éZ");
}

TEST(TrimWhitespaceTest, TrimsBothEnds) {
  EXPECT_EQ(TrimWhitespace(u" \t HID device \r\n"), u"HID device");
  EXPECT_EQ(TrimWhitespace(u"   "), u"");
  EXPECT_EQ(TrimWhitespace(u"x"), u"x");
}

TEST(ToUtf8Test, EncodesEveryPlane) {
  EXPECT_EQ(ToUtf8(u"HID"), "HID");
  EXPECT_EQ(ToUtf8(u"é设"), "\xC3\xA9\xE8\xAE\xBE");
  EXPECT_EQ(ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
}

TEST(ToUtf8Test, ReplacesLoneSurrogates) {
  EXPECT_EQ(ToUtf8(std::u16string(1, char16_t{0xD800}) + u"A"),
            "\xEF\xBF\xBD" "A");
  EXPECT_EQ(ToUtf8(std::u16string(1, char16_t{0xDC00})), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace ordwell
