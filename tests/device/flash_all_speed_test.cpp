// The 64-byte protocol on the modelled keyboard: every report of a whole
// run, the code memory after it, and a stop.
#include <gtest/gtest.h>

#include "flash_scenario.h"

namespace ordwell {
namespace {

// Every report is compared at the full 64 bytes, zero padding included.
constexpr size_t kReportLength = 64;
// One erase exchange for each page from 0 to 51, and the page number is the erase's payload.
constexpr size_t kErases = 52;
// Full 58-byte write packets only. They cover 229 × 58 = 13282 bytes from 0x0C00 up to 0x3FE2,
// where a last packet of 28 bytes follows.
constexpr size_t kWrites = 229;
// 52 erases, 229 full writes, the 28-byte write and the complete command make 283.
constexpr size_t kExchanges = 283;

struct LayoutCase {
  const char* name;
  uint16_t inputLength;
  bool framed;
};

class FlashAllSpeedRunTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(FlashAllSpeedRunTest, WritesTheImageFrom0x0C00To0x3FFD) {
  // The output report is 64 bytes in every case. Only an input report of 64 as well gives the
  // framed layout, and input lengths of 8 and 65 give the plain one.
  auto scenario = FlashScenario(GetParam().inputLength, 64);
  ASSERT_NE(scenario, nullptr);
  const FirmwareImage& image = scenario->image();
  const bool framed = GetParam().framed;

  ASSERT_EQ(scenario->dialog.FlashAllSpeed(), 1);

  const auto reports = scenario->keyboard().ReceivedReports();
  ASSERT_EQ(reports.size(), kExchanges);
  for (size_t page = 0; page < kErases; ++page) {
    const auto p = static_cast<uint8_t>(page);
    ASSERT_EQ(reports[page], framed ? Report(kReportLength, {0x01, 0x01, 0x01, p})
                                    : Report(kReportLength, {0x01, 0x01, p}))
        << "erase " << page;
  }
  for (size_t packet = 0; packet < kWrites; ++packet) {
    const uint32_t address = 0x0C00 + 58 * static_cast<uint32_t>(packet);
    const auto high = static_cast<uint8_t>(address >> 8);
    const auto low = static_cast<uint8_t>(address);
    // Packet n carries the 58 image bytes at 0x0C00 + 58 × n. In the framed layout its length byte
    // is 0x3A, which is 58 and leaves out the two address bytes.
    const auto data = ImageBytes(image, address, 58);
    ASSERT_EQ(reports[kErases + packet],
              framed ? Report(kReportLength, {0x01, 0x02, 0x3A, high, low}, data)
                     : Report(kReportLength, {0x01, 0x02, high, low}, data))
        << "write " << packet;
  }
  // The first packet's head, spelled out.
  EXPECT_EQ(reports[kErases][framed ? 3 : 2], 0x0C);
  EXPECT_EQ(reports[kErases][framed ? 4 : 3], 0x00);
  const auto last = ImageBytes(image, 0x3FE2, 28);
  // The last write starts at 0x3FE2 and carries 28 bytes, framed length 0x1C, which ends the image
  // just before 0x3FFE.
  EXPECT_EQ(reports[281], framed ? Report(kReportLength, {0x01, 0x02, 0x1C, 0x3F, 0xE2}, last)
                                 : Report(kReportLength, {0x01, 0x02, 0x3F, 0xE2}, last));
  EXPECT_EQ(reports[282], framed ? Report(kReportLength, {0x01, 0x05, 0x00})
                                 : Report(kReportLength, {0x01, 0x05}));

  const auto memory = scenario->keyboard().CodeMemory();
  EXPECT_TRUE(std::equal(image.bytes.begin() + 0x0C00, image.bytes.begin() + 0x3FFE,
                         memory.begin() + 0x0C00));
  // The last two bytes were erased and never written.
  ASSERT_NE(image.bytes[0x3FFE] & image.bytes[0x3FFF], 0xFF);
  EXPECT_EQ(memory[0x3FFE], 0xFF);
  EXPECT_EQ(memory[0x3FFF], 0xFF);
  EXPECT_TRUE(scenario->keyboard().completed());
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, FlashAllSpeedRunTest,
    testing::Values(LayoutCase{"BothLengths64Framed", 64, true},
                    LayoutCase{"Input8Plain", 8, false},
                    LayoutCase{"Input65Plain", 65, false}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// occurrence counts from zero among that command's exchanges, and sent is the expected number of
// reports the keyboard received.
struct StopCase {
  const char* name;
  uint8_t command;
  int occurrence;  // Stop is pressed while this command is in flight
  size_t sent;
};

class FlashAllSpeedStopTest : public testing::TestWithParam<StopCase> {};

TEST_P(FlashAllSpeedStopTest, FinishesTheExchangeThenReturnsQuietly) {
  auto scenario = FlashScenario(64, 64);
  ASSERT_NE(scenario, nullptr);
  COrdwellDlg& dialog = scenario->dialog;
  // When that occurrence arrives, the callback clears running, which is the dialog's Stop.
  scenario->keyboard().OnCommand(GetParam().command, GetParam().occurrence,
                                 [&dialog] { dialog.running = 0; });

  EXPECT_EQ(dialog.FlashAllSpeed(), 0);

  // The exchange in flight still completes and nothing follows it. Erase 10 is the 11th report,
  // write 100 is report 52 + 101 = 153, and write 228 is the last full packet at 281, so the
  // 28-byte packet and the complete command are never sent.
  EXPECT_EQ(scenario->keyboard().ReceivedReports().size(), GetParam().sent);
  EXPECT_EQ(PostedSteps(scenario->window), StepsUpTo(static_cast<intptr_t>(GetParam().sent)));
  EXPECT_FALSE(scenario->keyboard().completed());
  EXPECT_TRUE(scenario->window.MessageBoxes().empty());
  EXPECT_EQ(dialog.LogText(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Phases, FlashAllSpeedStopTest,
    testing::Values(StopCase{"DuringErase", 0x01, 10, 11},
                    StopCase{"DuringWrite", 0x02, 100, 153},
                    StopCase{"BeforeTheLastPacket", 0x02, 228, 281}),
    [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ordwell
