// The emulated boot firmware is the judge of the end-to-end runs, so its
// reading of the reports is checked here against hand-made ones.
#include "boot_mode_device.h"

#include <gtest/gtest.h>

#include <vector>

namespace ordwell::e2e {
namespace {

// Pads with zeros up to length; a longer head is cut to length.
std::vector<uint8_t> Report(size_t length, std::vector<uint8_t> head) {
  head.resize(length, 0);
  return head;
}

std::vector<uint8_t> Bytes(size_t count, uint8_t first) {
  std::vector<uint8_t> bytes(count);
  // Counts up from first and wraps past 0xFF.
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(first + i);
  return bytes;
}

// The length byte is given apart from the payload, so a test can send a length that does not match
// it.
std::vector<uint8_t> Framed(uint8_t command, std::vector<uint8_t> payload,
                            uint8_t lengthByte) {
  std::vector<uint8_t> head = {kReportId, command, lengthByte};
  head.insert(head.end(), payload.begin(), payload.end());
  return Report(64, head);
}

TEST(BootModeDeviceTest, FramedCommandsEraseAndWriteFrom0x0C00) {
  BootModeDevice device(64);
  // Pages 0 and 51 are the first and last pages of the framed protocol.
  EXPECT_EQ(device.Handle(Framed(kCmdErase, {0}, 1))[2], 0x01);
  EXPECT_EQ(device.Handle(Framed(kCmdErase, {51}, 1))[2], 0x01);

  std::vector<uint8_t> first = {0x0C, 0x00};
  std::vector<uint8_t> data = Bytes(58, 0x10);
  first.insert(first.end(), data.begin(), data.end());
  std::vector<uint8_t> reply = device.Handle(Framed(kCmdWrite, first, 58));
  EXPECT_EQ(reply[1], kCmdWrite);
  EXPECT_EQ(reply[2], 0x02);

  // 0x3FE2 plus 28 bytes ends at 0x3FFE, two bytes short of the end of memory.
  std::vector<uint8_t> last = {0x3F, 0xE2};
  std::vector<uint8_t> tail = Bytes(28, 0x80);
  last.insert(last.end(), tail.begin(), tail.end());
  EXPECT_EQ(device.Handle(Framed(kCmdWrite, last, 28))[2], 0x02);

  EXPECT_TRUE(device.Handle(Framed(kCmdComplete, {}, 0)).empty());
  EXPECT_TRUE(device.Completed());
  EXPECT_TRUE(device.Violations().empty());
  // Two erases, two writes and the complete.
  EXPECT_EQ(device.Commands(), 5u);
  const auto& memory = device.Memory();
  EXPECT_EQ(std::vector<uint8_t>(memory.begin() + 0x0C00,
                                 memory.begin() + 0x0C00 + 58),
            data);
  EXPECT_EQ(std::vector<uint8_t>(memory.begin() + 0x3FE2,
                                 memory.begin() + 0x3FFE),
            tail);
  // Page 51 starts at 0x0C00 + 51 * 256 = 0x3F00, so this byte was erased by it but never written.
  EXPECT_EQ(memory[0x3FFE], 0xFF);  // erased, never written
}

TEST(BootModeDeviceTest, PlainCommandsFillTheSelectedPageFrom0x1800) {
  BootModeDevice device(8);
  // Page 39 is the last plain page, at 0x1800 + 39 * 256 = 0x3F00.
  std::vector<uint8_t> reply = device.Handle(Report(8, {1, kCmdErase, 39}));
  EXPECT_EQ(reply[1] & 0x01, 0x01);
  EXPECT_EQ(reply[2], 39);
  // Selecting the page echoes its number.
  EXPECT_EQ(device.Handle(Report(8, {1, kCmdWrite, 39}))[2], 39);

  std::vector<uint8_t> page = Bytes(256, 0x20);
  // Packet k carries page bytes 5k to 5k + 4.
  for (uint8_t k = 0; k < 51; ++k) {
    std::vector<uint8_t> head = {1, kCmdData, k};
    head.insert(head.end(), page.begin() + 5 * k, page.begin() + 5 * k + 5);
    reply = device.Handle(Report(8, head));
    EXPECT_EQ(reply[1] & 0x02, 0x02);
    EXPECT_EQ(reply[2], k);
  }
  // Packet 51 carries only the page's last byte.
  reply = device.Handle(Report(8, {1, kCmdData, 51, page[255]}));
  EXPECT_EQ(reply[2], 51);
  EXPECT_TRUE(device.Handle(Report(8, {1, kCmdComplete})).empty());

  EXPECT_TRUE(device.Violations().empty());
  const auto& memory = device.Memory();
  // The filled page runs from 0x3F00 to the end of memory.
  EXPECT_EQ(std::vector<uint8_t>(memory.begin() + 0x3F00, memory.end()), page);
}

// Selects page 0 at 0x1800 without erasing it; 0xFF data must leave the old byte in place.
TEST(BootModeDeviceTest, WritingWithoutEraseKeepsTheOldBits) {
  BootModeDevice device(8);
  const uint8_t before = device.Memory()[0x1800];
  ASSERT_NE(before, 0xFF);
  device.Handle(Report(8, {1, kCmdWrite, 0}));
  device.Handle(Report(8, {1, kCmdData, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(device.Memory()[0x1800], before);
}

struct Refused {
  const char* name;
  size_t deviceLength;
  std::vector<uint8_t> report;
};

// Names a case by its name in gtest failure output.
void PrintTo(const Refused& refused, std::ostream* out) { *out << refused.name; }

class BootModeDeviceRefusal : public testing::TestWithParam<Refused> {};

TEST_P(BootModeDeviceRefusal, AnswersWithStatusClearAndRecordsIt) {
  const Refused& refused = GetParam();
  BootModeDevice device(refused.deviceLength);
  std::vector<uint8_t> reply = device.Handle(refused.report);
  ASSERT_EQ(reply.size(), refused.deviceLength);
  // The status sits at [2] in framed replies and at [1] in plain ones.
  EXPECT_EQ(reply[refused.deviceLength == 64 ? 2 : 1], 0);
  EXPECT_EQ(device.Violations().size(), 1u);
}

// Each case breaks one rule: length 60 is over 58, address 0x0BFF is below 0x0C00, page 52 and
// page 40 are past the last, byte 7 or 9 follows the payload, and data is sent before any page is
// selected.
INSTANTIATE_TEST_SUITE_P(
    Reports, BootModeDeviceRefusal,
    testing::Values(
        Refused{"WrongReportLength", 64, Report(63, {1, kCmdErase, 1, 0})},
        Refused{"WrongReportId", 8, Report(8, {2, kCmdErase, 0})},
        Refused{"UnknownCommand", 8, Report(8, {1, 0x04, 0})},
        Refused{"FramedLengthByteCountsTheAddress", 64,
                Framed(kCmdWrite, Bytes(60, 0x0C), 60)},
        Refused{"FramedAddressBelowTheApplication", 64,
                Framed(kCmdWrite, {0x0B, 0xFF, 1}, 1)},
        Refused{"FramedPagePastTheLast", 64, Framed(kCmdErase, {52}, 1)},
        Refused{"FramedBytesAfterThePayload", 64,
                Report(64, {1, kCmdErase, 1, 0, 0, 0, 7})},
        Refused{"PlainPagePastTheLast", 8, Report(8, {1, kCmdErase, 40})},
        Refused{"PlainDataBeforeAPageIsSelected", 8,
                Report(8, {1, kCmdData, 0, 1, 2, 3, 4, 5})},
        Refused{"PlainBytesAfterThePayload", 8,
                Report(8, {1, kCmdErase, 0, 9})}),
    [](const testing::TestParamInfo<Refused>& info) {
      // Each case's name is its test name suffix.
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace ordwell::e2e
