/*
 * Tests ModelServiceControl, an in-memory service control manager. A manager handle from
 * OpenManager opens or creates services and returns owning handles. The model counts handles that
 * are still open and records each call by name, including the closes done when handles are
 * destroyed. Services are found by name without regard to case. Failures can be set per step with
 * a chosen error code, which is then left in LastError, and passing 0 clears the failure.
 */
#include "platform/model/model_service_control.h"

#include <gtest/gtest.h>

#include "platform/win_errors.h"

namespace ordwell {
namespace {

// Used both for creating the service and as the target of ChangeConfig, so its imagePath and
// displayName are what the tests expect to find stored.
const ServiceConfig kConfig{kServiceKernelDriver, kServiceDemandStart, kServiceErrorNormal,
                            "System32\\drivers\\VESKLIBUSB.sys", "VESKLIBUSB"};

TEST(ModelServiceControl, OpeningAMissingServiceFailsWithDoesNotExistThenCreateMakesIt) {
  ModelServiceControl services;
  {
    auto manager = services.OpenManager(kScManagerAllAccess);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->OpenService("VESKLIBUSB", kServiceAllAccess), nullptr);
    EXPECT_EQ(services.LastError(), winerr::kServiceDoesNotExist);
    auto service = manager->CreateService("VESKLIBUSB", kServiceAllAccess, kConfig);
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(services.openHandles(), 2);
  }
  EXPECT_EQ(services.openHandles(), 0);
  // A lowercase lookup finds the service created in upper case.
  const std::optional<ServiceRecord> record = services.Find("vesklibusb");
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->config.imagePath, "System32\\drivers\\VESKLIBUSB.sys");
  EXPECT_EQ(record->config.displayName, "VESKLIBUSB");
  EXPECT_EQ(services.Calls(),
            (std::vector<std::string>{"OpenSCManager", "OpenService VESKLIBUSB",
                                      "CreateService VESKLIBUSB",
                                      "CloseServiceHandle VESKLIBUSB",
                                      "CloseServiceHandle SCManager"}));
}

TEST(ModelServiceControl, ChangingTheConfigRewritesWhatIsPassedAndKeepsTheRest) {
  ModelServiceControl services;
  // Seeds a record whose start type, error control, image path and display name all differ from
  // kConfig, with the load order group "Base". This way each field ChangeConfig rewrites is
  // visible afterwards.
  services.AddService({"VESKLIBUSB",
                       {kServiceKernelDriver, 2, 0, "SysWOW64\\drivers\\VESKLIBUSB.sys", "old"},
                       "Base"});
  auto manager = services.OpenManager(kScManagerAllAccess);
  auto service = manager->OpenService("VESKLIBUSB", kServiceAllAccess);
  ASSERT_NE(service, nullptr);
  ASSERT_TRUE(service->ChangeConfig(kConfig));
  const ServiceRecord record = *services.Find("VESKLIBUSB");
  EXPECT_EQ(record.config.startType, kServiceDemandStart);
  EXPECT_EQ(record.config.errorControl, kServiceErrorNormal);
  EXPECT_EQ(record.config.imagePath, "System32\\drivers\\VESKLIBUSB.sys");
  EXPECT_EQ(record.config.displayName, "VESKLIBUSB");
  // ChangeConfig does not touch the load order group.
  EXPECT_EQ(record.loadOrderGroup, "Base");
}

TEST(ModelServiceControl, CreatingAnExistingServiceFails) {
  ModelServiceControl services;
  services.AddService({"VESKLIBUSB", kConfig, ""});
  auto manager = services.OpenManager(kScManagerAllAccess);
  EXPECT_EQ(manager->CreateService("VESKLIBUSB", kServiceAllAccess, kConfig), nullptr);
  EXPECT_EQ(services.LastError(), winerr::kServiceExists);
}

TEST(ModelServiceControl, EachStepFailsWithTheChosenError) {
  ModelServiceControl services;
  services.FailOpenManager(winerr::kAccessDenied);
  EXPECT_EQ(services.OpenManager(kScManagerAllAccess), nullptr);
  EXPECT_EQ(services.LastError(), winerr::kAccessDenied);
  // 0 clears the injected failure, so the next OpenManager succeeds.
  services.FailOpenManager(0);

  auto manager = services.OpenManager(kScManagerAllAccess);
  services.FailCreateService(1078);
  EXPECT_EQ(manager->CreateService("VESKLIBUSB", kServiceAllAccess, kConfig), nullptr);
  EXPECT_EQ(services.LastError(), 1078u);
  // A failed create leaves no record behind.
  EXPECT_FALSE(services.Find("VESKLIBUSB").has_value());

  services.AddService({"VESKLIBUSB", kConfig, ""});
  services.FailOpenService(winerr::kAccessDenied);
  EXPECT_EQ(manager->OpenService("VESKLIBUSB", kServiceAllAccess), nullptr);
  EXPECT_EQ(services.LastError(), winerr::kAccessDenied);
  services.FailOpenService(0);

  services.FailChangeConfig(1057);
  auto service = manager->OpenService("VESKLIBUSB", kServiceAllAccess);
  ServiceConfig other = kConfig;
  other.imagePath = "elsewhere";
  EXPECT_FALSE(service->ChangeConfig(other));
  EXPECT_EQ(services.LastError(), 1057u);
  // A failed ChangeConfig leaves the stored imagePath as it was, not the "elsewhere" that was
  // passed.
  EXPECT_EQ(services.Find("VESKLIBUSB")->config.imagePath, kConfig.imagePath);
}

}  // namespace
}  // namespace ordwell
