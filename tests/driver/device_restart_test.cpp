// The stop, start and restart sweeps over the filtered devices, and what
// they do to one device, on the modelled device tree.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "driver/device_restart.h"
#include "driver_scenario.h"
#include "platform/win_errors.h"

namespace ordwell {
namespace {

using testing::ElementsAre;

// Devices with every kind of list, in tree order after the keyboard.
struct SweepScenario : DriverScenario {
  // Five extra devices with upper-filter lists. Only filtered and filteredFirst have the filter
  // name as their whole first entry, ignoring case.
  SweepScenario()
      : filtered(PlugOtherDevice({"VESKLIBUSB"})),
        filteredFirst(PlugOtherDevice({"vesklibusb", "kbdfiltr"})),
        filteredSecond(PlugOtherDevice({"kbdfiltr", "VESKLIBUSB"})),
        endingWithName(PlugOtherDevice({"XVESKLIBUSB"})),
        tooLong(PlugOtherDevice(LongList())) {}

  // Filter first, but 682 bytes: more than a property buffer holds.
  static std::vector<std::string> LongList() {
    std::vector<std::string> list{"VESKLIBUSB"};
    for (int i = 0; i < 30; ++i) list.push_back("kbdfilter" + std::to_string(i % 10));
    return list;
  }

  // Every recorded state change on the tree, in order.
  std::vector<StateChangeRecord> StateChanges() {
    return machine.tree().StateChanges();
  }

  const uint32_t filtered;
  const uint32_t filteredFirst;
  const uint32_t filteredSecond;
  const uint32_t endingWithName;
  const uint32_t tooLong;
};

struct Sweep {
  const char* name;
  // The sweep under test, called on the scenario's dialog.
  void (COrdwellDlg::*run)();
  uint32_t stateChange;
  std::vector<std::string> lines;  // of a sweep without failures
  std::string failureLine;         // before the number in apostrophes
  // The class the sweep asks for its device set: none for stop and start, and the HID class for
  // restart.
  const Guid* classGuid;
};

const Sweep kStop{"Stop", &COrdwellDlg::StopFilteredDevices, kDicsStop,
                  {"准备停止设备.. (T)"},
                  "停止设备中,打开指定的设备集合,返回出错代码：", nullptr};
const Sweep kStart{"Start", &COrdwellDlg::StartFilteredDevices, kDicsStart,
                   {"启动设备中... (T)"},
                   "启动设备中,打开指定的设备集合,返回出错代码：", nullptr};
const Sweep kRestart{"Restart", &COrdwellDlg::RestartFilteredDevices,
                     kDicsPropChange,
                     {"开始重启设备.. (T)", "重启设备完成.. (T)"},
                     "重启中,打开指定的设备集合,返回出错代码：",
                     &kGuidDevClassHidClass};

class EverySweep : public testing::TestWithParam<Sweep> {};

TEST_P(EverySweep, SelectsByTheFirstEntryOnly) {
  const Sweep& sweep = GetParam();
  SweepScenario s;
  // Starts at the keyboard class, so a sweep passing no class shows up as a change to nullptr.
  const Guid* askedClass = &kGuidDevClassKeyboard;
  std::string askedEnumerator;
  uint32_t askedFlags = 0;
  // The hook only records what the sweep asks for; returning 0 lets the set open.
  s.machine.devices().FailClassDevs(
      [&](const Guid* classGuid, const std::string& enumerator, uint32_t flags) {
        askedClass = classGuid;
        askedEnumerator = enumerator;
        askedFlags = flags;
        return 0u;
      });

  (s.dialog.*sweep.run)();

  // Only the two devices whose first entry is the filter name change state, each once, in tree
  // order. The other three are left alone.
  EXPECT_THAT(s.StateChanges(),
              ElementsAre(StateChangeRecord{s.filtered, sweep.stateChange,
                                            kDicsFlagConfigSpecific, 0},
                          StateChangeRecord{s.filteredFirst, sweep.stateChange,
                                            kDicsFlagConfigSpecific, 0}));
  EXPECT_EQ(s.LogLines(), sweep.lines);
  EXPECT_EQ(askedClass, sweep.classGuid);
  EXPECT_EQ(askedEnumerator, "USB");
  EXPECT_EQ(askedFlags, kDigcfPresent | kDigcfAllClasses);
  // The sweep closes its device set.
  EXPECT_EQ(s.machine.devices().openSets(), 0);
}

TEST_P(EverySweep, WithNothingFilteredOnlyLogs) {
  const Sweep& sweep = GetParam();
  // No device has the filter, so the sweep logs its usual lines and changes nothing.
  DriverScenario s;
  (s.dialog.*sweep.run)();
  EXPECT_THAT(s.machine.tree().StateChanges(), ElementsAre());
  EXPECT_EQ(s.LogLines(), sweep.lines);
}

TEST_P(EverySweep, EndsAfterOneLineWhenTheSetCannotBeOpened) {
  const Sweep& sweep = GetParam();
  SweepScenario s;
  // Opening the set fails with kNotEnoughMemory, which is logged as '8'. The sweep's usual lines
  // are not written and no device is touched.
  s.machine.devices().FailClassDevs(
      [](const Guid*, const std::string&, uint32_t) {
        return winerr::kNotEnoughMemory;
      });

  (s.dialog.*sweep.run)();

  EXPECT_THAT(s.LogLines(), ElementsAre(sweep.failureLine + "'8' (T)"));
  EXPECT_THAT(s.StateChanges(), ElementsAre());
}

INSTANTIATE_TEST_SUITE_P(Sweeps, EverySweep,
                         testing::Values(kStop, kStart, kRestart),
                         [](const auto& info) {
                           return std::string(info.param.name);
                         });

// Stop and start log a device's failure and go on with the next device.
struct ErrorCase {
  const char* name;
  uint32_t paramsError;
  uint32_t changeError;
  uint32_t logged;
};

class StopStartErrors
    : public testing::TestWithParam<std::tuple<Sweep, ErrorCase>> {};

// One device's install parameters and state change fail. The logged number is the state change's
// error when that fails, and the parameters' error otherwise: 5 and 31 give 31. The next filtered
// device still changes state.
TEST_P(StopStartErrors, LogTheLaterFailuresNumber) {
  const auto& [sweep, c] = GetParam();
  SweepScenario s;
  s.machine.devices().FailInstallParams(s.filtered, c.paramsError);
  s.machine.devices().FailChangeState(s.filtered, c.changeError);

  (s.dialog.*sweep.run)();

  // The failure line follows the sweep's usual line.
  std::vector<std::string> expected = sweep.lines;
  expected.push_back(sweep.failureLine + "'" + std::to_string(c.logged) + "' (T)");
  EXPECT_EQ(s.LogLines(), expected);
  EXPECT_THAT(s.StateChangesOf(s.filteredFirst), ElementsAre(sweep.stateChange));
}

INSTANTIATE_TEST_SUITE_P(
    Sweeps, StopStartErrors,
    testing::Combine(testing::Values(kStop, kStart),
                     testing::Values(ErrorCase{"ParamsFail", 5, 0, 5},
                                     ErrorCase{"BothFail", 5, 31, 31},
                                     ErrorCase{"StateChangeFails", 0, 31, 31})),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) +
             std::get<1>(info.param).name;
    });

