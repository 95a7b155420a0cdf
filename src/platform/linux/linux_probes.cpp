/*
 * Answers the system probes from the process and the kernel. WOW64 comes from the build's pointer
 * size and uname's machine name, and administrator rights from the effective user id.
 */
#include "platform/linux/linux_probes.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <string_view>

namespace ordwell {
namespace {

constexpr uint32_t kWindows10Version = 0x000A0000;

bool Is64BitMachine(std::string_view machine) {
  return machine == "x86_64" || machine == "aarch64" || machine == "ppc64le" ||
         machine == "s390x" || machine == "riscv64";
}

}  // namespace

std::optional<bool> LinuxProbes::Wow64Process() {
  // A 64-bit build is never the 32-bit-on-64 case, so uname is not asked.
  if constexpr (sizeof(void*) == 8) return false;
  struct utsname system;
  if (uname(&system) != 0) return std::nullopt;
  return Is64BitMachine(system.machine);
}

uint32_t LinuxProbes::KernelFileVersionMS() { return kWindows10Version; }

std::optional<bool> LinuxProbes::AdministratorMembership() {
  return geteuid() == 0;
}

bool LinuxProbes::EnableTcbPrivilege() { return false; }

}  // namespace ordwell
