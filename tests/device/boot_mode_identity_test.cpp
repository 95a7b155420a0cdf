/*
 * Tests the boot-mode matching rules on plain values, with no machine involved. IsBootModeDevice
 * takes HID attributes: the first identity is accepted only at version 0x0101, while the second is
 * accepted at any version from 0 to 0xFFFF. MatchesBootHardwareId ignores case and needs an HID
 * enumerator and a revision part. It does not compare the revision's value, and it rejects a
 * revision of five characters or one followed by a suffix. The description helpers trim,
 * upper-case and look for HID.
 */
#include "device/boot_mode_identity.h"

#include <gtest/gtest.h>

namespace ordwell {
namespace {

// taken is the expected result of IsBootModeDevice for these attributes.
struct AttributesCase {
  const char* name;
  HidAttributes attributes;
  bool taken;
};

class BootModeDeviceTest : public testing::TestWithParam<AttributesCase> {};

TEST_P(BootModeDeviceTest, Matches) {
  EXPECT_EQ(IsBootModeDevice(GetParam().attributes), GetParam().taken);
}

INSTANTIATE_TEST_SUITE_P(
    Identities, BootModeDeviceTest,
    testing::Values(
        AttributesCase{"FirstAtVersion0101", {0x6E29, 0x3B17, 0x0101}, true},
        AttributesCase{"FirstAtVersion0100", {0x6E29, 0x3B17, 0x0100}, false},
        AttributesCase{"FirstAtVersion0102", {0x6E29, 0x3B17, 0x0102}, false},
        AttributesCase{"SecondAtVersion0", {0x5A3D, 0x9D40, 0x0000}, true},
        AttributesCase{"SecondAtVersionFFFF", {0x5A3D, 0x9D40, 0xFFFF}, true},
        AttributesCase{"VendorsSwapped", {0x6E29, 0x9D40, 0x0101}, false},
        AttributesCase{"OtherDevice", {0x046D, 0xC31C, 0x0101}, false}),
    [](const testing::TestParamInfo<AttributesCase>& info) {
      return std::string(info.param.name);
    });

// Hardware ids are UTF-16 here, so the cases use u"" literals.
struct HardwareIdCase {
  const char* name;
  std::u16string hardwareId;
  bool matches;
};

class BootHardwareIdTest : public testing::TestWithParam<HardwareIdCase> {};

TEST_P(BootHardwareIdTest, Matches) {
  EXPECT_EQ(MatchesBootHardwareId(GetParam().hardwareId), GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(
    Ids, BootHardwareIdTest,
    testing::Values(
        HardwareIdCase{"FirstExact", u"HID\\VID_6E29&PID_3B17&REV_0101", true},
        HardwareIdCase{"SecondExact", u"HID\\VID_5A3D&PID_9D40&REV_0102", true},
        HardwareIdCase{"RevisionNotCompared", u"HID\\VID_6E29&PID_3B17&REV_0200", true},
        HardwareIdCase{"SecondAnyRevision", u"HID\\VID_5A3D&PID_9D40&REV_0101", true},
        HardwareIdCase{"LowerCase", u"hid\\vid_6e29&pid_3b17&rev_0101", true},
        HardwareIdCase{"ShortRevision", u"HID\\VID_6E29&PID_3B17&REV_01", true},
        HardwareIdCase{"InterfaceSuffix", u"HID\\VID_6E29&PID_3B17&REV_0101&MI_00", false},
        HardwareIdCase{"OneCharacterTooMany", u"HID\\VID_6E29&PID_3B17&REV_01010", false},
        HardwareIdCase{"NoRevision", u"HID\\VID_6E29&PID_3B17", false},
        HardwareIdCase{"UsbEnumerator", u"USB\\VID_6E29&PID_3B17&REV_0101", false},
        HardwareIdCase{"OtherProduct", u"HID\\VID_6E29&PID_3B18&REV_0101", false},
        HardwareIdCase{"Empty", u"", false}),
    [](const testing::TestParamInfo<HardwareIdCase>& info) {
      return std::string(info.param.name);
    });

// Normalising strips spaces, tabs and CR LF from both ends and upper-cases the text. The search
// needs "HID" written together, so "H I D" and the empty string fail. The Chinese description
// already holds "HID" in capitals and needs no normalising.
TEST(BootDescriptionTest, TrimsUpperCasesAndLooksForHid) {
  EXPECT_EQ(NormalizeDescription(u"  hid-compliant device\t\r\n"),
            u"HID-COMPLIANT DEVICE");
  EXPECT_TRUE(DescriptionNamesHid(NormalizeDescription(u"USB Hid device")));
  EXPECT_TRUE(DescriptionNamesHid(u"符合 HID 标准的设备"));
  EXPECT_FALSE(DescriptionNamesHid(NormalizeDescription(u"USB Input Device")));
  EXPECT_FALSE(DescriptionNamesHid(NormalizeDescription(u"H I D")));
  EXPECT_FALSE(DescriptionNamesHid(u""));
}

}  // namespace
}  // namespace ordwell
