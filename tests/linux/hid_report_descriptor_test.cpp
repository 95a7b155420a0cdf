#include "platform/linux/hid_report_descriptor.h"

#include <gtest/gtest.h>

#include <vector>

namespace ordwell {
namespace {

using Bytes = std::vector<uint8_t>;

// The boot keyboard of the USB HID class definition (appendix B.1): 8-byte input,
// 1-byte output (the LEDs and their padding), no report ids.
const Bytes kBootKeyboard = {
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7,
    0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0x95, 0x01,
    0x75, 0x08, 0x81, 0x01, 0x95, 0x05, 0x75, 0x01, 0x05, 0x08, 0x19, 0x01,
    0x29, 0x05, 0x91, 0x02, 0x95, 0x01, 0x75, 0x03, 0x91, 0x01, 0x95, 0x06,
    0x75, 0x08, 0x15, 0x00, 0x25, 0x65, 0x05, 0x07, 0x19, 0x00, 0x29, 0x65,
    0x81, 0x00, 0xC0};

// A vendor-defined boot-mode device: report id 1, 63 data bytes each way.
const Bytes kVendor64 = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85,
                         0x01, 0x09, 0x02, 0x15, 0x00, 0x26, 0xFF, 0x00,
                         0x75, 0x08, 0x95, 0x3F, 0x81, 0x02, 0x09, 0x03,
                         0x95, 0x3F, 0x91, 0x02, 0xC0};

// The same with 7 data bytes each way.
const Bytes kVendor8 = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85,
                        0x01, 0x09, 0x02, 0x15, 0x00, 0x26, 0xFF, 0x00,
                        0x75, 0x08, 0x95, 0x07, 0x81, 0x02, 0x09, 0x03,
                        0x95, 0x07, 0x91, 0x02, 0xC0};

// A keyboard with a consumer-control report: id 1 (8 input bytes, 1 output
// byte) and id 2 (2 input bytes, 2 feature bytes) in two collections.
const Bytes kKeyboardAndConsumer = {
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x85, 0x01, 0x05, 0x07, 0x19, 0xE0,
    0x29, 0xE7, 0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02,
    0x75, 0x08, 0x95, 0x07, 0x81, 0x01, 0x05, 0x08, 0x19, 0x01, 0x29, 0x05,
    0x75, 0x01, 0x95, 0x05, 0x91, 0x02, 0x75, 0x03, 0x95, 0x01, 0x91, 0x01,
    0xC0, 0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x02, 0x75, 0x10, 0x95,
    0x01, 0x15, 0x00, 0x26, 0xFF, 0x03, 0x19, 0x00, 0x2A, 0xFF, 0x03, 0x81,
    0x00, 0xB1, 0x02, 0xC0};

struct LengthCase {
  const char* name;
  Bytes descriptor;
  HidReportLengths expected;
};
void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }


class HidReportLengthsTest : public testing::TestWithParam<LengthCase> {};

TEST_P(HidReportLengthsTest, CountsAsWindowsDoes) {
  const auto lengths = ParseHidReportDescriptor(GetParam().descriptor);
  ASSERT_TRUE(lengths);
  const HidReportLengths& want = GetParam().expected;
  EXPECT_EQ(lengths->usagePage, want.usagePage);
  EXPECT_EQ(lengths->usage, want.usage);
  EXPECT_EQ(lengths->inputReportByteLength, want.inputReportByteLength);
  EXPECT_EQ(lengths->outputReportByteLength, want.outputReportByteLength);
  EXPECT_EQ(lengths->featureReportByteLength, want.featureReportByteLength);
  EXPECT_EQ(lengths->usesReportIds, want.usesReportIds);
}

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

INSTANTIATE_TEST_SUITE_P(
    Descriptors, HidReportLengthsTest,
    testing::Values(
        // no report ids, yet each length has the id byte
        LengthCase{"BootKeyboard", kBootKeyboard, {0x01, 0x06, 9, 2, 0, false}},
        LengthCase{"Vendor64", kVendor64, {0xFF00, 0x01, 64, 64, 0, true}},
        LengthCase{"Vendor8", kVendor8, {0xFF00, 0x01, 8, 8, 0, true}},
        // the largest report of each kind over every id and collection
        LengthCase{"KeyboardAndConsumer",
                   kKeyboardAndConsumer,
                   {0x01, 0x06, 9, 2, 3, true}},
        // 3 bits round up to a byte
        LengthCase{"PartialByte",
                   {0xA1, 0x01, 0x75, 0x03, 0x95, 0x01, 0x81, 0x02, 0xC0},
                   {0, 0, 2, 0, 0, false}},
        // Push saves the size, Pop brings it back for the next item
        LengthCase{"PushAndPop",
                   {0xA1, 0x01, 0x75, 0x08, 0x95, 0x02, 0xA4, 0x75, 0x20,
                    0x81, 0x02, 0xB4, 0x81, 0x02, 0xC0},
                   {0, 0, 11, 0, 0, false}},
        // a four-byte usage names its own page
        LengthCase{"ExtendedUsage",
                   {0x0B, 0x02, 0x00, 0x0D, 0x00, 0xA1, 0x01, 0xC0},
                   {0x0D, 0x02, 0, 0, 0, false}},
        // long items are stepped over
        LengthCase{"LongItemSkipped",
                   Concat({0xFE, 0x02, 0x10, 0xAA, 0xBB}, kVendor8),
                   {0xFF00, 0x01, 8, 8, 0, true}},
        LengthCase{"Empty", {}, {0, 0, 0, 0, 0, false}}),
    [](const auto& info) { return std::string(info.param.name); });

struct MalformedCase {
  const char* name;
  Bytes descriptor;
};
void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }


class MalformedDescriptorTest : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedDescriptorTest, IsRefused) {
  EXPECT_EQ(ParseHidReportDescriptor(GetParam().descriptor), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Descriptors, MalformedDescriptorTest,
    testing::Values(
        MalformedCase{"TruncatedItem",
                      Bytes(kVendor64.begin(), kVendor64.end() - 2)},
        MalformedCase{"TruncatedLongItem", {0xFE, 0x05, 0x10, 0x00}},
        MalformedCase{"ReportIdZero", {0x85, 0x00}},
        MalformedCase{"ReportIdAboveByte", {0x86, 0x00, 0x01}},
        MalformedCase{"EndWithoutCollection", {0xC0}},
        MalformedCase{"UnclosedCollection", {0xA1, 0x01}},
        MalformedCase{"PopWithoutPush", {0xB4}},
        MalformedCase{"PushTooDeep", {0xA4, 0xA4, 0xA4, 0xA4, 0xA4}},
        MalformedCase{"ReportSizeTooLarge", {0x76, 0x01, 0x01}},
        MalformedCase{"ReportCountTooLarge", {0x96, 0x01, 0x30}},
        // 256 bits x 12288 in one report: beyond a 16-bit length
        MalformedCase{"ReportTooLong",
                      {0x76, 0x00, 0x01, 0x96, 0x00, 0x30, 0x81, 0x02}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ordwell
