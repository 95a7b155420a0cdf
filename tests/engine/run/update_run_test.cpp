// Whole update runs on the modelled machine: the success of both protocols,
// every failure and stop of the worker, and what a second run starts from.
#include <gtest/gtest.h>

#include <regex>

#include "app/simulation/simulated_faults.h"
#include "engine/progress_messages.h"
#include "platform/model/boot_loader.h"
#include "run_helpers.h"

namespace ordwell {
namespace {

// The payload lines that open every successful run, in order; each success test appends its later
// lines to a copy of them.
const std::vector<std::string> kPayloadLines = {
    "获取系统文件临时路径...",
    std::string("获取到的临时文件路径：") + ModelFiles::kTempPath,
    "释放Hex文件...",
    "释放Hex文件成功",
    "读取Hex文件成功",
    "释放dll文件...",
    "释放dll资源文件成功",
};

// --- success ---

struct ProtocolCase {
  const char* name;
  uint16_t reportLength;
  // Compared as the half-open range [firstAddress, endAddress) of image bytes against the
  // keyboard's code memory.
  uint32_t firstAddress, endAddress;  // what the protocol writes
};

TEST(UpdateRun, SucceedsWithBothProtocols) {
  // The report length chooses the protocol: 64 writes 0x0C00 up to 0x3FFE, while 8 and 65 both
  // write 0x1800 up to 0x4000, so a length above 64 does not pick the 64-byte protocol.
  const ProtocolCase cases[] = {
      {"64-byte reports", 64, 0x0C00, 0x3FFE},
      {"8-byte reports", 8, 0x1800, 0x4000},
      {"65-byte reports take the short protocol", 65, 0x1800, 0x4000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScenarioOptions options;
    // Input and output lengths are set alike, so each case offers one report size in both
    // directions.
    options.keyboard.boot.caps.outputReportByteLength = c.reportLength;
    options.keyboard.boot.caps.inputReportByteLength = c.reportLength;
    Scenario s(options);
    ASSERT_TRUE(s.Init());
    s.RunUpdate();

    // Six texts: the empty start, three phase steps, the write stage and Finish. A keyboard
    // already in boot mode skips the third phase step (see below).
    EXPECT_EQ(s.window.TextsOf(kIdProgress),
              (std::vector<std::string>{"", "Updating...(1/4)",
                                        "Updating...(2/4)", "Updating...(3/4)",
                                        "Updating: ", "Finish"}));
    std::vector<std::string> expected = kPayloadLines;
    for (const char* line :
         {"过滤驱动安装完成", "寻找过滤驱动自定义设备", "win8或以上的系统",
          "等待自定义设备...(等待一分钟)", "插入自定义设备", "开始更新...",
          "更新键盘程序完成"})
      expected.push_back(line);
    const std::string log = s.dialog.LogText();
    EXPECT_TRUE(InOrder(LogLines(log), expected)) << log;
    // The log's last line is the total time with exactly one decimal digit and a stamp, and it
    // must itself end with CR LF.
    EXPECT_TRUE(std::regex_search(
        log, std::regex("\r\n总耗时:[0-9]+\\.[0-9]秒 \\([0-9]{2}:[0-9]{2}:[0-9]{2}\\)\r\n$")))
        << log;
    // A successful run re-enumerates exactly once; every failure case below expects none.
    EXPECT_EQ(s.machine.devices().reenumerations(), 1);

    // The end: Finish, marquee off, bar at 0, the box, Update enabled.
    const std::vector<std::string> trace = RunTrace(s.window);
    // This takes the last five calls, so it assumes at least five calls since the log was cleared.
    const std::vector<std::string> end(trace.end() - 5, trace.end());
    EXPECT_EQ(end, (std::vector<std::string>{
                       "text 1003 Finish", "send 1003 0x40a 0 0",
                       "send 1003 0x402 0 0", "box 0x80 The update is complete !",
                       "enable 1000 1"}));
    EXPECT_EQ(s.window.MessageBoxes().size(), 1u);
    // The running counter is back at zero once the worker has ended.
    EXPECT_EQ(s.dialog.running, 0u);

    // Only the range the protocol writes is compared; bytes outside it are not checked.
    const auto memory = s.keyboard().CodeMemory();
    EXPECT_TRUE(std::equal(s.image().bytes.begin() + c.firstAddress,
                           s.image().bytes.begin() + c.endAddress,
                           memory.begin() + c.firstAddress));
  }
}

// A Windows 7 kernel takes the polling path. The boot device comes back 50 s after its request,
// inside the one-minute wait, so the trace shows a 60000 ms timer between the third phase text and
// the write stage.
TEST(UpdateRun, PollsForTheBootDeviceBeforeWindows8) {
  ScenarioOptions options;
  // Arrives 50 s into the wait: the next poll finds it.
  options.keyboard.rebootDelayMs = 50000;
  Scenario s(options);
  s.machine.probes().SetKernelVersion(ModelProbes::kWindows7);
  ASSERT_TRUE(s.Init());
  s.RunUpdate();
  EXPECT_EQ(s.window.ControlText(kIdProgress), "Finish");
  EXPECT_TRUE(InOrder(LogLines(s.dialog.LogText()),
                      {"win7或以下的系统", "等待自定义设备...(等待一分钟)",
                       "开始更新...", "更新键盘程序完成"}));
  const std::vector<std::string> trace = RunTrace(s.window);
  EXPECT_TRUE(InOrder(trace, {"text 1003 Updating...(3/4)", "timer 0 60000",
                              "text 1003 Updating: "}));
}

// A keyboard that starts in boot mode has no third phase text, so only five progress texts appear,
// and the log records that the normal keyboard and the filter device were not found.
TEST(UpdateRun, AKeyboardAlreadyInBootModeSkipsTheWait) {
  ScenarioOptions options;
  options.keyboardMode = SimulatedKeyboard::Mode::kBoot;
  Scenario s(options);
  ASSERT_TRUE(s.Init());
  s.RunUpdate();
  EXPECT_EQ(s.window.TextsOf(kIdProgress),
            (std::vector<std::string>{"", "Updating...(1/4)",
                                      "Updating...(2/4)", "Updating: ",
                                      "Finish"}));
  EXPECT_TRUE(InOrder(LogLines(s.dialog.LogText()),
                      {"未找到指定键盘设备，执行下去",
                       "没有找到过滤驱动设备执行到更新键盘代码中",
                       "更新键盘程序完成"}));
}

// --- failures ---

struct FailureCase {
  const char* code;
  // The exact progress text the run ends on, which names the phase of the failure.
  const char* stage;
  const char* logLine;  // the last line before the box, without its stamp
  const char* box;
};

// The stage digit gives the phase each fault stops in: payload and driver install stop at (1/4),
// hand-off at (2/4), the device wait at (3/4) and the writing at (4/4).
TEST(UpdateRun, EachFailureEndsWithItsStageTextLogLineAndBox) {
  const FailureCase cases[] = {
      {"A1", "Error->(1/4)", "得不到系统临时文件路径",
       "Get windows temp path error !\n (Error code A1)"},
      {"A2", "Error->(1/4)", "程序路径出错码：(122)!",
       "Get Module File directory error：(122) !\n (Error code A2)"},
      {"A3", "Error->(1/4)",
       "释放资源失败-> “Hex文件”，请以管理员权限执行该应用程序",
       "Please to administrator privileges to perform the application !\n "
       "(Error code A3)"},
      {"A4", "Error->(1/4)", "释放资源失败-> “Hex文件”",
       "Update program is corrupted !\n (Error code A4)"},
      {"A5", "Error->(1/4)", "读取Hex文件失败",
       "Unable to read the keyboard program !\n (Error code A5)"},
      {"Init2", "Error->(1/4)", "释放资源失败-> “dll文件”",
       "Update program is corrupted !\n (Error code Init2)"},
      {"In:1", "Error->(1/4)", "过滤驱动安装失败",
       "Install:Get windows directory error,Return Error: '5'!\n(Error code "
       "In:1)"},
      {"In:3", "Error->(1/4)", "过滤驱动安装失败",
       "Install:Copy the file failed -> “VESKLIBUSB.sys”,Please to "
       "administrator privileges to perform the application!\n(Error code "
       "In:3)"},
      {"In:4", "Error->(1/4)", "过滤驱动安装失败",
       "Install:Copy the file failed -> “VESKLIBUSB.sys”,Please to "
       "administrator privileges to perform the application!\n(Error code "
       "In:4)"},
      {"In:5", "Error->(1/4)", "过滤驱动安装失败",
       "Install:Copy the file failed -> “VESKLIBUSB.sys”,Return Error: "
       "'5'!\n(Error code In:5)"},
      {"In:8", "Error->(1/4)", "过滤驱动安装失败",
       "Install:Open the speccified device list error,Return Error: '87'!\n "
       "(Error code In:8)"},
      {"In:9", "Error->(1/4)", "过滤驱动安装失败",
       "Install:Change the registry errors,Return Error: '5'!\n (Error code "
       "In:9)"},
      {"In:10", "Error->(1/4)", "过滤驱动安装失败",
       "Install:Change the registry errors,Return Error: '5'!\n (Error code "
       "In:10)"},
      {"As:1", "Error->(1/4)", "过滤驱动安装失败",
       "AddService: opening service control manager failed: '5'\n (Error "
       "code As:1)"},
      {"As:2", "Error->(1/4)", "过滤驱动安装失败",
       "AddService: changing config of service failed: '5'\n (Error code "
       "As:2)"},
      {"As:3", "Error->(1/4)", "过滤驱动安装失败",
       "AddService: creating service failed: '5'\n (Error code As:3)"},
      {"As: default", "Error->(1/4)", "过滤驱动安装失败",
       "AddService: Add service failed !\n (Error code As: default)"},
      {"HandOff:2", "Error->(2/4)",
       "打开设备失败: could not open device: Access denied",
       "Error opening keyboard device"},
      {"HandOff:3", "Error->(2/4)",
       "Error send control message: error sending control message: Broken "
       "pipe",
       "Error send control message,Return Error: '31'"},
      {"SCD:1", "Error->(3/4)", "无限等待自定义设备,超时",
       "Timeout, the Custom driver device was not found !\n (Error code "
       "SCD:1)"},
      {"SCD:2", "Error->(3/4)", "等待自定义设备超时",
       "Timeout, the Custom driver device was not found !\n (Error code "
       "SCD:2)"},
      {"SCD:3", "Error->(4/4)", "更新: 找不到自定义设备",
       "Can not find the custom device !\n (Error code SCD:3)"},
      {"SCD:4", "Error->(4/4)", "更新: 发送擦除指令失败",
       "Send erase command failed !\n (Error code SCD:4)"},
      {"SCD:8", "Error->(4/4)", "更新: 返回编程页指令失败",
       "Return to Programming Page inconformity !\n (Error code SCD:8)"},
      {"SCD:14", "Error->(4/4)", "更新: 返回第51包数据包数不符合",
       "The last return the packet number inconformity !\n (Error code "
       "SCD:14)"},
      {"SCD:15", "Error->(4/4)", "发送完成指令失败",
       "Send complete command failed !\n (Error code SCD:15)"},
      {"SCDAS:1", "Error->(4/4)", "更新: 发送擦除指令失败_全速设备",
       "Send erase command failed _AllSpeed!\n (Error code SCDAS:1)"},
      {"SCDAS:6", "Error->(4/4)", "更新: 返回写入指令失败 _全速设备",
       "Return to write command failed _AllSpeed!\n (Error code SCDAS:6)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // ASSERT_TRUE returns from the whole test, so a code that is not found also skips every case
    // after it.
    const auto s = ScenarioWithFault(c.code);
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->Init());
    s->RunUpdate();
    EXPECT_EQ(s->window.ControlText(kIdProgress), c.stage);
    const std::vector<MessageBoxRecord> boxes = s->window.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // Each failure shows exactly one box, and its text must match in full, including the error
    // code and line break.
    EXPECT_EQ(boxes[0].text, c.box);
    const std::vector<std::string> lines = LogLines(s->dialog.LogText());
    EXPECT_TRUE(InOrder(lines, {c.logLine})) << s->dialog.LogText();
    EXPECT_EQ(s->dialog.running, 0u);
    EXPECT_TRUE(s->window.IsEnabled(kIdUpdate));
    // No failure completes the keyboard's update or re-enumerates a device.
    EXPECT_FALSE(s->keyboard().completed());
    EXPECT_EQ(s->machine.devices().reenumerations(), 0);
  }
}

// After a timeout the end runs in the same order as a success: stage text, the two control sends,
// then the box, then Update is enabled again.
TEST(UpdateRun, AnEndOfTheRunResetsTheBarBeforeItsBox) {
  const auto s = ScenarioWithFault("SCD:1");
  ASSERT_TRUE(s->Init());
  s->RunUpdate();
  const std::vector<std::string> trace = RunTrace(s->window);
  const std::vector<std::string> end(trace.end() - 5, trace.end());
  EXPECT_EQ(end, (std::vector<std::string>{
                     "text 1003 Error->(3/4)", "send 1003 0x40a 0 0",
                     "send 1003 0x402 0 0",
                     "box 0x10 Timeout, the Custom driver device was not found "
                     "!\n (Error code SCD:1)",
                     "enable 1000 1"}));
  // The whole minute was waited, without a time stamp on the log line.
  EXPECT_GE(s->machine.clock().ElapsedMs(), 60000);
  // The timeout line ends the log with a CR LF and no stamp.
  EXPECT_TRUE(s->dialog.LogText().ends_with("\r\n无限等待自定义设备,超时\r\n"));
}

// When the custom device cannot be opened, the box comes before the stage text, unlike the timeout
// above, where the text comes first.
TEST(UpdateRun, OpeningFailsBeforeTheStageTextChanges) {
  const auto s = ScenarioWithFault("SCD:3");
  ASSERT_TRUE(s->Init());
  s->RunUpdate();
  EXPECT_TRUE(InOrder(RunTrace(s->window),
                      {"box 0x10 Can not find the custom device !\n (Error "
                       "code SCD:3)",
                       "text 1003 Error->(4/4)", "enable 1000 1"}));
}

TEST(UpdateRun, ASecondRunAfterAFailureStartsFromPhase1WithAnEmptyLog) {
  const auto s = ScenarioWithFault("In:8");
  ASSERT_TRUE(s->Init());
  s->RunUpdate();
  ASSERT_EQ(s->window.ControlText(kIdProgress), "Error->(1/4)");
  // The failed install leaves its code 8 on the dialog.
  EXPECT_EQ(s->dialog.installErrorCode, 8u);

  // The second run is expected to finish after this call, so it stops the class-device failure the
  // fault set up.
  s->machine.devices().FailClassDevs(nullptr);
  s->RunUpdate();
  EXPECT_EQ(s->window.ControlText(kIdProgress), "Finish");
  // The new run clears the install error code left by the first run.
  EXPECT_EQ(s->dialog.installErrorCode, 0u);
  const std::string log = s->dialog.LogText();
  EXPECT_TRUE(log.starts_with("获取系统文件临时路径...\r\n")) << log;
  EXPECT_EQ(log.find("过滤驱动安装失败"), std::string::npos) << log;
  // The log was emptied as the bar was set up for phase 1 again.
  EXPECT_EQ(RunTrace(s->window).front(), "enable 1000 0");
  const std::vector<std::string> texts = s->window.TextsOf(kIdProgress);
  // TextsOf spans both runs: the first run's error text comes before the second run's phase texts.
  EXPECT_TRUE(InOrder(texts, {"Error->(1/4)", "Updating...(1/4)",
                              "Updating...(2/4)", "Finish"}));
}

// --- stops ---

struct StopCase {
  const char* name;
  bool windows7;
  // It is set up with interfaceService "kbdhid" and hidUsbAfterMs 5000 in the loop below.
  bool hidDriverLate;  // the keyboard's interface gets its HID driver late
  uint32_t rebootDelayMs;
  // Sets the moment of the stop up on the scenario.
  void (*arrange)(Scenario& s);
  const char* logLine;
  const char* stage;
};

// No stop shows a box, and each stop leaves the port without a device.
TEST(UpdateRun, EachStopEndsWithItsStageTextAndLogLineAndNoBox) {
  const StopCase cases[] = {
      {"phase 1: waiting for the HID class driver", false, true, 1000,
       [](Scenario& s) { s.At(2000, [&s] { s.dialog.StopUpdate(); }); },
       "用户停止于->安装过滤驱动", "Stop->(1)"},
      {"phase 3, event wait: stopped during the hand-off", false, false, 1000,
       [](Scenario& s) {
         // The stop is raised from inside the keyboard's handling of the boot request, during the
         // hand-off.
         s.keyboard().OnBootRequest([&s] { s.dialog.StopUpdate(); });
       },
       "用户停止于->无限等待自定义设备1", "Stop->(3)"},
      {"phase 3, event wait: stopped while waiting", false, false,
       kNeverBackMs,
       [](Scenario& s) { s.At(30000, [&s] { s.dialog.StopUpdate(); }); },
       "用户停止于->无限等待自定义设备2", "Stop->(3)"},
      {"phase 3, polling: stopped while waiting", true, false, kNeverBackMs,
       [](Scenario& s) { s.At(30000, [&s] { s.dialog.StopUpdate(); }); },
       "用户停止于->等待自定义设备", "Stop->(3)"},
      {"phase 3, polling: stopped as the device arrived", true, false, 1000,
       [](Scenario& s) {
         // The device returns 1000 ms after the request and the stop follows 1500 ms after it, so
         // the stop lands after the arrival and before the next poll.
         s.keyboard().OnBootRequest([&s] {
           // After the arrival, before the next poll.
           s.machine.clock().Schedule(1500, [&s] { s.dialog.StopUpdate(); });
         });
       },
       "用户停止于->无限等待自定义设备2", "Stop->(3)"},
      {"phase 4: stopped while writing", false, false, 1000,
       [](Scenario& s) {
         // The stop is raised from the keyboard's handling of a write command, while the firmware
         // is being written.
         s.keyboard().OnCommand(kBootCmdWrite, 10,
                                [&s] { s.dialog.StopUpdate(); });
       },
       "用户停止于->更新自定义设备", "Stop->(4)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScenarioOptions options;
    options.keyboard.rebootDelayMs = c.rebootDelayMs;
    if (c.hidDriverLate) {
      options.keyboard.interfaceService = "kbdhid";
      options.keyboard.hidUsbAfterMs = 5000;
    }
    Scenario s(options);
    if (c.windows7) s.machine.probes().SetKernelVersion(ModelProbes::kWindows7);
    c.arrange(s);
    ASSERT_TRUE(s.Init());
    s.RunUpdate();
    EXPECT_EQ(s.window.ControlText(kIdProgress), c.stage);
    const std::vector<std::string> lines = LogLines(s.dialog.LogText());
    // The stop-press line must come before each case's own stop line.
    EXPECT_TRUE(InOrder(lines, {"用按下停止按钮", c.logLine}))
        << s.dialog.LogText();
    EXPECT_TRUE(s.window.MessageBoxes().empty());
    EXPECT_TRUE(s.window.IsEnabled(kIdUpdate));
    // A stop leaves no device open on the port.
    EXPECT_FALSE(s.dialog.port.m_device);
  }
}

}  // namespace
}  // namespace ordwell
