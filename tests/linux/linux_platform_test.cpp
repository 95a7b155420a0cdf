/*
 * Builds the whole Linux platform over a state folder nested inside a temporary folder. The test
 * checks that the state folder and its driver folders are created, with owner-only permissions,
 * and that the state folder serves as the Windows directory. It then calls each part of the
 * platform once to check that it answers as the Linux implementation does. The USB library path
 * points at a file that does not exist, so usb.Init must fail with kFileNotFound.
 */
#include "platform/linux/linux_platform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/win_errors.h"
#include "temp_folder.h"

namespace ordwell {
namespace {

namespace fs = std::filesystem;

TEST(LinuxPlatformTest, MakesAPrivateStateFolderWithTheDriverFolders) {
  TempFolder folder;
  const std::string state = folder / "var/lib/ordwell";
  auto machine = MakeLinuxPlatform({.stateFolder = state,
                                  .usbLibraryPath = folder / "libusb0.so"});
  Platform& platform = machine->platform();

  struct stat entry;
  ASSERT_EQ(stat(state.c_str(), &entry), 0);
  // The 0777 mask keeps only the permission bits; 0700 lets only the owner read, write or enter
  // the folder. stat succeeding also shows that the missing parent folders var/lib were created.
  EXPECT_EQ(entry.st_mode & 0777, 0700u);
  EXPECT_TRUE(fs::is_directory(state + "/System32/drivers"));
  EXPECT_TRUE(fs::is_directory(state + "/SysWOW64/drivers"));
  std::string windows;
  ASSERT_TRUE(platform.files.WindowsDirectory(windows));
  EXPECT_EQ(windows, state);

  // every part is the real one
  EXPECT_TRUE(platform.resources.Find("ini", 163));
  EXPECT_TRUE(platform.services.OpenManager(kScManagerAllAccess));
  EXPECT_EQ(platform.hid.GetHidGuid(), kGuidDevInterfaceHid);
  EXPECT_EQ(platform.probes.KernelFileVersionMS(), 0x000A0000u);
  EXPECT_TRUE(platform.devices.ReenumerateDeviceTree());
  platform.usb.Init();  // the library file is not there
  EXPECT_EQ(platform.usb.LastError(), winerr::kFileNotFound);
}

}  // namespace
}  // namespace ordwell
