/*
 * Drives BootLoader one report at a time and checks its replies, code memory and recorded reports.
 * It covers three protocols, chosen by the lengths passed to the constructor. In these cases the
 * protocol is framed when both lengths are 64, plain when the output length is 64 and the input
 * length is not, and short otherwise. Report builds every host report and Reply every expected
 * answer, both zero-padded, and replies take the input length. A second suite injects a fault at
 * one occurrence of a command and checks that only that occurrence behaves differently.
 */
#include "platform/model/boot_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ordwell {
namespace {

using Bytes = std::vector<uint8_t>;

// A report of length bytes: the given head, zeros after.
Bytes Report(size_t length, Bytes head) {
  // resize pads with zeros and also cuts a head longer than length, so every report has exactly
  // the requested size.
  head.resize(length, 0);
  return head;
}

// Built the same way as Report; the expected reply is sized with the loader's input length.
Bytes Reply(size_t length, Bytes head) { return Report(length, std::move(head)); }

struct ExchangeCase {
  const char* name;
  // input sizes the loader's replies and output the host reports, matching how the test calls
  // Reply and Report.
  uint16_t input, output;
  Bytes report;
  Bytes replyHead;  // empty: no reply
};

class BootLoaderExchange : public ::testing::TestWithParam<ExchangeCase> {};

TEST_P(BootLoaderExchange, AnswersAsTheProtocolSays) {
  const ExchangeCase& c = GetParam();
  BootLoader loader(c.input, c.output);
  // A short-protocol data packet with no selected page is refused, so page 0 is selected first;
  // the loader also records that extra report.
  if (c.report[1] == kBootCmdData) {
    // Data packets need a selected page.
    loader.Receive(Report(c.output, {0x01, kBootCmdWrite, 0x00}));
  }
  const BootLoader::Outcome outcome = loader.Receive(Report(c.output, c.report));
  // An empty replyHead means the loader must send nothing; otherwise the reply is the head padded
  // to the input length, for example 65 bytes in the plain cases.
  EXPECT_EQ(outcome.reply, c.replyHead.empty() ? Bytes{} : Reply(c.input, c.replyHead));
  EXPECT_FALSE(outcome.fault.has_value());
}

// Framed reports hold id, command, length, then a page or a big-endian address. An erase needs
// length 1 and a page from 0 to 51. A write answers status 0x02: 0x1C bytes from 0x3FE2 end at
// 0x3FFD and are accepted, while 0x1E bytes would reach 0x3FFF and are refused. Short replies put
// the status in byte 1 and echo byte 2, so page 40, one past the last short page, gets status
// 0x00.
INSTANTIATE_TEST_SUITE_P(
    Cases, BootLoaderExchange,
    ::testing::Values(
        // 64-byte protocol, framed (both lengths 64).
        ExchangeCase{"framed_erase", 64, 64, {0x01, 0x01, 0x01, 0x00}, {0x01, 0x01, 0x01}},
        ExchangeCase{"framed_erase_last_page", 64, 64, {0x01, 0x01, 0x01, 51}, {0x01, 0x01, 0x01}},
        ExchangeCase{"framed_erase_page_52", 64, 64, {0x01, 0x01, 0x01, 52}, {0x01, 0x01, 0x00}},
        ExchangeCase{"framed_erase_bad_length", 64, 64, {0x01, 0x01, 0x02, 0x00}, {0x01, 0x01, 0x00}},
        ExchangeCase{"framed_write", 64, 64, {0x01, 0x02, 0x3A, 0x0C, 0x00, 0xAB}, {0x01, 0x02, 0x02}},
        ExchangeCase{"framed_write_last", 64, 64, {0x01, 0x02, 0x1C, 0x3F, 0xE2}, {0x01, 0x02, 0x02}},
        ExchangeCase{"framed_write_past_end", 64, 64, {0x01, 0x02, 0x1E, 0x3F, 0xE2}, {0x01, 0x02, 0x00}},
        ExchangeCase{"framed_write_below_region", 64, 64, {0x01, 0x02, 0x3A, 0x0B, 0xFF}, {0x01, 0x02, 0x00}},
        ExchangeCase{"framed_complete", 64, 64, {0x01, 0x05, 0x00}, {}},
        ExchangeCase{"wrong_report_id", 64, 64, {0x02, 0x01, 0x01, 0x00}, {0x01, 0x01, 0x00}},
        ExchangeCase{"unknown_command", 64, 64, {0x01, 0x03, 0x01, 0x00}, {0x01, 0x03, 0x00}},
        // 64-byte protocol, plain (input length other than 64).
        ExchangeCase{"plain_erase", 65, 64, {0x01, 0x01, 0x07}, {0x01, 0x01, 0x01}},
        ExchangeCase{"plain_write", 65, 64, {0x01, 0x02, 0x0C, 0x00}, {0x01, 0x02, 0x02}},
        ExchangeCase{"plain_write_last", 65, 64, {0x01, 0x02, 0x3F, 0xE2}, {0x01, 0x02, 0x02}},
        ExchangeCase{"plain_complete", 65, 64, {0x01, 0x05}, {}},
        // Short protocol.
        ExchangeCase{"short_erase", 8, 8, {0x01, 0x01, 0x27}, {0x01, 0x01, 0x27}},
        ExchangeCase{"short_erase_page_40", 8, 8, {0x01, 0x01, 40}, {0x01, 0x00, 40}},
        ExchangeCase{"short_select", 8, 8, {0x01, 0x02, 0x05}, {0x01, 0x00, 0x05}},
        ExchangeCase{"short_data_first", 8, 8, {0x01, 0x03, 0x00, 1, 2, 3, 4, 5}, {0x01, 0x02, 0x00}},
        ExchangeCase{"short_data_last", 8, 8, {0x01, 0x03, 0x33, 9}, {0x01, 0x02, 0x33}},
        ExchangeCase{"short_data_52", 8, 8, {0x01, 0x03, 0x34, 9}, {0x01, 0x00, 0x34}},
        ExchangeCase{"short_complete", 8, 8, {0x01, 0x05}, {}},
        ExchangeCase{"short_65", 65, 65, {0x01, 0x01, 0x00}, {0x01, 0x01, 0x00}},
        ExchangeCase{"short_64_out_other_in", 64, 65, {0x01, 0x01, 0x03}, {0x01, 0x01, 0x03}}),
    [](const auto& info) { return std::string(info.param.name); });

// No page has been selected, so the data packet gets status 0x00 with its index 0 echoed.
TEST(BootLoader, DataWithoutASelectedPageIsRefused) {
  BootLoader loader(8, 8);
  EXPECT_EQ(loader.Receive(Report(8, {0x01, 0x03, 0x00, 1, 2, 3, 4, 5})).reply,
            Reply(8, {0x01, 0x00, 0x00}));
}

TEST(BootLoader, ErasesAndWritesTheCodeMemoryInTheLongProtocol) {
  BootLoader loader(64, 64);
  const auto factory = BootLoader::FactoryMemory();
  loader.Receive(Report(64, {0x01, 0x01, 0x01, 0x00}));  // page 0: 0x0C00..0x0CFF
  // Length 0x3A is 58 bytes at address 0x0C10: five header bytes plus 58 data bytes fill 63 of the
  // 64 report bytes.
  Bytes write{0x01, 0x02, 0x3A, 0x0C, 0x10};
  for (int i = 0; i < 58; ++i) write.push_back(static_cast<uint8_t>(i));
  loader.Receive(Report(64, write));
  const auto& memory = loader.memory();
  EXPECT_EQ(memory[0x0BFF], factory[0x0BFF]) << "below the region";
  EXPECT_EQ(memory[0x0C00], 0xFF) << "erased, not written";
  for (int i = 0; i < 58; ++i) EXPECT_EQ(memory[0x0C10 + i], i);
  EXPECT_EQ(memory[0x0C10 + 58], 0xFF);
  EXPECT_EQ(memory[0x0D00], factory[0x0D00]) << "the next page was not erased";
}

TEST(BootLoader, AWriteWithoutEraseOnlyClearsBits) {
  BootLoader loader(64, 64);
  const uint8_t old = BootLoader::FactoryMemory()[0x2000];
  // One byte 0xF0 at 0x2000 with no erase first: the stored byte becomes the old value ANDed with
  // the new one.
  loader.Receive(Report(64, {0x01, 0x02, 0x01, 0x20, 0x00, 0xF0}));
  EXPECT_EQ(loader.memory()[0x2000], old & 0xF0);
}

TEST(BootLoader, PlainLongWritesStopShortOfTheLastTwoBytes) {
  BootLoader loader(65, 64);
  loader.Receive(Report(64, {0x01, 0x01, 51}));  // 0x3F00..0x3FFF
  // Plain writes carry no length byte: the address 0x3FE2 follows the command, and the zero
  // padding up to 64 bytes is the data.
  Bytes write{0x01, 0x02, 0x3F, 0xE2};
  write.resize(64, 0x00);
  // The report is already 64 bytes, so it goes to Receive unchanged; the reply still takes the
  // 65-byte input length.
  EXPECT_EQ(loader.Receive(write).reply, Reply(65, {0x01, 0x02, 0x02}));
  // The zeros reach 0x3FFD, but the page's last two bytes keep the erased 0xFF although the report
  // carried more data.
  EXPECT_EQ(loader.memory()[0x3FFD], 0x00);
  EXPECT_EQ(loader.memory()[0x3FFE], 0xFF);
  EXPECT_EQ(loader.memory()[0x3FFF], 0xFF);
}

TEST(BootLoader, ErasesSelectsAndFillsAPageInTheShortProtocol) {
  BootLoader loader(8, 8);
  loader.Receive(Report(8, {0x01, 0x01, 39}));  // 0x3F00..0x3FFF
  loader.Receive(Report(8, {0x01, 0x02, 39}));
  // Data index k writes five bytes at the page start plus 5k: index 1 covers 0x3F05..0x3F09, and
  // index 51 starts at 0x3FFF, so only its first byte fits in the page.
  loader.Receive(Report(8, {0x01, 0x03, 1, 0x11, 0x22, 0x33, 0x44, 0x55}));
  loader.Receive(Report(8, {0x01, 0x03, 51, 0x66}));
  const auto& memory = loader.memory();
  // Index 0 was never sent, so its bytes stay erased.
  EXPECT_EQ(memory[0x3F04], 0xFF);
  EXPECT_EQ((Bytes{memory.begin() + 0x3F05, memory.begin() + 0x3F0A}),
            (Bytes{0x11, 0x22, 0x33, 0x44, 0x55}));
  EXPECT_EQ(memory[0x3FFF], 0x66);
  // 0x17FF lies just below 0x1800, where short page 0 starts (39 pages of 0x100 later is 0x3F00),
  // and must keep its factory value.
  EXPECT_EQ(memory[0x17FF], BootLoader::FactoryMemory()[0x17FF]);
}

TEST(BootLoader, RecordsEveryReportAndTheCompleteCommand) {
  BootLoader loader(8, 8);
  loader.Receive(Report(8, {0x01, 0x01, 0x00}));
  loader.Receive(Report(8, {0x01, 0x05}));
  // received() keeps every report in arrival order, including the complete command, which draws no
  // reply.
  EXPECT_EQ(loader.received(),
            (std::vector<Bytes>{Report(8, {0x01, 0x01, 0x00}), Report(8, {0x01, 0x05})}));
  EXPECT_TRUE(loader.completed());
}

// length serves as both report lengths; carriedOut says whether the faulted erase still cleared
// its byte to 0xFF.
struct FaultCase {
  const char* name;
  BootFault fault;
  uint16_t length;
  Bytes report;
  Bytes replyHead;  // empty: no reply
  bool carriedOut;
};

class BootLoaderFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(BootLoaderFault, ActsOnTheChosenOccurrenceOnly) {
  const FaultCase& c = GetParam();
  BootLoader loader(c.length, c.length);
  const uint8_t command = c.report[1];
  // Occurrence 1 is the second arrival of this command, since counting starts at 0, as the first
  // outcome shows.
  loader.InjectFault(command, 1, c.fault);
  const BootLoader::Outcome first = loader.Receive(Report(c.length, c.report));
  EXPECT_FALSE(first.fault.has_value());
  EXPECT_EQ(first.occurrence, 0);
  // Undo the first erase's effect so the second one shows.
  auto memory = loader.memory();
  // 0x0C00 is the first byte of long page 0 and 0x1800 the first byte of short page 0; every case
  // erases page 0.
  memory[c.length == 64 ? 0x0C00 : 0x1800] = 0x00;
  loader.SetMemory(memory);
  const BootLoader::Outcome second = loader.Receive(Report(c.length, c.report));
  EXPECT_EQ(second.fault, c.fault);
  EXPECT_EQ(second.command, command);
  EXPECT_EQ(second.occurrence, 1);
  EXPECT_EQ(second.reply, c.replyHead.empty() ? Bytes{} : Reply(c.length, c.replyHead));
  // The byte is back to 0xFF only if the faulted erase was carried out.
  EXPECT_EQ(loader.memory()[c.length == 64 ? 0x0C00 : 0x1800] == 0xFF, c.carriedOut);
  // A third identical report gets no fault, so the injected fault acts once.
  EXPECT_FALSE(loader.Receive(Report(c.length, c.report)).fault.has_value());
}

// Wrong-status and wrong-echo faults change one byte of the normal reply: short replies change the
// status in byte 1 or the page echo in byte 2, long replies the status in byte 2 or the command
// echo in byte 1. No-reply, disconnect and stall-write send nothing and skip the erase.
INSTANTIATE_TEST_SUITE_P(
    Cases, BootLoaderFault,
    ::testing::Values(
        FaultCase{"no_reply", BootFault::kNoReply, 8, {0x01, 0x01, 0x00}, {}, false},
        FaultCase{"late_reply", BootFault::kLateReply, 8, {0x01, 0x01, 0x00}, {0x01, 0x01, 0x00}, true},
        FaultCase{"wrong_status_short", BootFault::kWrongStatus, 8, {0x01, 0x01, 0x00}, {0x01, 0x02, 0x00}, true},
        FaultCase{"wrong_status_long", BootFault::kWrongStatus, 64, {0x01, 0x01, 0x01, 0x00}, {0x01, 0x01, 0x02}, true},
        FaultCase{"wrong_echo_short", BootFault::kWrongEcho, 8, {0x01, 0x01, 0x00}, {0x01, 0x01, 0x01}, true},
        FaultCase{"wrong_echo_long", BootFault::kWrongEcho, 64, {0x01, 0x01, 0x01, 0x00}, {0x01, 0x02, 0x01}, true},
        FaultCase{"disconnect", BootFault::kDisconnect, 8, {0x01, 0x01, 0x00}, {}, false},
        FaultCase{"stall_write", BootFault::kStallWrite, 64, {0x01, 0x01, 0x01, 0x00}, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ordwell
