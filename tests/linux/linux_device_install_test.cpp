/*
 * Drives LinuxDeviceInstall, a SetupAPI-style device enumerator, over a fake sysfs tree holding a
 * root hub, a two-interface keyboard and a single-interface boot device. Each test asks
 * GetClassDevs for a set by class guid, enumerator and flags, walks its members with
 * EnumDeviceInfo, and reads properties as UTF-16LE multi-strings that are converted back to UTF-8
 * entries. State changes go through SetClassInstallParams and then ChangeState, and their effect
 * is read back from the drivers' bind, unbind and drivers_probe files. Upper filters and recorded
 * drivers live in the state folder passed to the constructor, so a set made later sees them.
 */
#include "platform/linux/linux_device_install.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "fake_devices.h"
#include "platform/linux/linux_service_control.h"
#include "platform/utf16le.h"
#include "platform/win_errors.h"
#include "temp_folder.h"
#include "testbed.h"

namespace ordwell {
namespace {

namespace fs = std::filesystem;

class LinuxDeviceInstallTest : public testing::Test {
 protected:
  void SetUp() override {
    // The three fake devices are passed as one newline-separated description.
    ASSERT_TRUE(testbed_.Add(std::string(fake::kRootHub) + "\n" +
                             fake::kKeyboard + "\n" + fake::kBootDevice));
    // the drivers' bind and unbind files, which the kernel would offer
    for (const char* driver : {"usb/drivers/usbhid", "usb/drivers/hub",
                               "hid/drivers/hid-generic"}) {
      // Empty bind and unbind files are created for each driver, so a test can read back exactly
      // what the installer wrote to them.
      const fs::path folder = fs::path(testbed_.SysDir()) / "bus" / driver;
      fs::create_directories(folder);
      WriteText(folder / "bind", "");
      WriteText(folder / "unbind", "");
    }
    WriteText(testbed_.SysDir() + "/bus/usb/drivers_probe", "");
  }

  // Property of member index of a set, as UTF-8 entries.
  std::vector<std::string> Read(DeviceInfoSet& set, uint32_t index,
                                uint32_t property) {
    DeviceInfoData data;
    EXPECT_TRUE(set.EnumDeviceInfo(index, data));
    // 520 bytes is ample for every property these tests read. A failed read returns an empty list,
    // so callers can compare with {} and then check LastError.
    uint8_t buffer[520] = {};
    uint32_t size = 0;
    if (!set.GetDeviceRegistryProperty(data, property, buffer, sizeof buffer,
                                       &size))
      return {};
    return MultiStringEntries({buffer, size});
  }

  // Returns what was written to a file under sys/bus, such as a driver's bind file.
  std::string Driven(const std::string& file) {
    return ReadText(testbed_.SysDir() + "/bus/" + file);
  }

  // Follows the Windows order: the state-change parameters with config-specific scope come first,
  // then ChangeState. Calling ChangeState without the parameters fails, as
  // ChangeStateNeedsItsParameters shows.
  void ChangeState(DeviceInfoSet& set, uint32_t index, uint32_t change) {
    DeviceInfoData data;
    ASSERT_TRUE(set.EnumDeviceInfo(index, data));
    PropChangeParams params;
    params.stateChange = change;
    params.scope = kDicsFlagConfigSpecific;
    ASSERT_TRUE(set.SetClassInstallParams(data, params));
    ASSERT_TRUE(set.ChangeState(data));
  }

