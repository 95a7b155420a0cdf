// The boot-mode lookup on the modelled machine: which HID-class devices
// count as present and the one log line of a match.
#include <gtest/gtest.h>

#include <regex>

#include "flash_scenario.h"
#include "platform/win_errors.h"

namespace ordwell {
namespace {

// One HID-class entry of the modelled machine. The two flags make the reading of its hardware id
// or its description fail with an invalid-data error.
struct HidClassDevice {
  std::string hardwareId;
  std::string description;
  bool hardwareIdUnreadable = false;
  bool descriptionUnreadable = false;
};

// present is the expected int result of IsBootDevicePresent. loggedDescription is inserted into a
// regular expression as it stands, so it must hold no regex special characters.
struct LookupCase {
  const char* name;
  std::vector<HidClassDevice> devices;  // in enumeration order
  int present;
  std::string loggedDescription;  // of the match, as logged
};

class BootDeviceLookupTest : public testing::TestWithParam<LookupCase> {
 protected:
  // The keyboard is absent, so the only HID-class devices are the ones a case plugs in.
  BootDeviceLookupTest() : scenario_({}, SimulatedKeyboard::Mode::kAbsent) {}

  // Each device gets the HID class and enumerator, and two hardware ids: the case's id first and
  // "HID_DEVICE" second. Plug returns the instance of every spec it got, and at(0) is the one just
  // plugged. The read failures are set on that instance after plugging.
  void Plug(const HidClassDevice& device) {
    DeviceSpec spec;
    spec.setupClass = kGuidDevClassHidClass;
    spec.enumerator = "HID";
    spec.hardwareIds = {device.hardwareId, "HID_DEVICE"};
    spec.description = device.description;
    ModelMachine& machine = scenario_.machine;
    const uint32_t devInst = machine.Plug({spec}).at(0);
    if (device.hardwareIdUnreadable)
      machine.devices().FailPropertyRead(devInst, kSpdrpHardwareId, winerr::kInvalidData);
    if (device.descriptionUnreadable)
      machine.devices().FailPropertyRead(devInst, kSpdrpDeviceDesc, winerr::kInvalidData);
  }

  DeviceScenario scenario_;
};

// Devices are plugged in the case's order, which is the enumeration order the lookup walks.
TEST_P(BootDeviceLookupTest, FindsTheBootModeDevice) {
  for (const HidClassDevice& device : GetParam().devices) Plug(device);

  EXPECT_EQ(scenario_.dialog.IsBootDevicePresent(), GetParam().present);

  const std::string log = scenario_.dialog.LogText();
  // Without a match the lookup writes no log at all.
  if (GetParam().present == 0) {
    EXPECT_EQ(log, "");
    return;
  }
  // regex_match must cover the whole log, so there is exactly one line: the fixed prefix, the
  // description trimmed and upper-cased, a time in brackets, and CR LF.
  EXPECT_TRUE(std::regex_match(
      log, std::regex("自定义设备SPDRP_DEVICEDESC字符串：" + GetParam().loggedDescription +
                      R"( \(\d\d:\d\d:\d\d\)\r\n)")))
      << log;
}

const HidClassDevice kBootA{"HID\\VID_6E29&PID_3B17&REV_0101", "HID-compliant device"};

// The cases show the following rules. The revision value is not compared, but a suffix after it is
// rejected. Ids in lower case still match. A description must contain "HID" after it is
// normalised. An unreadable description makes the lookup answer 0, while an unreadable id only
// skips that device. The first match ends the search.
INSTANTIATE_TEST_SUITE_P(
    Devices, BootDeviceLookupTest,
    testing::Values(
        LookupCase{"NoHidClassDevice", {}, 0, ""},
        LookupCase{"FirstIdentity", {kBootA}, 1, "HID-COMPLIANT DEVICE"},
        LookupCase{"SecondIdentity",
                   {{"HID\\VID_5A3D&PID_9D40&REV_0102", " USB hid device "}}, 1,
                   "USB HID DEVICE"},
        LookupCase{"RevisionNotCompared",
                   {{"HID\\VID_6E29&PID_3B17&REV_0200", "HID-compliant device"}}, 1,
                   "HID-COMPLIANT DEVICE"},
        LookupCase{"SuffixAfterRevision",
                   {{"HID\\VID_6E29&PID_3B17&REV_0101&MI_00", "HID-compliant device"}}, 0,
                   ""},
        LookupCase{"LowerCaseId",
                   {{"hid\\vid_5a3d&pid_9d40&rev_0102", "HID-compliant device"}}, 1,
                   "HID-COMPLIANT DEVICE"},
        LookupCase{"DescriptionWithoutHid",
                   {{"HID\\VID_6E29&PID_3B17&REV_0101", "Vendor-defined device"}}, 0, ""},
        LookupCase{"UnreadableDescription",
                   {{"HID\\VID_6E29&PID_3B17&REV_0101", "HID-compliant device", false,
                     true}},
                   0, ""},
        LookupCase{"UnreadableIdSkipped",
                   {{"HID\\VID_6E29&PID_3B17&REV_0101", "HID first", true, false},
                    {"HID\\VID_5A3D&PID_9D40&REV_0102", "HID second"}},
                   1, "HID SECOND"},
        LookupCase{"FirstMatchEndsTheSearch",
                   {{"HID\\VID_6E29&PID_3B17&REV_0101", "HID first"},
                    {"HID\\VID_5A3D&PID_9D40&REV_0102", "HID second"}},
                   1, "HID FIRST"},
        LookupCase{"OtherDevicesPassed",
                   {{"HID\\VID_046D&PID_C077&REV_7200", "HID-compliant mouse"}, kBootA}, 1,
                   "HID-COMPLIANT DEVICE"}),
    [](const testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

// rfind with position 0 is a starts-with test on the single log line.
TEST(BootDeviceLookupMachineTest, TheSimulatedKeyboardInBootModeIsFound) {
  DeviceScenario scenario({}, SimulatedKeyboard::Mode::kBoot);
  EXPECT_EQ(scenario.dialog.IsBootDevicePresent(), 1);
  EXPECT_EQ(scenario.dialog.LogText().rfind(
                "自定义设备SPDRP_DEVICEDESC字符串：HID-COMPLIANT VENDOR-DEFINED DEVICE (", 0),
            0u);
}

// Building the device set fails for any arguments, so the lookup finds nothing and logs nothing.
TEST(BootDeviceLookupMachineTest, NothingWhenTheSetCannotBeBuilt) {
  DeviceScenario scenario({}, SimulatedKeyboard::Mode::kBoot);
  scenario.machine.devices().FailClassDevs(
      [](const Guid*, const std::string&, uint32_t) { return winerr::kInvalidParameter; });
  EXPECT_EQ(scenario.dialog.IsBootDevicePresent(), 0);
  EXPECT_EQ(scenario.dialog.LogText(), "");
}

}  // namespace
}  // namespace ordwell
