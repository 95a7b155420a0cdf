/*
 * Pins the Windows 8 decision on a kernel version number whose high hex digit is the major and
 * whose low hex digit is the minor version.
 */
#include <gtest/gtest.h>

#include <string>

#include "driver/system_probes.h"

namespace ordwell {
namespace {

struct RuleCase {
  const char* name;
  uint32_t kernelVersion;
  bool windows8OrLater;
};

class Windows8RuleTest : public testing::TestWithParam<RuleCase> {};

// The overload takes the raw version number, so no probes are involved.
TEST_P(Windows8RuleTest, ReadsTheFirstAndLastHexDigit) {
  EXPECT_EQ(IsWindows8OrLater(GetParam().kernelVersion),
            GetParam().windows8OrLater);
}

// The cases fix the decision on the leading and trailing hex digit only: 0x60012 behaves like
// 0x60002 and 0x60010 like 0x60000, while 0 gives false.
INSTANTIATE_TEST_SUITE_P(
    Versions, Windows8RuleTest,
    testing::Values(RuleCase{"WindowsXp_5_1", 0x50001, false},
                    RuleCase{"Vista_6_0", 0x60000, false},
                    RuleCase{"Windows7_6_1", 0x60001, false},
                    RuleCase{"Windows8_6_2", 0x60002, true},
                    RuleCase{"Windows81_6_3", 0x60003, true},
                    RuleCase{"Windows10_10_0", 0xA0000, true},
                    RuleCase{"Unreadable_0", 0, false},
                    // The digits between the first and the last do not count.
                    RuleCase{"Major6Minor0x12", 0x60012, true},
                    RuleCase{"Major7Minor1", 0x70001, false},
                    RuleCase{"Major11Minor0", 0xB0000, false},
                    RuleCase{"Major6Minor0x10", 0x60010, false},
                    RuleCase{"Major15Minor15", 0xF000F, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ordwell
