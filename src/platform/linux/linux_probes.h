#pragma once
// Facts about the system and the process on Linux.
#include "platform/probes.h"

namespace ordwell {

class LinuxProbes : public Probes {
 public:
  // A 32-bit build on a 64-bit kernel.
  std::optional<bool> Wow64Process() override;
  // The port always has arrival notifications, so it answers with the
  // version of Windows 10, which the waiting rule reads as Windows 8 or later.
  uint32_t KernelFileVersionMS() override;
  // The effective user is root.
  std::optional<bool> AdministratorMembership() override;
  // There is no such privilege to enable.
  bool EnableTcbPrivilege() override;
};

}  // namespace ordwell
