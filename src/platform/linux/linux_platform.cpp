/*
 * Builds the Linux platform. It makes the state folder tree first, then one object that owns each
 * implementation and a Platform that refers to all of them. The file store, device installer and
 * service table are each given the same state folder. The USB library path falls back to the file
 * beside the executable when the option is empty.
 */
#include "platform/linux/linux_platform.h"

#include <sys/stat.h>

#include <filesystem>

#include "platform/embedded_payload.h"
#include "platform/linux/linux_clock.h"
#include "platform/linux/linux_device_install.h"
#include "platform/linux/linux_device_notifications.h"
#include "platform/linux/linux_files.h"
#include "platform/linux/linux_hid_devices.h"
#include "platform/linux/linux_probes.h"
#include "platform/linux/linux_service_control.h"
#include "platform/linux/linux_usb_lib.h"
#include "platform/resource_table.h"

namespace ordwell {
namespace {

constexpr mode_t kStateFolderMode = 0700;
constexpr mode_t kDriverFolderMode = 0755;
// Where the installer writes the driver, by the system's word size.
constexpr const char* kDriverFolders[] = {"System32", "System32/drivers",
                                          "SysWOW64", "SysWOW64/drivers"};

// Finds the running executable through /proc/self/exe and names the library file in its folder. A
// link that cannot be read is ignored: the empty path then gives just the bare file name.
std::string LibraryBesideExecutable() {
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return (executable.parent_path() / LinuxUsbLib::kLibraryFileName).string();
}

// Makes the parents of the state folder, then the folder itself with 0700, then the four driver
// folders inside it. Every failure is ignored, EEXIST included, so an existing tree and its modes
// are left as they are.
void MakeStateFolders(const std::string& stateFolder) {
  std::error_code error;
  std::filesystem::create_directories(
      std::filesystem::path(stateFolder).parent_path(), error);
  mkdir(stateFolder.c_str(), kStateFolderMode);
  for (const char* folder : kDriverFolders)
    mkdir((stateFolder + "/" + folder).c_str(), kDriverFolderMode);
}

class LinuxPlatformImpl : public LinuxPlatform {
 public:
  // Members are built in declaration order, so options are handed out before platform_ is made
  // from them.
  explicit LinuxPlatformImpl(const LinuxPlatformOptions& options)
      : resources_(EmbeddedPayload(), ProcessResourceLanguage()),
        files_(options.stateFolder),
        devices_(options.stateFolder),
        services_(options.stateFolder),
        usb_(options.usbLibraryPath.empty() ? LibraryBesideExecutable()
                                            : options.usbLibraryPath) {}

  Platform& platform() override { return platform_; }

 private:
  ResourceTable resources_;
  LinuxFiles files_;
  LinuxDeviceInstall devices_;
  LinuxServiceControl services_;
  LinuxHidDevices hid_;
  LinuxUsbLib usb_;
  LinuxDeviceNotifications notifications_;
  LinuxProbes probes_;
  LinuxClock clock_;
  // Declared after every member it refers to, so they are all built before it and outlive it.
  Platform platform_{resources_, files_,         devices_, services_, hid_,
                     usb_,       notifications_, probes_,  clock_};
};

}  // namespace

std::unique_ptr<LinuxPlatform> MakeLinuxPlatform(
    const LinuxPlatformOptions& options) {
  MakeStateFolders(options.stateFolder);
  return std::make_unique<LinuxPlatformImpl>(options);
}

}  // namespace ordwell
