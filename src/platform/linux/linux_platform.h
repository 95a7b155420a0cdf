#pragma once
// The real Linux platform: every implementation of the seam, owned by one
// object. The state folder stands for the Windows folder: it holds the
// service table, the device property store and the driver folders the
// installer writes into.
#include <memory>
#include <string>

#include "platform/platform.h"

namespace ordwell {

struct LinuxPlatformOptions {
  std::string stateFolder = "/var/lib/ordwell";
  // The libusb 0.1 library; empty for the file beside the executable where
  // the payload step writes it.
  std::string usbLibraryPath;
};

class LinuxPlatform {
 public:
  virtual ~LinuxPlatform() = default;
  virtual Platform& platform() = 0;
};

// Creates the state folder (mode 0700) and its driver folders when missing;
// a folder that cannot be made shows later as the failing step's error.
std::unique_ptr<LinuxPlatform> MakeLinuxPlatform(
    const LinuxPlatformOptions& options = {});

}  // namespace ordwell
