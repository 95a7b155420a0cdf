/*
 * Tests the byte layout of command reports and the size each layout needs. Every report starts
 * filled with 0xEE, so any byte the builder does not set shows up. The expected bytes are padded
 * with zeros to the report's length. Both layouts put 0x01 first and then the command's low byte,
 * so 0x103 is sent as 0x03. The framed layout adds a length byte, which counts only the data when
 * the address is excluded: five payload bytes minus two address bytes give 0x03.
 */
#include "device/command_report.h"

#include <gtest/gtest.h>

#include <vector>

namespace ordwell {
namespace {

// expected lists only the leading bytes. The test pads it with zeros to reportLength.
struct ReportCase {
  const char* name;
  ReportLayout layout;
  int command;
  std::vector<uint8_t> payload;
  bool excludeAddress;
  size_t reportLength;
  std::vector<uint8_t> expected;  // the rest of the report must be zero
};

class CommandReportTest : public testing::TestWithParam<ReportCase> {};

TEST_P(CommandReportTest, BuildsTheBytes) {
  const ReportCase& c = GetParam();
  // Leftovers of an earlier report must not survive.
  std::vector<uint8_t> report(c.reportLength, 0xEE);
  // The builder works in place on a buffer that already has the report's length.
  BuildCommandReport(report, c.layout, c.command, c.payload, c.excludeAddress);
  std::vector<uint8_t> expected = c.expected;
  expected.resize(c.reportLength, 0);
  EXPECT_EQ(report, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, CommandReportTest,
    testing::Values(
        ReportCase{"PlainErase", ReportLayout::kPlain, 0x01, {0x07}, false, 8,
                   {0x01, 0x01, 0x07}},
        ReportCase{"FramedErase", ReportLayout::kFramed, 0x01, {0x33}, false, 64,
                   {0x01, 0x01, 0x01, 0x33}},
        ReportCase{"FramedWriteCountsDataOnly", ReportLayout::kFramed, 0x02,
                   {0x3F, 0xE2, 0xA0, 0xA1, 0xA2}, true, 16,
                   {0x01, 0x02, 0x03, 0x3F, 0xE2, 0xA0, 0xA1, 0xA2}},
        ReportCase{"FramedWithoutExclusionCountsAll", ReportLayout::kFramed, 0x02,
                   {0x0C, 0x00, 0x55}, false, 8,
                   {0x01, 0x02, 0x03, 0x0C, 0x00, 0x55}},
        ReportCase{"PlainCompleteHasNoPayload", ReportLayout::kPlain, 0x05, {},
                   false, 64, {0x01, 0x05}},
        ReportCase{"FramedCompleteHasZeroLength", ReportLayout::kFramed, 0x05,
                   {}, false, 64, {0x01, 0x05, 0x00}},
        ReportCase{"CommandSendsItsLowByte", ReportLayout::kPlain, 0x103, {0x09},
                   false, 4, {0x01, 0x03, 0x09}},
        ReportCase{"PayloadFillsTheReport", ReportLayout::kPlain, 0x03,
                   {0, 1, 2, 3, 4, 5}, false, 8, {0x01, 0x03, 0, 1, 2, 3, 4, 5}}),
    [](const testing::TestParamInfo<ReportCase>& info) {
      return std::string(info.param.name);
    });

// The plain layout needs 2 bytes plus the payload, and the framed layout needs 3 plus the payload;
// for example 60 framed bytes need 63.
TEST(ReportSizeNeededTest, CountsIdCommandAndLengthByte) {
  EXPECT_EQ(ReportSizeNeeded(ReportLayout::kPlain, 6), 8u);
  EXPECT_EQ(ReportSizeNeeded(ReportLayout::kFramed, 60), 63u);
  EXPECT_EQ(ReportSizeNeeded(ReportLayout::kPlain, 0), 2u);
  EXPECT_EQ(ReportSizeNeeded(ReportLayout::kFramed, 0), 3u);
}

}  // namespace
}  // namespace ordwell
