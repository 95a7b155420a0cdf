/*
 * Tests the wide-text helpers and the model's device-installation layer. The WideText tests check
 * that a list of strings becomes UTF-16LE bytes, with one terminator per string plus a closing
 * empty string, and parses back. The fixture plugs one simulated keyboard into a fresh
 * ModelMachine and keeps its first interface in first_. Each test then takes device sets from
 * machine_.devices() and checks enumeration, property reads and writes, recorded state changes,
 * injected error numbers read through LastError, and the count of open sets.
 */
#include "platform/model/model_device_install.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/model/last_error.h"
#include "platform/model/model_machine.h"
#include "platform/model/wide_text.h"
#include "platform/win_errors.h"

namespace ordwell {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(WideText, MultiStringsRoundTripThroughTheirBytes) {
  struct Case {
    const char* name;
    std::vector<std::string> strings;
    size_t bytes;
  };
  // Sizes are UTF-16 units times two: VESKLIBUSB is 10 + 1 + 1 = 12 units, 24 bytes; kbdfiltr and
  // VESKLIBUSB are 9 + 11 + 1 = 21 units, 42 bytes; an empty list is the closing terminator alone;
  // a code point beyond the basic plane takes a surrogate pair, 2 + 1 + 1 units, 8 bytes.
  const std::vector<Case> cases = {
      {"the filter alone", {"VESKLIBUSB"}, 24},
      {"two entries", {"kbdfiltr", "VESKLIBUSB"}, 42},
      {"empty list", {}, 2},
      {"wide characters", {"键盘", "Ä"}, 12},
      {"beyond the basic plane", {"\xF0\x9F\x98\x80"}, 8},
  };
  for (const Case& c : cases) {
    const Bytes bytes = model::MultiStringBytes(c.strings);
    EXPECT_EQ(bytes.size(), c.bytes) << c.name;
    EXPECT_EQ(model::ParseMultiString(bytes), c.strings) << c.name;
  }
}

TEST(WideText, BytesAreUtf16LittleEndianWithTheirTerminators) {
  EXPECT_EQ(model::MultiStringBytes({"A", "b"}),
            (Bytes{'A', 0, 0, 0, 'b', 0, 0, 0, 0, 0}));
  // A single wide string has one terminator, (6 + 1) * 2 = 14 bytes, yet parses as a one-entry
  // list because parsing also stops at the end of the bytes.
  EXPECT_EQ(model::WideStringBytes("HidUsb").size(), 14u);
  EXPECT_EQ(model::ParseMultiString(model::WideStringBytes("HidUsb")),
            std::vector<std::string>{"HidUsb"});
}

TEST(WideText, ParsingStopsAtTheEmptyStringOrTheEndOfTheBytes) {
  // The empty string after a ends the list, so the later c is dropped.
  EXPECT_EQ(model::ParseMultiString(Bytes{'a', 0, 0, 0, 0, 0, 'c', 0}),
            std::vector<std::string>{"a"});
  // An unterminated last string that runs to the end of the bytes is kept.
  EXPECT_EQ(model::ParseMultiString(Bytes{'a', 0, 'b', 0, 0, 0, 'c', 0}),
            (std::vector<std::string>{"ab", "c"}));
  // A lone trailing byte cannot form a character and is ignored.
  EXPECT_EQ(model::ParseMultiString(Bytes{'a', 0, 'b'}), std::vector<std::string>{"a"});
}

class DeviceInstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    keyboard_ = &machine_.AddKeyboard();
    keyboard_->PlugIn(SimulatedKeyboard::Mode::kNormal);
    // 28 is the record size that lookups and enumeration accept.
    first_ = {28, *keyboard_->FirstInterface()};
  }

  std::unique_ptr<DeviceInfoSet> UsbSet() {
    // With kDigcfAllClasses the class GUID does not narrow the set, so it holds every present
    // device under the USB enumerator, six in all.
    return machine_.devices().GetClassDevs(&kGuidDevClassKeyboard, "USB",
                                           kDigcfPresent | kDigcfAllClasses);
  }

  std::vector<std::string> FirstIds(const Guid* guid, const char* enumerator,
                                    uint32_t flags) {
    auto set = machine_.devices().GetClassDevs(guid, enumerator, flags);
    std::vector<std::string> ids;
    DeviceInfoData device;
    // Records the first entry of each device's hardware-ID list, in set order.
    for (uint32_t i = 0; set->EnumDeviceInfo(i, device); ++i)
      ids.push_back(model::ParseMultiString(
                        *machine_.tree().Property(device.devInst, kSpdrpHardwareId))
                        .front());
    return ids;
  }

  ModelMachine machine_;
  SimulatedKeyboard* keyboard_ = nullptr;
  DeviceInfoData first_;
};

