// The dialog's start-up checks and its Exit, on the modelled machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <thread>

#include "engine/progress_messages.h"
#include "support/scenario.h"

namespace ordwell {
namespace {

// Dropping log lines keeps the checks on window calls independent of how much was logged.
std::vector<std::string> WithoutLog(const std::vector<std::string>& trace) {
  std::vector<std::string> calls;
  for (const std::string& call : trace)
    if (!call.starts_with("log ")) calls.push_back(call);
  return calls;
}

TEST(DialogStartUp, ADamagedProfileClosesTheDialog) {
  Scenario s;
  // A truncated profile must fail to parse; start-up then shows the damaged box, ends with Cancel
  // and registers no notifications.
  s.machine.resources().PutText("INI", 163, "NAME:x\r\nMYVID:0x5A3D");
  EXPECT_FALSE(s.Init());
  ASSERT_EQ(s.window.MessageBoxes().size(), 1u);
  EXPECT_EQ(s.window.MessageBoxes()[0].text, "This program has been damaged");
  EXPECT_EQ(s.window.MessageBoxes()[0].style, kMbIconError);
  EXPECT_EQ(s.window.EndResult(), kIdCancel);
  // The empty title shows that start-up stopped before naming the window.
  EXPECT_EQ(s.window.Title(), "");
  EXPECT_EQ(s.machine.notifications().registrations(), 0);
}

TEST(DialogStartUp, TheTitleNamesTheImageAndTheFileVersion) {
  const struct {
    const char* name;
    const char* versionBlock;  // null: none
    const char* ending;
  } cases[] = {
      {"with a version block",
       "\\VarFileInfo\\Translation=0409 04b0\n"
       "\\StringFileInfo\\040904b0\\FileVersion=2.5.0.7\n",
       " - 2.5.0.7"},
      {"without one", nullptr, " - None VerSion Supprot"},
  };
  for (const auto& c : cases) {
    // A fresh Scenario per case keeps one case's version block out of the next.
    Scenario s;
    if (c.versionBlock) s.machine.resources().PutText("VERSION", 1, c.versionBlock);
    ASSERT_TRUE(s.Init());
    EXPECT_EQ(s.window.Title(),
              "Ordwell(0x0C00) - " + TestProfile().Name + c.ending)
        << c.name;
  }
}

TEST(DialogStartUp, WithoutAdministratorRightsTheDialogCloses) {
  // Both a refusal and an unknown answer from the probe count as having no rights.
  for (const std::optional<bool> answer : {std::optional<bool>(false),
                                           std::optional<bool>()}) {
    Scenario s;
    s.machine.probes().SetAdministrator(answer);
    EXPECT_FALSE(s.Init());
    EXPECT_TRUE(std::regex_search(
        s.dialog.LogText(),
        std::regex("\r\n不是管理员权限下执行该程序，退出 \\(\\d\\d:\\d\\d:\\d\\d\\)\r\n$")))
        << s.dialog.LogText();
    ASSERT_EQ(s.window.MessageBoxes().size(), 1u);
    EXPECT_EQ(s.window.MessageBoxes()[0].text,
              "Ordwell requires administrative privileges !");
    EXPECT_EQ(s.window.EndResult(), kIdCancel);
  }
}

TEST(DialogStartUp, PreparesTheContextTheBarAndTheNotifications) {
  Scenario s;
  // The context is dirtied first, so the test shows that Init resets the running flag and the
  // error text and refills the firmware buffer to 0x4000 bytes of 0xFF.
  s.dialog.firmware.Fill(0);
  s.dialog.running = 1;
  s.dialog.installErrorText = "left over";
  ASSERT_TRUE(s.Init());
  EXPECT_EQ(s.dialog.running, 0u);
  EXPECT_EQ(s.dialog.installErrorText, "");
  EXPECT_EQ(s.dialog.firmware.size, 0x4000u);
  EXPECT_TRUE(std::all_of(s.dialog.firmware.bytes.begin(),
                          s.dialog.firmware.bytes.end(),
                          [](uint8_t b) { return b == 0xFF; }));
  const std::vector<std::string> calls = WithoutLog(s.window.Trace());
  // The last five non-log window calls are the progress bar's set-up, checked in this order.
  const std::vector<std::string> bar(calls.end() - 5, calls.end());
  EXPECT_EQ(bar, (std::vector<std::string>{
                     "send 1003 0x402 0 0", "send 1003 0x46a 0 0",
                     "send 1003 0x46b 1 0", "text 1003 ",
                     "send 1003 0x46c 10 0"}));
  EXPECT_EQ(s.machine.notifications().registrations(), 2);
  // An EndResult that converts to false means the dialog was not ended.
  EXPECT_FALSE(s.window.EndResult());
}

TEST(DialogStartUp, AFailedRegistrationIsNotReported) {
  Scenario s;
  // With one of the two registrations failing, start-up still succeeds without a box.
  s.machine.notifications().FailRegistration(kGuidDevInterfaceUsbDevice, true);
  EXPECT_TRUE(s.Init());
  EXPECT_EQ(s.machine.notifications().registrations(), 1);
  EXPECT_TRUE(s.window.MessageBoxes().empty());
}

TEST(DialogExit, WhileIdleClosesAtOnce) {
  Scenario s;
  ASSERT_TRUE(s.Init());
  EXPECT_TRUE(s.dialog.OnExit());
  EXPECT_TRUE(s.window.MessageBoxes().empty());
  EXPECT_EQ(s.window.EndResult(), kIdCancel);
  // Exit undoes both registrations, leaving none.
  EXPECT_EQ(s.machine.notifications().registrations(), 0);
}

// A run at real speed that waits for a boot device which never comes.
TEST(DialogExit, DuringARunAsksAndOnYesWaitsForTheWorker) {
  ScenarioOptions options;
  options.machine.clockMode = ModelClock::Mode::kRealSpeed;
  // A day-long reboot delay keeps the worker waiting in stage 3 for the whole test.
  options.keyboard.rebootDelayMs = 24 * 60 * 60 * 1000;
  Scenario s(options);
  ASSERT_TRUE(s.Init());
  s.dialog.StartUpdate();
  // At real speed the wait is in wall time; the 20-second deadline bounds a run that never reaches
  // stage 3.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (s.window.ControlText(kIdProgress) != "Updating...(3/4)" &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(s.window.ControlText(kIdProgress), "Updating...(3/4)");

  // The queued No answers the exit question, so the run goes on and the dialog stays open.
  s.window.QueueAnswer(kIdNo);
  EXPECT_FALSE(s.dialog.OnExit());
  EXPECT_EQ(s.dialog.running, 1u);
  EXPECT_FALSE(s.window.EndResult());

  s.window.QueueAnswer(kIdYes);
  // On Yes, OnExit returns only after the worker has left.
  EXPECT_TRUE(s.dialog.OnExit());
  // The worker has left, at once, by the stop exit of its wait.
  EXPECT_EQ(s.window.ControlText(kIdProgress), "Stop->(3)");
  EXPECT_NE(s.dialog.LogText().find("用户停止于->无限等待自定义设备2"),
            std::string::npos);
  EXPECT_EQ(s.window.EndResult(), kIdCancel);
  const auto boxes = s.window.MessageBoxes();
  // One question per Exit call, so two boxes; the second must be the same question.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, "Whether exit?");
  EXPECT_EQ(boxes[1].style, kMbYesNo);
  // Elapsed model time under 20 seconds shows that the Yes exit did not sit out the reboot delay.
  EXPECT_LT(s.machine.clock().ElapsedMs(), 20000);
}

}  // namespace
}  // namespace ordwell
