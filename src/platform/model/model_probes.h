#pragma once
// Probes whose answers a test sets. Defaults: a 32-bit Windows 10, run by
// an administrator, without the TCB privilege.
#include <cstdint>
#include <mutex>
#include <optional>

#include "platform/probes.h"

namespace ordwell {

class ModelProbes : public Probes {
 public:
  static constexpr uint32_t kWindows7 = 0x00060001;
  static constexpr uint32_t kWindows8 = 0x00060002;
  static constexpr uint32_t kWindows10 = 0x000A0000;

  std::optional<bool> Wow64Process() override;
  uint32_t KernelFileVersionMS() override;
  std::optional<bool> AdministratorMembership() override;
  bool EnableTcbPrivilege() override;

  // Answers of the probes from now on (nullopt: the question cannot be asked).
  void SetWow64(std::optional<bool> wow64);
  void SetKernelVersion(uint32_t versionMS);
  void SetAdministrator(std::optional<bool> administrator);
  void SetTcbPrivilege(bool enabled);

 private:
  std::mutex mutex_;
  std::optional<bool> wow64_ = false;
  uint32_t kernelVersion_ = kWindows10;
  std::optional<bool> administrator_ = true;
  bool tcb_ = false;
};

}  // namespace ordwell