TEST_F(DeviceInstallTest, SetsSelectByClassEnumeratorAndPresence) {
  // The enumerator match ignores case: lowercase usb still selects both root hubs, the other USB
  // device, and the keyboard's parent and both of its interfaces.
  EXPECT_EQ(FirstIds(nullptr, "usb", kDigcfPresent | kDigcfAllClasses),
            (std::vector<std::string>{
                "USB\\ROOT_HUB20&VID8086&PID1E2D&REV0004",
                "USB\\ROOT_HUB20&VID8086&PID1E2D&REV0004", "USB\\VID_046D&PID_C077&REV_7200",
                "USB\\VID_5A3D&PID_00C6&REV_0100", "USB\\VID_5A3D&PID_00C6&REV_0100&MI_00",
                "USB\\VID_5A3D&PID_00C6&REV_0100&MI_01"}));
  // A class query without an enumerator also picks up the HID collection under interface 01.
  EXPECT_EQ(FirstIds(&kGuidDevClassHidClass, nullptr, kDigcfPresent),
            (std::vector<std::string>{"USB\\VID_046D&PID_C077&REV_7200",
                                      "USB\\VID_5A3D&PID_00C6&REV_0100&MI_00",
                                      "USB\\VID_5A3D&PID_00C6&REV_0100&MI_01",
                                      "HID\\VID_5A3D&PID_00C6&REV_0100&MI_01&Col01"}));
  EXPECT_EQ(FirstIds(&kGuidDevClassKeyboard, nullptr, kDigcfPresent),
            std::vector<std::string>{"HID\\VID_5A3D&PID_00C6&REV_0100&MI_00"});
  // After Unplug the keyboard's HID device no longer counts as present.
  keyboard_->Unplug();
  EXPECT_EQ(FirstIds(&kGuidDevClassKeyboard, nullptr, kDigcfPresent).size(), 0u);
  EXPECT_EQ(FirstIds(&kGuidDevClassKeyboard, nullptr, 0).size(), 1u)
      << "a removed device stays as a non-present one";
}

TEST_F(DeviceInstallTest, PropertiesReadAsRegistryPropertiesDo) {
  auto set = UsbSet();
  uint8_t buffer[520];
  uint32_t required = 0;
  // No filter list has been written yet, so the read fails with invalid data instead of returning
  // an empty list.
  EXPECT_FALSE(set->GetDeviceRegistryProperty(first_, kSpdrpUpperFilters, buffer, 520, &required));
  EXPECT_EQ(machine_.devices().LastError(), winerr::kInvalidData);

  const Bytes list = model::MultiStringBytes({"VESKLIBUSB"});
  ASSERT_TRUE(set->SetDeviceRegistryProperty(first_, kSpdrpUpperFilters, list.data(), 24));
  ASSERT_TRUE(set->GetDeviceRegistryProperty(first_, kSpdrpUpperFilters, buffer, 520, &required));
  EXPECT_EQ(required, 24u);
  EXPECT_EQ(Bytes(buffer, buffer + 24), list);

  // One byte short of the 24 needed: the read fails but still reports the required size.
  EXPECT_FALSE(set->GetDeviceRegistryProperty(first_, kSpdrpUpperFilters, buffer, 23, &required));
  EXPECT_EQ(machine_.devices().LastError(), winerr::kInsufficientBuffer);
  EXPECT_EQ(required, 24u);

  // A null buffer of length 0 deletes the property, so reads fail as they did before any write; a
  // null required pointer is accepted.
  ASSERT_TRUE(set->SetDeviceRegistryProperty(first_, kSpdrpUpperFilters, nullptr, 0));
  EXPECT_FALSE(set->GetDeviceRegistryProperty(first_, kSpdrpUpperFilters, buffer, 520, nullptr));
  EXPECT_EQ(machine_.devices().LastError(), winerr::kInvalidData) << "deleted";
}

TEST_F(DeviceInstallTest, AListLongerThanTheBufferCannotBeRead) {
  std::vector<std::string> filters(40, "FILTER");  // 40 * 14 + 2 bytes
  machine_.tree().SetProperty(first_.devInst, kSpdrpUpperFilters, model::MultiStringBytes(filters));
  uint8_t buffer[520];
  uint32_t required = 0;
  EXPECT_FALSE(UsbSet()->GetDeviceRegistryProperty(first_, kSpdrpUpperFilters, buffer, 520, &required));
  EXPECT_EQ(machine_.devices().LastError(), winerr::kInsufficientBuffer);
  // The read fails because the stored list exceeds the caller's 520 bytes, but it reports the full
  // 562.
  EXPECT_EQ(required, 562u);
}

