#pragma once
// Facts about the system and the process. Every method answers; none throws.
#include <cstdint>
#include <optional>

namespace ordwell {

class Probes {
 public:
  virtual ~Probes() = default;
  // Whether this 32-bit process runs on a 64-bit system; nullopt when the
  // question cannot be asked (the entry point is missing).
  virtual std::optional<bool> Wow64Process() = 0;
  // Major version in the high 16 bits, minor in the low 16 bits of the
  // system kernel's file version; 0 when any step fails.
  virtual uint32_t KernelFileVersionMS() = 0;
  // Membership of the built-in Administrators group; nullopt when the check
  // itself fails.
  virtual std::optional<bool> AdministratorMembership() = 0;
  // Switches the trusted-computing-base privilege on; true only when it is
  // now enabled.
  virtual bool EnableTcbPrivilege() = 0;
};

}  // namespace ordwell
