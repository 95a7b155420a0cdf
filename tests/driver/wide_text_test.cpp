#include "engine/wide_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace ordwell {
namespace {

using namespace std::string_view_literals;

TEST(WideText, RoundTripsEveryPlane) {
  const std::string utf8 = "USB\\VID_5A3D 键盘设备 \xF0\x9F\x98\x80 é";
  const std::u16string utf16 = u"USB\\VID_5A3D 键盘设备 \U0001F600 é";
  EXPECT_EQ(Utf8ToUtf16(utf8), utf16);
  EXPECT_EQ(Utf16ToUtf8(utf16), utf8);
}

TEST(WideText, ReplacesIllFormedInput) {
  struct Case {
    const char* name;
    std::string_view utf8;
    std::u16string_view utf16;
  };
  for (const Case c : {
           Case{"StrayContinuation", "a\x80z", u"a\uFFFDz"},
           Case{"CutSequence", "a\xE9\x94", u"a\uFFFD"},
           Case{"OverlongSlash", "\xC0\xAF", u"\uFFFD"},
           Case{"EncodedSurrogate", "\xED\xA0\x80", u"\uFFFD"},
           Case{"BeyondUnicode", "\xF4\x90\x80\x80", u"\uFFFD"},
       }) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
  }
  EXPECT_EQ(Utf16ToUtf8(u"a\xD800z"), "a\xEF\xBF\xBDz");
  EXPECT_EQ(Utf16ToUtf8(u"\xDC00"), "\xEF\xBF\xBD");
}

TEST(WideText, ReadsAStringFromLittleEndianBytes) {
  const std::vector<uint8_t> bytes = {'A', 0, 0x2E, 0x95, 0, 0, 'B', 0, 'C'};
  EXPECT_EQ(WideStringAt(bytes), u"A\u952E");
  EXPECT_EQ(WideStringAt(bytes, 6), u"B");  // the odd last byte is no unit
  EXPECT_EQ(WideStringAt(bytes, 4), u"");
  EXPECT_EQ(WideStringAt(bytes, 20), u"");
}

TEST(WideText, PutsUnitsLowByteFirst) {
  std::vector<uint8_t> bytes(8, 0xEE);
  PutWideString(bytes, 2, u"A\u952E\0"sv);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0xEE, 0xEE, 'A', 0, 0x2E, 0x95, 0, 0}));
}

TEST(WideText, UpperCasesAsciiLettersOnly) {
  EXPECT_EQ(ToUpperAscii(u"HidUsb é z{"), u"HIDUSB é Z{");
  EXPECT_EQ(ToUpperAscii("vesklibusb `a"), "VESKLIBUSB `A");
}

}  // namespace
}  // namespace ordwell