TEST_F(DeviceInstallTest, EnumerationChecksTheRecordSizeAndEndsWithNoMoreItems) {
  auto set = UsbSet();
  DeviceInfoData wrong{32, 0};
  // 32 is not the accepted record size, so even index 0 is refused.
  EXPECT_FALSE(set->EnumDeviceInfo(0, wrong));
  EXPECT_EQ(machine_.devices().LastError(), winerr::kInvalidParameter);
  DeviceInfoData device;
  // The set holds six devices at indices 0 to 5, so 6 is the first index past the end.
  EXPECT_FALSE(set->EnumDeviceInfo(6, device));
  EXPECT_EQ(machine_.devices().LastError(), winerr::kNoMoreItems);
}

TEST_F(DeviceInstallTest, StateChangesAreRecordedInOrder) {
  auto set = UsbSet();
  for (uint32_t change : {kDicsStop, kDicsStart, kDicsPropChange}) {
    PropChangeParams params;
    params.stateChange = change;
    params.scope = kDicsFlagConfigSpecific;
    ASSERT_TRUE(set->SetClassInstallParams(first_, params));
    ASSERT_TRUE(set->ChangeState(first_));
  }
  const uint32_t d = first_.devInst;
  // Each successful ChangeState appends one record, in call order, naming the device and the
  // requested change.
  EXPECT_EQ(machine_.tree().StateChanges(),
            (std::vector<StateChangeRecord>{{d, kDicsStop, 2, 0},
                                            {d, kDicsStart, 2, 0},
                                            {d, kDicsPropChange, 2, 0}}));
}

TEST_F(DeviceInstallTest, InjectedFailuresCarryTheChosenErrorNumbers) {
  ModelDeviceInstall& devices = machine_.devices();
  // Each failure is armed before the set is taken; the matching call then fails with the chosen
  // number, read back through LastError.
  devices.FailInstallParams(first_.devInst, 5);
  devices.FailChangeState(0, 87);
  devices.FailPropertyWrite(0, kSpdrpUpperFilters, 6);
  devices.FailPropertyRead(first_.devInst, kSpdrpService, 31);
  auto set = UsbSet();
  PropChangeParams params;
  params.stateChange = kDicsStop;
  EXPECT_FALSE(set->SetClassInstallParams(first_, params));
  EXPECT_EQ(devices.LastError(), 5u);
  EXPECT_FALSE(set->ChangeState(first_));
  EXPECT_EQ(devices.LastError(), 87u);
  const Bytes list = model::MultiStringBytes({"VESKLIBUSB"});
  EXPECT_FALSE(set->SetDeviceRegistryProperty(first_, kSpdrpUpperFilters, list.data(), 24));
  EXPECT_EQ(devices.LastError(), 6u);
  uint8_t buffer[520];
  EXPECT_FALSE(set->GetDeviceRegistryProperty(first_, kSpdrpService, buffer, 520, nullptr));
  EXPECT_EQ(devices.LastError(), 31u);
  // The refused ChangeState added no record.
  EXPECT_TRUE(machine_.tree().StateChanges().empty());

  // The predicate sees every set query: a nonzero result fails the query with that number and zero
  // lets it through, so the HID class query below still succeeds.
  devices.FailClassDevs([](const Guid*, const std::string& enumerator, uint32_t) {
    return enumerator == "USB" ? 13u : 0u;
  });
  EXPECT_EQ(UsbSet(), nullptr);
  EXPECT_EQ(devices.LastError(), 13u);
  EXPECT_NE(devices.GetClassDevs(&kGuidDevClassHidClass, nullptr, kDigcfPresent), nullptr);

  EXPECT_TRUE(devices.ReenumerateDeviceTree());
  devices.FailReenumerate(true);
  EXPECT_FALSE(devices.ReenumerateDeviceTree());
  // Only the successful reenumeration is counted.
  EXPECT_EQ(devices.reenumerations(), 1);
}

TEST_F(DeviceInstallTest, SetsAreCountedUntilDestroyed) {
  auto a = UsbSet();
  auto b = UsbSet();
  // Each set counts as open until its owner releases it.
  EXPECT_EQ(machine_.devices().openSets(), 2);
  a.reset();
  b.reset();
  EXPECT_EQ(machine_.devices().openSets(), 0);
}

TEST_F(DeviceInstallTest, AMemberOfAnotherSetIsRefused) {
  auto keyboards = machine_.devices().GetClassDevs(&kGuidDevClassKeyboard, nullptr, kDigcfPresent);
  uint8_t buffer[520];
  // first_ is not among the keyboard-class set's devices, so this set refuses it with invalid
  // parameter.
  EXPECT_FALSE(keyboards->GetDeviceRegistryProperty(first_, kSpdrpHardwareId, buffer, 520, nullptr));
  EXPECT_EQ(machine_.devices().LastError(), winerr::kInvalidParameter);
}

}  // namespace
}  // namespace ordwell
