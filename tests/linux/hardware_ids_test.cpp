/*
 * Checks the helpers that turn a USB function's vendor id, product id, revision and optional
 * interface number into Windows-shaped hardware ids, device interface paths and device instance
 * ids, and the parsers for sysfs attribute text and HID device names. A parameterised suite feeds
 * each IdCase through both UsbHardwareIds and HidHardwareIds, and each expects the
 * revision-qualified id first and the plain id second. The remaining tests call each helper
 * directly with fixed inputs and expected strings.
 */
#include "platform/linux/hardware_ids.h"

#include <gtest/gtest.h>

namespace ordwell {
namespace {

// One row of the parameterised suite: a printable name, the function to describe, and the two id
// lists it must produce.
struct IdCase {
  const char* name;
  // Filled in the order vendor, product, revision, interface; std::nullopt as the interface means
  // a device with no MI_ part.
  UsbFunctionId id;
  std::vector<std::string> usb;
  std::vector<std::string> hid;
};
// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const IdCase& c, std::ostream* os) { *os << c.name; }


class HardwareIdsTest : public testing::TestWithParam<IdCase> {};

TEST_P(HardwareIdsTest, ShapesFollowTheWindowsPattern) {
  EXPECT_EQ(UsbHardwareIds(GetParam().id), GetParam().usb);
  EXPECT_EQ(HidHardwareIds(GetParam().id), GetParam().hid);
}

// Worked case: {0xabcd, 0xef01, 0x0a0b, 0x1c} must give VID_ABCD, PID_EF01, REV_0A0B and MI_1C, so
// ids are four upper-case hex digits and the interface is two.
INSTANTIATE_TEST_SUITE_P(
    Shapes, HardwareIdsTest,
    testing::Values(
        IdCase{"SingleInterfaceDevice",
               {0x6E29, 0x3B17, 0x0101, std::nullopt},
               {"USB\\VID_6E29&PID_3B17&REV_0101", "USB\\VID_6E29&PID_3B17"},
               {"HID\\VID_6E29&PID_3B17&REV_0101", "HID\\VID_6E29&PID_3B17"}},
        IdCase{"InterfaceOfACompositeDevice",
               {0x5A3D, 0x00C6, 0x0100, 0},
               {"USB\\VID_5A3D&PID_00C6&REV_0100&MI_00",
                "USB\\VID_5A3D&PID_00C6&MI_00"},
               {"HID\\VID_5A3D&PID_00C6&REV_0100&MI_00",
                "HID\\VID_5A3D&PID_00C6&MI_00"}},
        IdCase{"LowerCaseAttributesComeOutUpperCase",
               {0xabcd, 0xef01, 0x0a0b, 0x1c},
               {"USB\\VID_ABCD&PID_EF01&REV_0A0B&MI_1C",
                "USB\\VID_ABCD&PID_EF01&MI_1C"},
               {"HID\\VID_ABCD&PID_EF01&REV_0A0B&MI_1C",
                "HID\\VID_ABCD&PID_EF01&MI_1C"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeviceInterfacePathTest, UsbAndHidPathsCarryTheirClassAndInstance) {
  // The revision never appears in an interface path. MI_00 appears only when an interface number
  // is given, even a zero one. The USB and HID paths differ in their class prefix and their
  // trailing interface guid.
  EXPECT_EQ(UsbDeviceInterfacePath({0x5A3D, 0x26, 0x0100, std::nullopt}, "1-1"),
            "\\\\?\\USB#VID_5A3D&PID_0026#1-1#"
            "{a5dcbf10-6530-11d2-901f-00c04fb951ed}");
  EXPECT_EQ(HidDeviceInterfacePath({0x5A3D, 0x26, 0x0100, 0}, "hidraw3"),
            "\\\\?\\HID#VID_5A3D&PID_0026&MI_00#hidraw3#"
            "{4d1e55b2-f16f-11cf-88cb-001111000030}");
  EXPECT_EQ(HidDeviceInterfacePath({0x6E29, 0x3B17, 0, std::nullopt}, "hidraw0"),
            "\\\\?\\HID#VID_6E29&PID_3B17#hidraw0#"
            "{4d1e55b2-f16f-11cf-88cb-001111000030}");
}

// DeviceInterfaceInstance accepts only the full shape that HidDeviceInterfacePath builds. It
// refuses a path without the trailing guid field, a plain /dev path, an instance holding path
// separators or dots, and an empty instance.
TEST(DeviceInterfacePathTest, InstanceIsReadBackOnlyFromOurShape) {
  const std::string path =
      HidDeviceInterfacePath({0x6E29, 0x3B17, 0, std::nullopt}, "hidraw0");
  EXPECT_EQ(DeviceInterfaceInstance(path), "hidraw0");
  EXPECT_EQ(DeviceInterfaceInstance("\\\\?\\HID#VID_6E29&PID_3B17#hidraw0"),
            std::nullopt);
  EXPECT_EQ(DeviceInterfaceInstance("/dev/hidraw0"), std::nullopt);
  EXPECT_EQ(DeviceInterfaceInstance("\\\\?\\HID#V#../../etc/passwd#{x}"),
            std::nullopt);
  EXPECT_EQ(DeviceInterfaceInstance("\\\\?\\HID#V##{x}"), std::nullopt);
}

TEST(DeviceInstanceIdTest, HardwareIdAndPortPath) {
  // An instance id is the hardware id, a backslash, then the sysfs port path unchanged.
  EXPECT_EQ(DeviceInstanceId("USB\\VID_5A3D&PID_00C6&MI_00", "1-1.2:1.0"),
            "USB\\VID_5A3D&PID_00C6&MI_00\\1-1.2:1.0");
}

TEST(SysfsAttributeTest, NumbersAsTheKernelWritesThem) {
  // A trailing newline and lower-case digits are accepted. A value past 16 bits (0x10000), non-hex
  // text and an empty string each give nullopt.
  EXPECT_EQ(ParseSysfsHex("6e29\n"), 0x6E29);
  EXPECT_EQ(ParseSysfsHex("0101"), 0x0101);
  EXPECT_EQ(ParseSysfsHex("10000\n"), std::nullopt);
  EXPECT_EQ(ParseSysfsHex("zz\n"), std::nullopt);
  EXPECT_EQ(ParseSysfsHex(""), std::nullopt);
  // Leading blanks and a trailing newline are tolerated, but trailing letters are not.
  EXPECT_EQ(ParseSysfsDecimal(" 2\n"), 2u);
  EXPECT_EQ(ParseSysfsDecimal("2x"), std::nullopt);
}

TEST(HidDeviceNameTest, BusVendorAndProductFromTheName) {
  // A name is bus:vendor:product.instance in hex. The instance suffix may be longer than four
  // digits, but the suffix must be present and the first separator must be a colon.
  const auto name = ParseHidDeviceName("0003:5A3D:9D40.000A");
  ASSERT_TRUE(name);
  EXPECT_EQ(name->bus, 3);
  EXPECT_EQ(name->vendorId, 0x5A3D);
  EXPECT_EQ(name->productId, 0x9D40);
  EXPECT_TRUE(ParseHidDeviceName("0003:5A3D:9D40.1000A"));
  EXPECT_FALSE(ParseHidDeviceName("0003:5A3D:9D40"));
  EXPECT_FALSE(ParseHidDeviceName("0003-5A3D:9D40.0001"));
  EXPECT_FALSE(ParseHidDeviceName("hidraw0"));
}

TEST(ServiceNameTest, TheHidDriverReadsAsHidUsb) {
  // Only the kernel's usbhid driver is renamed; other driver names pass through unchanged.
  EXPECT_EQ(ServiceNameFromDriver("usbhid"), "HidUsb");
  EXPECT_EQ(ServiceNameFromDriver("usb"), "usb");
}

}  // namespace
}  // namespace ordwell
