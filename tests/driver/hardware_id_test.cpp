#include "driver/hardware_id.h"

#include <gtest/gtest.h>

#include <string>

namespace ordwell {
namespace {

TEST(FormatInterfaceHardwareId, FillsThePatternInUpperCase) {
  EXPECT_EQ(FormatInterfaceHardwareId(0x5A3D, 0x00C6, 0x0100),
            u"USB\\VID_5A3D&PID_00C6&REV_0100&MI_00");
  EXPECT_EQ(FormatInterfaceHardwareId(0, 0, 0),
            u"USB\\VID_0000&PID_0000&REV_0000&MI_00");
  // Wider numbers are not cut: the pattern asks for four digits at least.
  EXPECT_EQ(FormatInterfaceHardwareId(0x15A3D, 0xC6, 0x1),
            u"USB\\VID_15A3D&PID_00C6&REV_0001&MI_00");
}

struct MatchCase {
  const char* name;
  std::u16string_view hardwareId;
  std::u16string_view service;
  bool chosen;
};

class IsKeyboardInterfaceTest : public testing::TestWithParam<MatchCase> {};

TEST_P(IsKeyboardInterfaceTest, AppliesIdentityAndInterfaceTests) {
  const std::u16string mainId = FormatInterfaceHardwareId(0x5A3D, 0xC6, 0x100);
  const std::u16string compatId = FormatInterfaceHardwareId(0x258A, 0x1, 0x200);
  EXPECT_EQ(IsKeyboardInterface(GetParam().hardwareId, GetParam().service,
                                mainId, compatId),
            GetParam().chosen);
}

INSTANTIATE_TEST_SUITE_P(
    Members, IsKeyboardInterfaceTest,
    testing::Values(
        MatchCase{"MainIdsOnFirstInterface",
                  u"USB\\VID_5A3D&PID_00C6&REV_0100&MI_00", u"HidUsb", true},
        MatchCase{"LowerCaseId", u"usb\\vid_5a3d&pid_00c6&rev_0100&mi_00",
                  u"kbdhid", true},
        MatchCase{"OtherRevisionStillMatches",
                  u"USB\\VID_5A3D&PID_00C6&REV_0999&MI_00", u"", true},
        MatchCase{"CompatibleIds", u"USB\\VID_258A&PID_0001&REV_0200&MI_00",
                  u"", true},
        MatchCase{"CompatibleVendorWithMainProduct",
                  u"USB\\VID_258A&PID_00C6&REV_0100&MI_00", u"HidUsb", false},
        MatchCase{"OtherProduct", u"USB\\VID_5A3D&PID_00C7&REV_0100&MI_00",
                  u"HidUsb", false},
        MatchCase{"SecondInterfaceWithoutHidUsb",
                  u"USB\\VID_5A3D&PID_00C6&REV_0100&MI_01", u"kbdhid", false},
        MatchCase{"SecondInterfaceDrivenByHidUsb",
                  u"USB\\VID_5A3D&PID_00C6&REV_0100&MI_01", u"HidUsb", true},
        MatchCase{"ServiceContainingHidUsb",
                  u"USB\\VID_5A3D&PID_00C6&REV_0100&MI_01", u"xhidusbx", true},
        MatchCase{"SingleInterfaceWithoutHidUsb",
                  u"USB\\VID_5A3D&PID_00C6&REV_0100", u"usbccgp", false},
        MatchCase{"SingleInterfaceDrivenByHidUsb",
                  u"USB\\VID_5A3D&PID_00C6&REV_0100", u"HIDUSB", true},
        MatchCase{"InterfaceZeroWithTrailingText",
                  u"USB\\VID_5A3D&PID_00C6&REV_0100&MI_00X", u"", false},
        MatchCase{"IdShorterThanThePrefix", u"USB\\VID_5A3D&PID_00C6&RE",
                  u"HidUsb", false},
        MatchCase{"EmptyId", u"", u"HidUsb", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NamesHidClassDriver, FindsHidUsbInAnyCase) {
  EXPECT_TRUE(NamesHidClassDriver(u"HidUsb"));
  EXPECT_TRUE(NamesHidClassDriver(u"hidusb"));
  EXPECT_TRUE(NamesHidClassDriver(u"myHIDUSB2"));
  EXPECT_FALSE(NamesHidClassDriver(u"HidUs"));
  EXPECT_FALSE(NamesHidClassDriver(u""));
}

}  // namespace
}  // namespace ordwell
