// Every failure code of both protocols, reached by a fault of the modelled
// keyboard: its log line and box to the letter, and nothing sent after it.
#include <gtest/gtest.h>

#include <optional>

#include "flash_scenario.h"

namespace ordwell {
namespace {

// Command bytes as they appear in byte 1 of each report. In the short protocol kWrite also selects
// the page to program.
constexpr uint8_t kErase = 0x01, kWrite = 0x02, kData = 0x03, kComplete = 0x05;

struct FailureCase {
  const char* name;
  uint16_t inputLength;
  uint16_t outputLength;
  uint8_t command;  // the command that meets the fault
  int occurrence;
  // With no fault, the failure must come from the report lengths alone.
  std::optional<BootFault> fault;
  size_t sent;  // reports the keyboard received in all
  const char* logLine;
  const char* boxText;
};

class FlashFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(FlashFailureTest, ReportsTheCodeAndStops) {
  const FailureCase& c = GetParam();
  auto scenario = FlashScenario(c.inputLength, c.outputLength);
  ASSERT_NE(scenario, nullptr);
  // The fault hits the given occurrence, counted from zero, of that command.
  if (c.fault) scenario->keyboard().InjectFault(c.command, c.occurrence, *c.fault);

  // RunFlash picks the routine by output report length, so a case with an 8-byte input and a
  // 64-byte output still runs the 64-byte protocol.
  EXPECT_EQ(RunFlash(*scenario), 0);

