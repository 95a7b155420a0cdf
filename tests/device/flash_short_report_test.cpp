// The short-report protocol on the modelled keyboard: every report of a
// whole run, the code memory after it, the port, and a stop.
#include <gtest/gtest.h>

#include "flash_scenario.h"

namespace ordwell {
namespace {

// Each page takes 54 reports, so 40 pages give 2160 and the closing complete report makes
// kExchanges 2161. The 40 pages of 256 bytes cover 0x1800 up to 0x3FFF.
constexpr size_t kPages = 40;
constexpr size_t kPerPage = 54;  // erase, select, 52 data packets
constexpr size_t kExchanges = 2161;

// Reports are compared at outputLength, so the 64/9 case expects 9-byte reports even though its
// input reports are 64 bytes.
struct LengthCase {
  const char* name;
  uint16_t inputLength;
  uint16_t outputLength;
};

class FlashShortReportRunTest : public testing::TestWithParam<LengthCase> {};

TEST_P(FlashShortReportRunTest, WritesTheImageFrom0x1800PageByPage) {
  const size_t length = GetParam().outputLength;
  auto scenario = FlashScenario(GetParam().inputLength, GetParam().outputLength);
  ASSERT_NE(scenario, nullptr);
  const FirmwareImage& image = scenario->image();

  ASSERT_EQ(scenario->dialog.FlashShortReport(), 1);

  const auto reports = scenario->keyboard().ReceivedReports();
  ASSERT_EQ(reports.size(), kExchanges);
  for (size_t page = 0; page < kPages; ++page) {
    const auto p = static_cast<uint8_t>(page);
    const size_t first = page * kPerPage;
    const uint32_t base = 0x1800 + 256 * static_cast<uint32_t>(page);
    ASSERT_EQ(reports[first], Report(length, {0x01, 0x01, p})) << "erase " << page;
    ASSERT_EQ(reports[first + 1], Report(length, {0x01, 0x02, p})) << "select " << page;
    // Packets 0 to 50 carry five image bytes each, 255 in all, so the page's byte 255 goes alone
    // in packet 0x33. For example, page 1 packet 2 starts at 0x1800 + 256 + 10 = 0x190A.
    for (uint8_t k = 0; k < 51; ++k)
      ASSERT_EQ(reports[first + 2 + k],
                Report(length, {0x01, 0x03, k}, ImageBytes(image, base + 5 * k, 5)))
          << "page " << page << " packet " << int{k};
    ASSERT_EQ(reports[first + 53], Report(length, {0x01, 0x03, 0x33},
                                          ImageBytes(image, base + 255, 1)))
        << "page " << page << " packet 51";
  }
  EXPECT_EQ(reports.back(), Report(length, {0x01, 0x05}));
  // The first data report and the last byte, spelled out.
  EXPECT_EQ(reports[2][3], image.bytes[0x1800]);
  // kExchanges - 2 is the last page's packet 0x33. Its one data byte, at index 3, is image byte
  // 0x1800 + 39 * 256 + 255 = 0x3FFF.
  EXPECT_EQ(reports[kExchanges - 2][3], image.bytes[0x3FFF]);

  const auto memory = scenario->keyboard().CodeMemory();
  EXPECT_TRUE(std::equal(image.bytes.begin() + 0x1800, image.bytes.end(),
                         memory.begin() + 0x1800));
  EXPECT_TRUE(scenario->keyboard().completed());
  // A whole run closes the port itself, unlike the stopped run below.
  EXPECT_EQ(scenario->dialog.port.m_device, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, FlashShortReportRunTest,
    testing::Values(LengthCase{"EightByteReports", 8, 8},
                    LengthCase{"SixtyFiveByteReports", 65, 65},
                    LengthCase{"SixtyFourByteInput", 64, 9}),
    [](const testing::TestParamInfo<LengthCase>& info) { return std::string(info.param.name); });

TEST(FlashShortReportTest, AStopLetsThePageFinish) {
  auto scenario = FlashScenario(8, 8);
  ASSERT_NE(scenario, nullptr);
  COrdwellDlg& dialog = scenario->dialog;
  // Packet 10 of page 2.
  scenario->keyboard().OnCommand(0x03, 52 * 2 + 10, [&dialog] { dialog.running = 0; });

  // Clearing running does not cut the page short. The run ends only after page 2's last packet,
  // sends no complete report and returns 0.
  EXPECT_EQ(dialog.FlashShortReport(), 0);

  const auto reports = scenario->keyboard().ReceivedReports();
  // Three whole pages of 54 reports each: 162.
  ASSERT_EQ(reports.size(), 3 * kPerPage);
  EXPECT_EQ(reports.back()[2], 0x33);  // page 2's packet 51 went out
  // One progress step is posted for each finished page.
  EXPECT_EQ(PostedSteps(scenario->window), (std::vector<intptr_t>{1, 2, 3}));
  EXPECT_FALSE(scenario->keyboard().completed());
  EXPECT_TRUE(scenario->window.MessageBoxes().empty());
  EXPECT_EQ(dialog.LogText(), "");
  EXPECT_NE(dialog.port.m_device, nullptr);  // the worker closes it
}

}  // namespace
}  // namespace ordwell
