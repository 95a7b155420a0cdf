// Device arrivals and removals as the dialog logs them, the wake-up of the
// worker, and timer 0.
#include <gtest/gtest.h>

#include <regex>

#include "run_helpers.h"

namespace ordwell {
namespace {

// log is the single line the dialog must add, stamp excluded, or empty for none; wakesWorker says
// whether bootDeviceEvent must end up set.
struct ChangeCase {
  const char* name;
  uint32_t eventType;
  const char* interfaceName;
  const char* log;  // what the log gains, stamps left out
  bool wakesWorker;
};

// Paths match regardless of case and are logged in upper case. Of the keyboard's HID interfaces
// only MI_00 is logged. A path matching the USB pattern is handled as USB even when it also holds
// a boot pattern. Only a boot device's arrival signals the worker; its removal is logged without a
// signal.
TEST(DeviceChange, ArrivalsAndRemovals) {
  // The profile: 5A3D:00C6, compatible 5A3D:00D4.
  const ChangeCase cases[] = {
      {"the keyboard's USB device", kDbtDeviceArrival,
       "\\\\?\\usb#vid_5a3d&pid_00c6#5&1a2b#{a5dcbf10}",
       "插入USB键盘:\\\\?\\USB#VID_5A3D&PID_00C6#5&1A2B#{A5DCBF10}", false},
      {"the compatible keyboard's USB device", kDbtDeviceArrival,
       "\\\\?\\USB#VID_5A3D&PID_00D4#x",
       "插入USB键盘:\\\\?\\USB#VID_5A3D&PID_00D4#X", false},
      {"the keyboard's interface 0", kDbtDeviceArrival,
       "\\\\?\\HID#VID_5A3D&PID_00C6&MI_00#7&abc",
       "插入HID键盘:\\\\?\\HID#VID_5A3D&PID_00C6&MI_00#7&ABC", false},
      {"the keyboard's interface 1 is not logged", kDbtDeviceArrival,
       "\\\\?\\HID#VID_5A3D&PID_00C6&MI_01#7&abc", "", false},
      {"a boot device in lower case", kDbtDeviceArrival,
       "\\\\?\\hid#vid_5a3d&pid_9d40#6&1", "插入自定义设备", true},
      {"the other boot device", kDbtDeviceArrival,
       "\\\\?\\HID#VID_6E29&PID_3B17#6&1", "插入自定义设备", true},
      {"a USB path that also holds a boot pattern counts as USB only",
       kDbtDeviceArrival,
       "\\\\?\\USB#VID_5A3D&PID_00C6#\\\\?\\HID#VID_5A3D&PID_9D40",
       "插入USB键盘:\\\\?\\USB#VID_5A3D&PID_00C6#\\\\?\\HID#VID_5A3D&PID_9D40",
       false},
      {"another device", kDbtDeviceArrival, "\\\\?\\USB#VID_046D&PID_C52B#1",
       "", false},
      {"the boot device removed", kDbtDeviceRemoveComplete,
       "\\\\?\\HID#VID_6E29&PID_3B17#6&1", "拔出自定义设备", false},
      {"the keyboard removed is not logged", kDbtDeviceRemoveComplete,
       "\\\\?\\USB#VID_5A3D&PID_00C6#5&1", "", false},
      {"another event", 0x0007, "\\\\?\\HID#VID_6E29&PID_3B17#6&1", "", false},
  };
  // A fresh Scenario for each case, so the log and the event cannot carry over from the case
  // before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario s;
    ASSERT_TRUE(s.Init());
    // Clears the lines Init wrote, so only the change's own line is left.
    s.dialog.ClearLog();
    s.dialog.OnDeviceChange(c.eventType, c.interfaceName);
    const std::vector<std::string> lines = LogLines(s.dialog.LogText());
    EXPECT_EQ(lines.empty() ? "" : lines.front(), c.log);
    EXPECT_LE(lines.size(), 1u);
    if (!lines.empty()) {  // one line, stamped once at its end
      EXPECT_TRUE(std::regex_search(
          s.dialog.LogText(),
          std::regex("^[^(]*\\(\\d\\d:\\d\\d:\\d\\d\\)\r\n$")));
    }
    // Wait(0) checks the event without blocking.
    EXPECT_EQ(s.dialog.bootDeviceEvent->Wait(0), c.wakesWorker);
  }
}

// Product id 0x26 must appear as "0026" in the pattern, so the id is padded to four digits.
TEST(DeviceChange, PatternsHaveFourDigitsAtLeast) {
  ScenarioOptions options;
  options.profile.VendorId = 0x5A3D;
  options.profile.ProductId = 0x26;
  Scenario s(options);
  ASSERT_TRUE(s.Init());
  s.dialog.ClearLog();
  s.dialog.OnDeviceChange(kDbtDeviceArrival, "\\\\?\\USB#VID_5A3D&PID_0026#1");
  EXPECT_TRUE(s.dialog.LogText().starts_with("插入USB键盘:")) << s.dialog.LogText();
}

// The event goes through the modelled machine's notification path rather than a direct
// OnDeviceChange call.
TEST(DeviceChange, NotificationsOfTheMachineReachTheDialog) {
  ScenarioOptions options;
  options.keyboardMode = SimulatedKeyboard::Mode::kAbsent;
  Scenario s(options);
  ASSERT_TRUE(s.Init());
  s.dialog.ClearLog();
  s.keyboard().PlugIn(SimulatedKeyboard::Mode::kBoot);
  EXPECT_TRUE(InOrder(LogLines(s.dialog.LogText()), {"插入自定义设备"}))
      << s.dialog.LogText();
  EXPECT_TRUE(s.dialog.bootDeviceEvent->Wait(0));
}

// Timer 1 leaves waitTimedOut unchanged. Timer 0 raises it by one and disarms itself, even when
// armed for 60 seconds.
TEST(Timer, Timer0EndsTheWaitAndKillsItself) {
  Scenario s;
  ASSERT_TRUE(s.Init());
  s.dialog.OnTimer(1);
  EXPECT_EQ(s.dialog.waitTimedOut, 0u);
  s.window.SetTimer(0, 60000);
  s.dialog.OnTimer(0);
  EXPECT_EQ(s.dialog.waitTimedOut, 1u);
  EXPECT_FALSE(s.window.TimerArmed(0));
}

}  // namespace
}  // namespace ordwell