TEST(RestartFilteredDevices, PassesOverAFailingDeviceSilently) {
  SweepScenario s;
  // Restart logs no failure line for a device whose state change fails, and still moves on to
  // filteredFirst.
  s.machine.devices().FailChangeState(s.filtered, winerr::kGenFailure);

  s.dialog.RestartFilteredDevices();

  EXPECT_EQ(s.LogLines(), kRestart.lines);
  EXPECT_THAT(s.StateChangesOf(s.filteredFirst), ElementsAre(kDicsPropChange));
}

// --- one device ---

// The set of present USB devices and the member devInst in it.
struct OpenMember {
  OpenMember(DriverScenario& s, uint32_t devInst)
      : set(s.machine.devices().GetClassDevs(nullptr, "USB",
                                             kDigcfPresent | kDigcfAllClasses)) {
    // Walks the set until the devInst matches, so member then holds that device. The set stays
    // open for the test's call.
    for (uint32_t i = 0; set->EnumDeviceInfo(i, member); ++i)
      if (member.devInst == devInst) return;
    ADD_FAILURE() << "device " << devInst << " is not in the set";
  }
  std::unique_ptr<DeviceInfoSet> set;
  DeviceInfoData member;
};

TEST(RestartDevice, AsksForAPropertyChange) {
  SweepScenario s;
  OpenMember device(s, s.filtered);
  // RestartDevice returns 0 and asks for one property change, on this device only.
  EXPECT_EQ(RestartDevice(s.machine.devices(), *device.set, device.member), 0u);
  EXPECT_THAT(s.StateChanges(),
              ElementsAre(StateChangeRecord{s.filtered, kDicsPropChange,
                                            kDicsFlagConfigSpecific, 0}));
}

TEST(RestartDevice, ReturnsTheFailedStepsNumber) {
  struct Case {
    const char* name;
    uint32_t paramsError;
    uint32_t changeError;
    uint32_t result;
  };
  // With the parameters refused the state is not changed at all, so the
  // state change's own failure never shows.
  for (const Case c : {Case{"ParamsFail", 5, 0, 5}, Case{"BothFail", 5, 31, 5},
                       Case{"StateChangeFails", 0, 31, 31}}) {
    SCOPED_TRACE(c.name);
    SweepScenario s;
    s.machine.devices().FailInstallParams(s.filtered, c.paramsError);
    s.machine.devices().FailChangeState(s.filtered, c.changeError);
    OpenMember device(s, s.filtered);
    // BothFail returns 5 here, where the stop and start sweeps log 31 for the same pair of errors.
    EXPECT_EQ(RestartDevice(s.machine.devices(), *device.set, device.member),
              c.result);
    // No change is recorded in any case, not even the one whose own state change fails.
    EXPECT_THAT(s.StateChanges(), ElementsAre());
  }
}

TEST(IsDeviceFiltered, ReadsTheFirstEntry) {
  SweepScenario s;
  struct Case {
    const char* name;
    uint32_t devInst;
    bool readable;
    bool filtered;
  };
  // The name must be the whole first entry, in any letter case; a later entry or a longer entry
  // does not count. A list too long for the buffer and a device with no list both return false and
  // leave filtered false.
  for (const Case c : {Case{"NameAlone", s.filtered, true, true},
                       Case{"NameFirstInOtherCase", s.filteredFirst, true, true},
                       Case{"NameSecond", s.filteredSecond, true, false},
                       Case{"EntryEndingWithName", s.endingWithName, true, false},
                       Case{"ListTooLong", s.tooLong, false, false},
                       Case{"NoList", s.FirstInterface(), false, false}}) {
    SCOPED_TRACE(c.name);
    OpenMember device(s, c.devInst);
    // Starts true, so each case shows the function writing false.
    bool filtered = true;
    EXPECT_EQ(IsDeviceFiltered(*device.set, device.member, filtered), c.readable);
    EXPECT_EQ(filtered, c.filtered);
  }
}

}  // namespace
}  // namespace ordwell
