#include "driver/filter_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/wide_text.h"

namespace ordwell {
namespace {

using namespace std::string_view_literals;

// A multi-string as the registry holds it: UTF-16LE, NULs included.
std::vector<uint8_t> ListBytes(std::u16string_view list) {
  std::vector<uint8_t> bytes(2 * list.size());
  PutWideString(bytes, 0, list);
  return bytes;
}

struct FindCase {
  const char* name;
  std::u16string_view list;
  bool found;
};

class FindFilterInListTest : public testing::TestWithParam<FindCase> {};

TEST_P(FindFilterInListTest, AnswersWhetherAnEntryEndsWithTheName) {
  EXPECT_EQ(FindFilterInList(ListBytes(GetParam().list)), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, FindFilterInListTest,
    testing::Values(
        FindCase{"Empty", u""sv, false},
        FindCase{"OnlyTheFinalNuls", u"\0\0"sv, false},
        FindCase{"NameAlone", u"VESKLIBUSB\0\0"sv, true},
        FindCase{"NameInLowerCase", u"vesklibusb\0\0"sv, true},
        FindCase{"NameInMixedCase", u"VeskLibUsb\0\0"sv, true},
        FindCase{"NameFirstOfTwo", u"VESKLIBUSB\0kbdhid\0\0"sv, true},
        FindCase{"NameLastOfThree", u"kbdhid\0mouhid\0VESKLIBUSB\0\0"sv, true},
        FindCase{"NameInTheMiddle", u"kbdhid\0vesklibusb\0mouhid\0\0"sv, true},
        FindCase{"EntryEndingWithName", u"XYZVESKLIBUSB\0\0"sv, true},
        FindCase{"EntryBeginningWithName", u"VESKLIBUSBX\0\0"sv, false},
        FindCase{"NameCutShort", u"VESKLIBUS\0\0"sv, false},
        FindCase{"OneOtherEntryOfEight", u"kbdfiltr\0\0"sv, false},
        FindCase{"NameWithoutAnyNul", u"VESKLIBUSB"sv, true},
        FindCase{"NameSplitByNul", u"VESKL\0IBUSB\0\0"sv, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FindFilterInList, TestsOnlyIndexZeroOfATwentyByteList) {
  // 20 bytes: only the text at index 0 can be the name.
  const auto list = ListBytes(u"kbdfiltr\0\0"sv);
  ASSERT_EQ(list.size(), 20u);
  EXPECT_FALSE(FindFilterInList(list));
  // Shorter than the name: absent, even though the bytes spell it.
  const auto name = ListBytes(u"VESKLIBUSB"sv);
  EXPECT_FALSE(FindFilterInList(std::span(name).first(19)));
}

TEST(FindFilterInList, IgnoresAnOddTrailingByte) {
  auto list = ListBytes(u"VESKLIBUSB\0\0"sv);
  list.push_back(0x41);
  EXPECT_TRUE(FindFilterInList(list));
}

struct AppendCase {
  const char* name;
  std::u16string_view before;  // the list as read
  uint32_t length;             // the length the read reported
  std::u16string_view after;   // the list as written
};

class AppendFilterToListTest : public testing::TestWithParam<AppendCase> {};

TEST_P(AppendFilterToListTest, WritesTheNameOverTheFinalNul) {
  const AppendCase& c = GetParam();
  std::vector<uint8_t> buffer(kPropertyBufferSize, 0xEE);
  const auto before = ListBytes(c.before);
  std::copy(before.begin(), before.end(), buffer.begin());

  const auto length = AppendFilterToList(buffer, c.length);

  const auto expected = ListBytes(c.after);
  ASSERT_TRUE(length.has_value());
  EXPECT_EQ(*length, expected.size());
  EXPECT_EQ(std::vector(buffer.begin(), buffer.begin() + *length), expected);
  // Nothing past the new list is touched.
  for (size_t i = *length; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xEE);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, AppendFilterToListTest,
    testing::Values(
        AppendCase{"OneEntryOfEight", u"kbdfiltr\0\0"sv, 20,
                   u"kbdfiltr\0VESKLIBUSB\0\0"sv},
        AppendCase{"TwoEntries", u"kbdhid\0mouhid\0\0"sv, 30,
                   u"kbdhid\0mouhid\0VESKLIBUSB\0\0"sv},
        AppendCase{"OnlyTheFinalNuls", u"\0\0"sv, 4, u"\0VESKLIBUSB\0\0"sv},
        AppendCase{"ZeroBytes", u""sv, 0, u"VESKLIBUSB\0\0"sv},
        AppendCase{"OneByte", u""sv, 1, u"VESKLIBUSB\0\0"sv}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AppendFilterToList, NameAfterAnEightCharacterEntryStartsAtByte18) {
  std::vector<uint8_t> buffer(kPropertyBufferSize, 0);
  const auto before = ListBytes(u"kbdfiltr\0\0"sv);
  std::copy(before.begin(), before.end(), buffer.begin());
  ASSERT_EQ(AppendFilterToList(buffer, 20), 42u);
  EXPECT_EQ(FirstWideString(std::span(buffer).subspan(18)), u"VESKLIBUSB");
}

TEST(AppendFilterToList, OddLengthStartsAtTheEvenByteBelow) {
  std::vector<uint8_t> buffer(kPropertyBufferSize, 0);
  const auto before = ListBytes(u"kbdfiltr\0\0"sv);
  std::copy(before.begin(), before.end(), buffer.begin());
  // 21 reported: the name goes at (21 - 2) rounded down to even, 18.
  ASSERT_EQ(AppendFilterToList(buffer, 21), 43u);
  EXPECT_EQ(FirstWideString(std::span(buffer).subspan(18)), u"VESKLIBUSB");
}

TEST(AppendFilterToList, LeavesAListThatWouldOverflowUntouched) {
  struct Case {
    const char* name;
    uint32_t length;
    bool fits;
  };
  for (const Case c : {Case{"FillsTheBufferExactly", 498, true},
                       Case{"OneByteTooLong", 499, false},
                       Case{"FullBuffer", kPropertyBufferSize, false},
                       Case{"ReportedBeyondTheBuffer", 4000, false},
                       Case{"LengthThatWouldWrapAround", 0xFFFFFFF0u, false}}) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> buffer(kPropertyBufferSize, 0x41);
    const auto length = AppendFilterToList(buffer, c.length);
    EXPECT_EQ(length.has_value(), c.fits);
    if (c.fits) {
      EXPECT_EQ(*length, kPropertyBufferSize);
      EXPECT_EQ(FirstWideString(std::span(buffer).subspan(496)), u"VESKLIBUSB");
    } else {
      EXPECT_EQ(buffer, std::vector<uint8_t>(kPropertyBufferSize, 0x41));
    }
  }
}

}  // namespace
}  // namespace ordwell