  Testbed testbed_;
  TempFolder state_;
  // Declared after state_ so the folder exists when the installer is built from its path, since
  // members are initialised in declaration order.
  LinuxDeviceInstall devices_{state_.path()};
};

// Each device is followed by its own interfaces: the composite keyboard at 1, then MI_00 and
// MI_01. The single-interface boot device appears once, without MI. kDigcfAllClasses makes the
// keyboard class guid no filter.
TEST_F(LinuxDeviceInstallTest, UsbSetListsDevicesAndCompositeInterfacesInOrder) {
  auto set = devices_.GetClassDevs(&kGuidDevClassKeyboard, "USB",
                                   kDigcfPresent | kDigcfAllClasses);
  ASSERT_TRUE(set);
  const std::vector<std::vector<std::string>> expected = {
      {"USB\\VID_1D6B&PID_0002&REV_0610", "USB\\VID_1D6B&PID_0002"},
      {"USB\\VID_5A3D&PID_00C6&REV_0100", "USB\\VID_5A3D&PID_00C6"},
      {"USB\\VID_5A3D&PID_00C6&REV_0100&MI_00", "USB\\VID_5A3D&PID_00C6&MI_00"},
      {"USB\\VID_5A3D&PID_00C6&REV_0100&MI_01", "USB\\VID_5A3D&PID_00C6&MI_01"},
      {"USB\\VID_6E29&PID_3B17&REV_0101", "USB\\VID_6E29&PID_3B17"}};
  for (uint32_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(Read(*set, i, kSpdrpHardwareId), expected[i]) << "member " << i;
  DeviceInfoData data;
  // Stepping one past the last member fails with kNoMoreItems, which ends a Windows-style
  // enumeration loop.
  EXPECT_FALSE(set->EnumDeviceInfo(expected.size(), data));
  EXPECT_EQ(devices_.LastError(), winerr::kNoMoreItems);
}

TEST_F(LinuxDeviceInstallTest, DescriptionsAndServicesComeFromSysfs) {
  auto set = devices_.GetClassDevs(nullptr, "USB", kDigcfPresent | kDigcfAllClasses);
  ASSERT_TRUE(set);
  using Texts = std::vector<std::string>;
  // the composite device has no driver of its own here
  EXPECT_EQ(Read(*set, 1, kSpdrpDeviceDesc), Texts{"Gaming Keyboard"});
  // The composite parent has no bound driver, so reading its service fails with kInvalidData
  // rather than returning an empty list.
  EXPECT_EQ(Read(*set, 1, kSpdrpService), Texts{});
  EXPECT_EQ(devices_.LastError(), winerr::kInvalidData);
  // an interface: its own string, else its device's
  EXPECT_EQ(Read(*set, 2, kSpdrpDeviceDesc), Texts{"Gaming Keyboard"});
  EXPECT_EQ(Read(*set, 2, kSpdrpService), Texts{"HidUsb"});
  EXPECT_EQ(Read(*set, 3, kSpdrpDeviceDesc), Texts{"Consumer Control"});
  // a single-interface device is driven through its interface
  EXPECT_EQ(Read(*set, 0, kSpdrpService), Texts{"hub"});
  EXPECT_EQ(Read(*set, 4, kSpdrpService), Texts{"HidUsb"});
}

// The set holds six members: the USB function at 0 comes ahead of the HID nodes at 3 to 5. A HID
// node's description is "HID-compliant device" with the USB product string in parentheses.
TEST_F(LinuxDeviceInstallTest, HidClassSetHasTheBootDeviceShapes) {
  auto set = devices_.GetClassDevs(&kGuidDevClassHidClass, nullptr, kDigcfPresent);
  ASSERT_TRUE(set);
  using Texts = std::vector<std::string>;
  // as on Windows, the USB functions driven by the HID class come first
  EXPECT_EQ(Read(*set, 0, kSpdrpHardwareId)[1], "USB\\VID_5A3D&PID_00C6&MI_00");
  EXPECT_EQ(Read(*set, 3, kSpdrpHardwareId),
            (Texts{"HID\\VID_5A3D&PID_00C6&REV_0100&MI_00",
                   "HID\\VID_5A3D&PID_00C6&MI_00"}));
  EXPECT_EQ(Read(*set, 5, kSpdrpHardwareId),
            (Texts{"HID\\VID_6E29&PID_3B17&REV_0101", "HID\\VID_6E29&PID_3B17"}));
  EXPECT_EQ(Read(*set, 5, kSpdrpDeviceDesc),
            Texts{"HID-compliant device (Maker Boot Device)"});
  DeviceInfoData data;
  EXPECT_FALSE(set->EnumDeviceInfo(6, data));
}

TEST_F(LinuxDeviceInstallTest, ClassFilterKeepsOnlyThatClass) {
  // With the USB enumerator and the HID class together, only USB functions bound as HID remain,
  // three in all. The hub and the composite parent drop out.
  auto set = devices_.GetClassDevs(&kGuidDevClassHidClass, "USB", kDigcfPresent);
  ASSERT_TRUE(set);
  // the hub and the composite device are of the USB class
  EXPECT_EQ(Read(*set, 0, kSpdrpHardwareId)[1], "USB\\VID_5A3D&PID_00C6&MI_00");
  EXPECT_EQ(Read(*set, 2, kSpdrpHardwareId)[1], "USB\\VID_6E29&PID_3B17");
  DeviceInfoData data;
  EXPECT_FALSE(set->EnumDeviceInfo(3, data));
}

TEST_F(LinuxDeviceInstallTest, HidInterfacesHaveWindowsShapedPaths) {
  auto set = devices_.GetClassDevs(&kGuidDevInterfaceHid, nullptr,
                                   kDigcfPresent | kDigcfDeviceInterface);
  ASSERT_TRUE(set);
  std::vector<std::string> paths;
  DeviceInterfaceData data;
  // Interfaces come in hidraw order, and each path has the shape that HidDeviceInterfacePath
  // builds.
  for (uint32_t i = 0; set->EnumDeviceInterfaces(kGuidDevInterfaceHid, i, data); ++i) {
    std::string path;
    ASSERT_TRUE(set->GetDeviceInterfacePath(data, path));
    paths.push_back(path);
  }
  const std::string hid = "#{4d1e55b2-f16f-11cf-88cb-001111000030}";
  EXPECT_EQ(paths, (std::vector<std::string>{
                       "\\\\?\\HID#VID_5A3D&PID_00C6&MI_00#hidraw0" + hid,
                       "\\\\?\\HID#VID_5A3D&PID_00C6&MI_01#hidraw1" + hid,
                       "\\\\?\\HID#VID_6E29&PID_3B17#hidraw2" + hid}));
  // A set built for the HID interface guid yields nothing when asked for USB device interfaces.
  EXPECT_FALSE(set->EnumDeviceInterfaces(kGuidDevInterfaceUsbDevice, 0, data));
}

TEST_F(LinuxDeviceInstallTest, UpperFiltersAreKeptPerDevice) {
  auto set = devices_.GetClassDevs(nullptr, "USB", kDigcfPresent | kDigcfAllClasses);
  DeviceInfoData data;
  ASSERT_TRUE(set->EnumDeviceInfo(2, data));
  uint8_t buffer[520];
  uint32_t size = 0;
  // No filter has been set yet, so the read fails with kInvalidData.
  EXPECT_FALSE(set->GetDeviceRegistryProperty(data, kSpdrpUpperFilters, buffer,
                                              sizeof buffer, &size));
  EXPECT_EQ(devices_.LastError(), winerr::kInvalidData);

  const auto list = Utf16LeMultiString({"VESKLIBUSB"});
  ASSERT_TRUE(set->SetDeviceRegistryProperty(data, kSpdrpUpperFilters,
                                             list.data(), list.size()));
  // a new set, as the next sweep makes it, reads the same list back
  set = devices_.GetClassDevs(nullptr, "USB", kDigcfPresent | kDigcfAllClasses);
  EXPECT_EQ(Read(*set, 2, kSpdrpUpperFilters), std::vector<std::string>{"VESKLIBUSB"});
  // Filters are kept per device; the other interface at 3 has none.
  EXPECT_EQ(Read(*set, 3, kSpdrpUpperFilters), std::vector<std::string>{});

  // too small a buffer: the size needed comes back
  ASSERT_TRUE(set->EnumDeviceInfo(2, data));
  EXPECT_FALSE(set->GetDeviceRegistryProperty(data, kSpdrpUpperFilters, buffer,
                                              4, &size));
  EXPECT_EQ(devices_.LastError(), winerr::kInsufficientBuffer);
  // 24 bytes is "VESKLIBUSB" (10 UTF-16 units) plus its null, plus the list's final null: 12 units
  // of 2 bytes each.
  EXPECT_EQ(size, 24u);
}

// Stop writes the interface's port path to usbhid's unbind file and records the driver. After the
// kernel drops the driver link, the service still reads as the recorded driver.
TEST_F(LinuxDeviceInstallTest, StopUnbindsAndTheServiceStillReadsAsRecorded) {
  auto set = devices_.GetClassDevs(nullptr, "USB", kDigcfPresent | kDigcfAllClasses);
  ChangeState(*set, 2, kDicsStop);
  EXPECT_EQ(Driven("usb/drivers/usbhid/unbind"), "1-1:1.0");
  // the kernel takes the driver away
  fs::remove(testbed_.SysDir() + "/devices/usb1/1-1/1-1:1.0/driver");
  set = devices_.GetClassDevs(nullptr, "USB", kDigcfPresent | kDigcfAllClasses);
  EXPECT_EQ(Read(*set, 2, kSpdrpService), std::vector<std::string>{"HidUsb"});
}

// Start binds the interface at 2 back to the driver recorded when it was stopped. The boot
// device's driver was removed without a Stop, so nothing was recorded for it, and PropChange hands
// it to drivers_probe instead.
TEST_F(LinuxDeviceInstallTest, StartRebindsAnUnfilteredDeviceToItsDriver) {
  auto set = devices_.GetClassDevs(nullptr, "USB", kDigcfPresent | kDigcfAllClasses);
  ChangeState(*set, 2, kDicsStop);
  fs::remove(testbed_.SysDir() + "/devices/usb1/1-1/1-1:1.0/driver");
  fs::remove(testbed_.SysDir() + "/devices/usb1/1-2/1-2:1.0/driver");

  ChangeState(*set, 2, kDicsStart);
  EXPECT_EQ(Driven("usb/drivers/usbhid/bind"), "1-1:1.0");
  // no driver of record: the kernel chooses
  ChangeState(*set, 4, kDicsPropChange);
  EXPECT_EQ(Driven("usb/drivers_probe"), "1-2:1.0");
}

// The filter name is registered as a service through LinuxServiceControl on the same state folder.
// PropChange then unbinds the interface from usbhid and writes nothing to bind, leaving the device
// with no driver.
TEST_F(LinuxDeviceInstallTest, ARegisteredFilterKeepsTheDeviceOffItsDriver) {
  LinuxServiceControl services(state_.path());
  ServiceConfig config;
  config.imagePath = "System32\\drivers\\VESKLIBUSB.sys";
  ASSERT_TRUE(services.OpenManager(kScManagerAllAccess)
                  ->CreateService("VESKLIBUSB", kServiceAllAccess, config));
  auto set = devices_.GetClassDevs(nullptr, "USB", kDigcfPresent | kDigcfAllClasses);
  DeviceInfoData data;
  ASSERT_TRUE(set->EnumDeviceInfo(2, data));
  const auto list = Utf16LeMultiString({"VESKLIBUSB"});
  ASSERT_TRUE(set->SetDeviceRegistryProperty(data, kSpdrpUpperFilters,
                                             list.data(), list.size()));

  ChangeState(*set, 2, kDicsPropChange);
  EXPECT_EQ(Driven("usb/drivers/usbhid/unbind"), "1-1:1.0");
  EXPECT_EQ(Driven("usb/drivers/usbhid/bind"), "");
}

// A filter name with no matching service leaves the device bound: nothing is written to unbind.
TEST_F(LinuxDeviceInstallTest, AnUnregisteredFilterNameChangesNothing) {
  auto set = devices_.GetClassDevs(nullptr, "USB", kDigcfPresent | kDigcfAllClasses);
  DeviceInfoData data;
  ASSERT_TRUE(set->EnumDeviceInfo(2, data));
  const auto list = Utf16LeMultiString({"VESKLIBUSB"});
  ASSERT_TRUE(set->SetDeviceRegistryProperty(data, kSpdrpUpperFilters,
                                             list.data(), list.size()));
  ChangeState(*set, 2, kDicsStart);
  EXPECT_EQ(Driven("usb/drivers/usbhid/unbind"), "");
}

TEST_F(LinuxDeviceInstallTest, ChangeStateNeedsItsParameters) {
  auto set = devices_.GetClassDevs(nullptr, "USB", kDigcfPresent | kDigcfAllClasses);
  DeviceInfoData data;
  ASSERT_TRUE(set->EnumDeviceInfo(2, data));
  EXPECT_FALSE(set->ChangeState(data));
  EXPECT_EQ(devices_.LastError(), winerr::kInvalidParameter);
}

TEST_F(LinuxDeviceInstallTest, AnUnknownEnumeratorListsNothing) {
  // An enumerator with no devices gives an empty set rather than a failure.
  auto set = devices_.GetClassDevs(nullptr, "PCI", kDigcfPresent | kDigcfAllClasses);
  ASSERT_TRUE(set);
  DeviceInfoData data;
  EXPECT_FALSE(set->EnumDeviceInfo(0, data));
  EXPECT_TRUE(devices_.ReenumerateDeviceTree());
}

}  // namespace
}  // namespace ordwell
