/*
 * Tests LinuxServiceControl, which keeps one text record per service under services/ in the state
 * folder it is given. The cases cover creating a record, opening it by name in any case, changing
 * its config by replacing the file whole, refusing a duplicate, refusing a name that is a path,
 * and refusing the manager to a user who cannot write the table.
 */
#include "platform/linux/linux_service_control.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/win_errors.h"
#include "temp_folder.h"

namespace ordwell {
namespace {

class LinuxServiceControlTest : public testing::Test {
 protected:
  ServiceConfig Config(const std::string& imagePath) {
    ServiceConfig config;
    config.imagePath = imagePath;
    config.displayName = "VESKLIBUSB";
    return config;
  }
  // Reads the record under the service's name in its original case; 423 opens the same record by
  // the lower-case name.
  std::string Record() { return ReadText(state_ / "services/VESKLIBUSB"); }

  TempFolder state_;
  LinuxServiceControl services_{state_.path()};
};

TEST_F(LinuxServiceControlTest, CreatesOpensAndReconfiguresARecord) {
  auto manager = services_.OpenManager(kScManagerAllAccess);
  ASSERT_TRUE(manager);
  EXPECT_EQ(manager->OpenService("VESKLIBUSB", kServiceAllAccess), nullptr);
  EXPECT_EQ(services_.LastError(), winerr::kServiceDoesNotExist);

  ASSERT_TRUE(manager->CreateService(
      "VESKLIBUSB", kServiceAllAccess,
      Config("SysWOW64\\drivers\\VESKLIBUSB.sys")));
  // The record is key=value lines in a fixed order; Type, Start and ErrorControl come out as 1, 3
  // and 1 for the config built here.
  EXPECT_EQ(Record(),
            "Name=VESKLIBUSB\nDisplayName=VESKLIBUSB\nType=1\nStart=3\n"
            "ErrorControl=1\nImagePath=SysWOW64\\drivers\\VESKLIBUSB.sys\n");

  auto service = manager->OpenService("vesklibusb", kServiceAllAccess);
  ASSERT_TRUE(service);
  ASSERT_TRUE(service->ChangeConfig(Config("System32\\drivers\\VESKLIBUSB.sys")));
  EXPECT_NE(Record().find("ImagePath=System32\\drivers\\VESKLIBUSB.sys\n"),
            std::string::npos);
  // replaced whole: no temporary file is left beside the record
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(state_ / "services"),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(LinuxServiceControlTest, CreatingAnExistingServiceFails) {
  auto manager = services_.OpenManager(kScManagerAllAccess);
  ASSERT_TRUE(manager->CreateService("VESKLIBUSB", kServiceAllAccess, Config("a")));
  EXPECT_EQ(manager->CreateService("VESKLIBUSB", kServiceAllAccess, Config("b")),
            nullptr);
  EXPECT_EQ(services_.LastError(), winerr::kServiceExists);
  // A refused create leaves the first record as it was, with ImagePath=a.
  EXPECT_NE(Record().find("ImagePath=a\n"), std::string::npos);
}

TEST_F(LinuxServiceControlTest, ANameThatIsAPathIsRefused) {
  auto manager = services_.OpenManager(kScManagerAllAccess);
  // A name containing "../" would put the record at state_/escape, one level above services/; it
  // is refused with kInvalidParameter before any file is written.
  EXPECT_EQ(manager->CreateService("../escape", kServiceAllAccess, Config("a")),
            nullptr);
  EXPECT_EQ(services_.LastError(), winerr::kInvalidParameter);
  EXPECT_FALSE(std::filesystem::exists(state_ / "escape"));
}

TEST_F(LinuxServiceControlTest, OnlyAUserWhoMayWriteTheTableOpensTheManager) {
  // Only root can switch to user 65534. LastError is taken while still the other user, and the
  // effective user goes back to root before any expectation is checked.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  ASSERT_EQ(seteuid(65534), 0);
  auto manager = services_.OpenManager(kScManagerAllAccess);
  const uint32_t error = services_.LastError();
  ASSERT_EQ(seteuid(0), 0);
  EXPECT_EQ(manager, nullptr);
  EXPECT_EQ(error, winerr::kAccessDenied);
}

}  // namespace
}  // namespace ordwell