  // Exactly one log line with CR LF, and it matches its code's text in full.
  EXPECT_EQ(scenario->dialog.LogText(), std::string(c.logLine) + "\r\n");
  const auto boxes = scenario->window.MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, c.boxText);
  EXPECT_EQ(boxes[0].style, kMbOk | kMbIconError);
  const auto reports = scenario->keyboard().ReceivedReports();
  ASSERT_EQ(reports.size(), c.sent);
  // The failing command is the last report received, so nothing was sent after the failure.
  EXPECT_EQ(reports.back()[1], c.command);
  // The worker closes the port after a failure; the routine leaves it.
  EXPECT_NE(scenario->dialog.port.m_device, nullptr);
}

// In the short protocol each page takes an erase, a select and 52 data packets, 54 reports in all.
// Erase occurrence 3 is therefore report 3 × 54 + 1 = 163, data occurrence kPage3 + 10 is report
// 163 + 1 + 11 = 175, and the complete command after 40 pages is report 40 × 54 + 1 = 2161.
constexpr int kPage3 = 3 * 52;  // data occurrences before page 3

// In the 64-byte protocol, occurrence 229 of kWrite is the final 28-byte packet, report 52 + 230 =
// 282. A late reply to it gives SCDAS:5, not the SCDAS:3 of other writes. In the short protocol,
// data occurrence 51 of a page is its last packet and has its own codes, SCD:12 to SCD:14. The
// case with a 5-byte output sends only the first erase and select before failing with SCD:9.
// SCD:15 is shared by both protocols.
INSTANTIATE_TEST_SUITE_P(
    Codes, FlashFailureTest,
    testing::Values(
        FailureCase{"SCDAS1_EraseUnanswered", 64, 64, kErase, 7, BootFault::kNoReply, 8,
                    "更新: 发送擦除指令失败_全速设备",
                    "Send erase command failed _AllSpeed!\n (Error code SCDAS:1)"},
        FailureCase{"SCDAS1_DeviceLeft", 8, 64, kErase, 0, BootFault::kDisconnect, 1,
                    "更新: 发送擦除指令失败_全速设备",
                    "Send erase command failed _AllSpeed!\n (Error code SCDAS:1)"},
        FailureCase{"SCDAS2_EraseStatus", 64, 64, kErase, 7, BootFault::kWrongStatus, 8,
                    "更新: 返回擦除指令失败_全速设备",
                    "Return to erase page failed  _AllSpeed!\n (Error code SCDAS:2)"},
        FailureCase{"SCDAS3_WriteUnanswered", 64, 64, kWrite, 100, BootFault::kNoReply, 153,
                    "更新: 发送写入页指令失败 _全速设备",
                    "Send write command failed _AllSpeed!\n (Error code SCDAS:3)"},
        FailureCase{"SCDAS4_WriteStatus", 64, 64, kWrite, 100, BootFault::kWrongStatus, 153,
                    "更新: 返回写入指令失败 _全速设备",
                    "Return to write command failed _AllSpeed!\n (Error code SCDAS:4)"},
        FailureCase{"SCDAS5_LastWriteLate", 64, 64, kWrite, 229, BootFault::kLateReply, 282,
                    "更新: 发送写入指令失败 _全速设备",
                    "Send write command failed _AllSpeed!\n (Error code SCDAS:5)"},
        FailureCase{"SCDAS6_LastWriteStatus", 64, 64, kWrite, 229, BootFault::kWrongStatus,
                    282, "更新: 返回写入指令失败 _全速设备",
                    "Return to write command failed _AllSpeed!\n (Error code SCDAS:6)"},
        FailureCase{"SCD15_AllSpeedComplete", 64, 64, kComplete, 0, BootFault::kStallWrite,
                    283, "发送完成指令失败",
                    "Send complete command failed !\n (Error code SCD:15)"},
        FailureCase{"SCD4_EraseUnanswered", 8, 8, kErase, 3, BootFault::kNoReply, 163,
                    "更新: 发送擦除指令失败",
                    "Send erase command failed !\n (Error code SCD:4)"},
        FailureCase{"SCD5_EraseStatus", 8, 8, kErase, 3, BootFault::kWrongStatus, 163,
                    "更新: 返回擦除指令失败",
                    "Return to erase page failed !\n (Error code SCD:5)"},
        FailureCase{"SCD6_EraseEcho", 8, 8, kErase, 3, BootFault::kWrongEcho, 163,
                    "更新: 返回擦除指令页不符合",
                    "Return to erase page inconformity !\n (Error code SCD:6)"},
        FailureCase{"SCD7_SelectUnanswered", 8, 8, kWrite, 3, BootFault::kNoReply, 164,
                    "更新: 发送编程页指令失败",
                    "Send Programming Page command failed !\n (Error code SCD:7)"},
        FailureCase{"SCD8_SelectEcho", 8, 8, kWrite, 3, BootFault::kWrongEcho, 164,
                    "更新: 返回编程页指令失败",
                    "Return to Programming Page inconformity !\n (Error code SCD:8)"},
        FailureCase{"SCD9_DataUnanswered", 8, 8, kData, kPage3 + 10, BootFault::kNoReply,
                    175, "更新: 发送数据失败",
                    "Send update data failed !\n (Error code SCD:9)"},
        FailureCase{"SCD9_ReportTooShortForData", 8, 5, kWrite, 0, std::nullopt, 2,
                    "更新: 发送数据失败",
                    "Send update data failed !\n (Error code SCD:9)"},
        FailureCase{"SCD10_DataStatus", 8, 8, kData, kPage3 + 10, BootFault::kWrongStatus,
                    175, "更新: 返回数据指令失败",
                    "Return the data command failed !\n (Error code SCD:10)"},
        FailureCase{"SCD11_DataEcho", 8, 8, kData, kPage3 + 10, BootFault::kWrongEcho, 175,
                    "更新: 返回数据包数不符合",
                    "Return the packet number inconformity !\n (Error code SCD:11)"},
        FailureCase{"SCD12_LastDataUnanswered", 8, 8, kData, kPage3 + 51,
                    BootFault::kNoReply, 216, "更新: 发送第51包数据失败",
                    "Send update data failed(2) !\n (Error code SCD:12)"},
        FailureCase{"SCD13_LastDataStatus", 8, 8, kData, kPage3 + 51,
                    BootFault::kWrongStatus, 216, "更新: 返回第51包数据失败",
                    "The last return the data command failed !\n (Error code SCD:13)"},
        FailureCase{"SCD14_LastDataEcho", 8, 8, kData, kPage3 + 51, BootFault::kWrongEcho,
                    216, "更新: 返回第51包数据包数不符合",
                    "The last return the packet number inconformity !\n (Error code SCD:14)"},
        FailureCase{"SCD15_ShortComplete", 8, 8, kComplete, 0, BootFault::kStallWrite, 2161,
                    "发送完成指令失败",
                    "Send complete command failed !\n (Error code SCD:15)"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ordwell
