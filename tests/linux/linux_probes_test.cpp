#include "platform/linux/linux_probes.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace ordwell {
namespace {

TEST(LinuxProbesTest, AnswersAsTheLinuxMappingSays) {
  LinuxProbes probes;
  EXPECT_EQ(probes.AdministratorMembership(), geteuid() == 0);
  // read by the waiting rule as Windows 8 or later: arrivals are always seen
  EXPECT_EQ(probes.KernelFileVersionMS(), 0x000A0000u);
  EXPECT_FALSE(probes.EnableTcbPrivilege());
  if (sizeof(void*) == 8) {
    EXPECT_EQ(probes.Wow64Process(), false);
  }
}

}  // namespace
}  // namespace ordwell
