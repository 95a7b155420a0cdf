/*
 * Answers each probe with the field its setter last stored, with every read and write under one
 * mutex; no probe has effects of its own, so EnableTcbPrivilege only reports what SetTcbPrivilege
 * left.
 */
#include "platform/model/model_probes.h"

namespace ordwell {

std::optional<bool> ModelProbes::Wow64Process() {
  std::lock_guard lock(mutex_);
  return wow64_;
}

uint32_t ModelProbes::KernelFileVersionMS() {
  std::lock_guard lock(mutex_);
  return kernelVersion_;
}

std::optional<bool> ModelProbes::AdministratorMembership() {
  std::lock_guard lock(mutex_);
  return administrator_;
}

bool ModelProbes::EnableTcbPrivilege() {
  std::lock_guard lock(mutex_);
  return tcb_;
}

void ModelProbes::SetWow64(std::optional<bool> wow64) {
  std::lock_guard lock(mutex_);
  wow64_ = wow64;
}

void ModelProbes::SetKernelVersion(uint32_t versionMS) {
  std::lock_guard lock(mutex_);
  kernelVersion_ = versionMS;
}

void ModelProbes::SetAdministrator(std::optional<bool> administrator) {
  std::lock_guard lock(mutex_);
  administrator_ = administrator;
}

void ModelProbes::SetTcbPrivilege(bool enabled) {
  std::lock_guard lock(mutex_);
  tcb_ = enabled;
}

}  // namespace ordwell
