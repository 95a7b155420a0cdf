// AddService and ReportAddServiceError on the modelled service table.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "driver_scenario.h"
#include "platform/win_errors.h"

namespace ordwell {
namespace {

using testing::ElementsAre;

// The image path handed to AddService; every test expects it stored as the service's image path.
constexpr char kImage32[] = "System32\\drivers\\VESKLIBUSB.sys";

TEST(AddService, CreatesTheServiceWhenAbsent) {
  DriverScenario s;

  // Zero is the success result.
  EXPECT_EQ(s.dialog.AddService(kImage32), 0u);

  const auto service = s.machine.services().Find("VESKLIBUSB");
  ASSERT_TRUE(service.has_value());
  EXPECT_EQ(service->name, "VESKLIBUSB");
  EXPECT_EQ(service->config.serviceType, kServiceKernelDriver);
  EXPECT_EQ(service->config.startType, kServiceDemandStart);
  EXPECT_EQ(service->config.errorControl, kServiceErrorNormal);
  EXPECT_EQ(service->config.imagePath, kImage32);
  EXPECT_EQ(service->config.displayName, "VESKLIBUSB");
  // The recorded calls show the lookup coming before creation and the handles closed in reverse
  // order of opening.
  EXPECT_THAT(s.machine.services().Calls(),
              ElementsAre("OpenSCManager", "OpenService VESKLIBUSB",
                          "CreateService VESKLIBUSB",
                          "CloseServiceHandle VESKLIBUSB",
                          "CloseServiceHandle SCManager"));
  // Every handle AddService opened must be closed again.
  EXPECT_EQ(s.machine.services().openHandles(), 0);
  EXPECT_EQ(s.dialog.serviceErrorCode, 0u);
  EXPECT_EQ(s.dialog.LogText(), "");
}

TEST(AddService, ReconfiguresAServiceLeftByAnEarlierRun) {
  DriverScenario s;
  ServiceRecord earlier{"VESKLIBUSB", {}, "Extended Base"};
  earlier.config.startType = 2;
  earlier.config.imagePath = "SysWOW64\\drivers\\VESKLIBUSB.sys";
  earlier.config.displayName = "Something else";
  // Seeds the modelled table with a service under the same name, so AddService takes the
  // reconfiguration path.
  s.machine.services().AddService(earlier);

  EXPECT_EQ(s.dialog.AddService(kImage32), 0u);

  const auto service = s.machine.services().Find("VESKLIBUSB");
  EXPECT_EQ(service->config.imagePath, kImage32);
  EXPECT_EQ(service->config.displayName, "VESKLIBUSB");
  // The earlier start type is overwritten with demand start, as are the image path and display
  // name.
  EXPECT_EQ(service->config.startType, kServiceDemandStart);
  EXPECT_EQ(service->loadOrderGroup, "Extended Base");  // never passed
  EXPECT_THAT(s.machine.services().Calls(),
              ElementsAre("OpenSCManager", "OpenService VESKLIBUSB",
                          "ChangeServiceConfig VESKLIBUSB",
                          "CloseServiceHandle VESKLIBUSB",
                          "CloseServiceHandle SCManager"));
  EXPECT_EQ(s.dialog.LogText(), "");
}

// One failing step: setup makes the model fail, result is AddService's return, serviceErrorCode is
// the step recorded on the dialog (1 manager, 2 reconfiguration, 3 creation, 0 none), and logLine
// is the single expected log line.
struct FailureCase {
  const char* name;
  std::function<void(ModelServiceControl&)> setup;
  uint32_t result;
  uint32_t serviceErrorCode;
  const char* logLine;  // "" when nothing is logged
};

class AddServiceFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(AddServiceFailure, ReturnsTheNumberWithCodeAndLine) {
  const FailureCase& c = GetParam();
  DriverScenario s;
  // The failure is armed before AddService runs, so the chosen call fails on its first use.
  c.setup(s.machine.services());

  // The return is the error code of the failed call, e.g. 5 when opening the manager is refused
  // with access denied.
  EXPECT_EQ(s.dialog.AddService(kImage32), c.result);

  EXPECT_EQ(s.dialog.serviceErrorCode, c.serviceErrorCode);
  const std::vector<std::string> lines = s.LogLines();
  if (*c.logLine == '\0') {
    EXPECT_THAT(lines, ElementsAre());
  } else {
    EXPECT_THAT(lines, ElementsAre(c.logLine));
  }
  // Handles must be closed on the failure paths as well.
  EXPECT_EQ(s.machine.services().openHandles(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, AddServiceFailure,
    testing::Values(
        FailureCase{"ManagerRefused",
                    [](ModelServiceControl& sc) {
                      sc.FailOpenManager(winerr::kAccessDenied);
                    },
                    5, 1, "打开服务控制管理失败,返回出错代码: '5' (T)"},
        FailureCase{"ReconfigurationFails",
                    [](ModelServiceControl& sc) {
                      // The service must exist so that the reconfiguration path is taken and its
                      // failure injected.
                      sc.AddService({"VESKLIBUSB", {}, ""});
                      sc.FailChangeConfig(winerr::kInvalidParameter);
                    },
                    87, 2, "修改服务出错,返回出错代码：'87' (T)"},
        FailureCase{"CreationFails",
                    [](ModelServiceControl& sc) { sc.FailCreateService(1078); },
                    1078, 3, "创建服务名失败：,返回出错代码：'1078' (T)"},
        // Not the absence of the service: returned, neither code nor line,
        // and nothing is created.
        FailureCase{"OpenFailsOtherwise",
                    [](ModelServiceControl& sc) {
                      // Opening fails with something other than absence, so AddService gives up
                      // with the error and records no step.
                      sc.FailOpenService(winerr::kAccessDenied);
                    },
                    5, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A failed open that is not absence must not fall through to CreateService.
TEST(AddService, OpenFailingOtherwiseCreatesNothing) {
  DriverScenario s;
  s.machine.services().FailOpenService(winerr::kAccessDenied);
  s.dialog.AddService(kImage32);
  EXPECT_FALSE(s.machine.services().Find("VESKLIBUSB").has_value());
}

// Each step code picks its own message text, the second argument appears inside the quotes, and
// any other code, 0 or 4 here, gets the default text.
TEST(ReportAddServiceError, ShowsTheTextOfEachCode) {
  struct Case {
    uint32_t code;
    const char* text;
  };
  for (const Case c : {
           Case{1, "AddService: opening service control manager failed: '5'\n "
                   "(Error code As:1)"},
           Case{2, "AddService: changing config of service failed: '5'\n "
                   "(Error code As:2)"},
           Case{3, "AddService: creating service failed: '5'\n (Error code As:3)"},
           Case{0, "AddService: Add service failed !\n (Error code As: default)"},
           Case{4, "AddService: Add service failed !\n (Error code As: default)"},
       }) {
    SCOPED_TRACE(c.code);
    DriverScenario s;
    // Every code gives exactly one message box, shown with the error icon.
    s.dialog.ReportAddServiceError(c.code, "5");
    ASSERT_EQ(s.window.MessageBoxes().size(), 1u);
    EXPECT_EQ(s.window.MessageBoxes()[0].text, c.text);
    EXPECT_EQ(s.window.MessageBoxes()[0].style, kMbIconError);
  }
}

}  // namespace
}  // namespace ordwell
