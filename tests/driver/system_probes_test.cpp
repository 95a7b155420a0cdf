// The probes over the modelled machine's answers: every failure to ask is a
// negative answer.
#include <gtest/gtest.h>

#include "driver/system_probes.h"
#include "platform/model/model_probes.h"

namespace ordwell {
namespace {

TEST(SystemProbes, IsWow64) {
  ModelProbes probes;
  probes.SetWow64(true);
  EXPECT_TRUE(IsWow64(probes));
  probes.SetWow64(false);
  EXPECT_FALSE(IsWow64(probes));
  probes.SetWow64(std::nullopt);  // no entry point to ask
  EXPECT_FALSE(IsWow64(probes));
}

TEST(SystemProbes, IsWindows8OrLaterFromTheKernelVersion) {
  ModelProbes probes;
  probes.SetKernelVersion(ModelProbes::kWindows8);
  EXPECT_EQ(GetSystemKernelVersion(probes), 0x60002u);
  EXPECT_TRUE(IsWindows8OrLater(probes));
  probes.SetKernelVersion(ModelProbes::kWindows7);
  EXPECT_FALSE(IsWindows8OrLater(probes));
  probes.SetKernelVersion(0);  // no version resource
  EXPECT_EQ(GetSystemKernelVersion(probes), 0u);
  EXPECT_FALSE(IsWindows8OrLater(probes));
}

TEST(SystemProbes, IsUserAdministrator) {
  ModelProbes probes;
  probes.SetAdministrator(true);
  EXPECT_TRUE(IsUserAdministrator(probes));
  probes.SetAdministrator(false);
  EXPECT_FALSE(IsUserAdministrator(probes));
  probes.SetAdministrator(std::nullopt);  // the membership check failed
  EXPECT_FALSE(IsUserAdministrator(probes));
}

TEST(SystemProbes, EnableTcbPrivilege) {
  ModelProbes probes;
  EXPECT_FALSE(EnableTcbPrivilege(probes));  // an administrator without it
  probes.SetTcbPrivilege(true);
  EXPECT_TRUE(EnableTcbPrivilege(probes));
}

}  // namespace
}  // namespace ordwell
