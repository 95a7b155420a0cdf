/*
 * Tests SimulatedKeyboard on a ModelMachine. The fixture registers for notifications on the USB
 * device and HID interface classes and records arrivals as "+name" and removals as "-name". Its
 * helpers plug in a keyboard, register the filter service with its driver file, write an
 * upper-filter list with an optional state change, and send one control request through UsbLib.
 * The tests cover when the boot request is accepted, refused or stalled, and how an accepted
 * request makes the device leave and come back in boot mode after a delay. They also check
 * hardware ids, delayed HidUsb binding, unplugging, UsbLib's handle bookkeeping and injected
 * failures.
 */
#include "platform/model/simulated_keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/model/last_error.h"
#include "platform/model/model_machine.h"
#include "platform/utf16le.h"
#include "platform/win_errors.h"

namespace ordwell {
namespace {

// The only payload the keyboard accepts. Changing its byte order, its length or its last byte gets
// the request stalled.
constexpr uint8_t kBootRequest[8] = {0xAA, 0x55, 0, 0, 0, 0, 0, 0};

// A machine with the default keyboard plugged in, the notifications of both
// interface classes recorded, and the steps the installer and the hand-off
// take, done directly on the seam.
class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registrations are kept in registrations_ for the whole life of the fixture.
    for (const Guid& guid : {kGuidDevInterfaceUsbDevice, kGuidDevInterfaceHid})
      registrations_.push_back(machine_.notifications().Register(
          guid, [this](uint32_t type, const std::string& name) {
            events_.push_back((type == kDbtDeviceArrival ? "+" : "-") + name);
          }));
  }

  SimulatedKeyboard& Plug(const KeyboardOptions& options = {}) {
    SimulatedKeyboard& keyboard = machine_.AddKeyboard(options);
    keyboard.PlugIn(SimulatedKeyboard::Mode::kNormal);
    // Events from the plug-in itself are cleared, so each test sees only what happens afterwards.
    events_.clear();
    return keyboard;
  }

  void RegisterFilterService() {
    // Both the service record and its driver file under the Windows folder must exist for the
    // filter to load.
    machine_.services().AddService(
        {"VESKLIBUSB", {1, 3, 1, "System32\\drivers\\VESKLIBUSB.sys", "VESKLIBUSB"}, ""});
    machine_.files().PutFile("C:\\Windows\\System32\\drivers\\VESKLIBUSB.sys", "driver");
  }

  // Writes the list on devInst and, when asked, changes its state.
  void SetFilters(uint32_t devInst, const std::vector<std::string>& filters,
                  std::optional<uint32_t> stateChange) {
    // Opens a set of every present device under the "USB" enumerator. The device is then addressed
    // directly by devInst rather than found by enumerating the set.
    auto set = machine_.devices().GetClassDevs(nullptr, "USB", kDigcfPresent | kDigcfAllClasses);
    ASSERT_NE(set, nullptr);
    // The filter list is written as a UTF-16LE multi-string, which is the form the registry
    // property takes.
    const std::vector<uint8_t> list = Utf16LeMultiString(filters);
    DeviceInfoData device{28, devInst};
    ASSERT_TRUE(set->SetDeviceRegistryProperty(device, kSpdrpUpperFilters, list.data(),
                                               static_cast<uint32_t>(list.size())));
    // With no state change, only the list is written and the device is not restarted.
    if (!stateChange) return;
    PropChangeParams params;
    params.stateChange = *stateChange;
    // The change is config-specific and only takes effect through ChangeState.
    params.scope = kDicsFlagConfigSpecific;
    ASSERT_TRUE(set->SetClassInstallParams(device, params));
    ASSERT_TRUE(set->ChangeState(device));
  }

  // The hand-off: first device with the ids on any bus, opened, one request.
  int SendRequest(int requestType, int request, int value, int index,
                  std::vector<uint8_t> data, uint16_t vendorId = 0x5A3D,
                  uint16_t productId = 0x00C6) {
    UsbLib& usb = machine_.usb();
    // Init, FindBusses and FindDevices run in that order before the busses are read. The first
    // matching device, in bus order, is used.
    usb.Init();
    usb.FindBusses();
    usb.FindDevices();
    for (const UsbBusEntry& bus : usb.GetBusses())
      for (const UsbDeviceEntry& device : bus.devices)
        if (device.idVendor == vendorId && device.idProduct == productId) {
          auto handle = usb.Open(device.ref);
          // -1000 means the device was found but could not be opened, and -2000 below means no
          // device matched. These values are distinct from any negative ControlMsg result used by
          // these tests.
          if (!handle) return -1000;
          // The handle is a local unique_ptr, so it is released on return; that is why openHandles
          // is 0 afterwards.
          return handle->ControlMsg(requestType, request, value, index, data.data(),
                                    static_cast<int>(data.size()), 1000);
        }
    return -2000;
  }

  int SendBootRequest() {
    // In the USB and HID standards, 0x21 is a host-to-device class request to an interface, and
    // 0x09 is SET_REPORT. A value of 0x0200 means an output report with report id 0, sent to
    // interface 0.
    return SendRequest(0x21, 0x09, 0x0200, 0,
                       std::vector<uint8_t>(std::begin(kBootRequest), std::end(kBootRequest)));
  }

  std::vector<std::string> HardwareIds(uint32_t devInst) {
    return MultiStringEntries(*machine_.tree().Property(devInst, kSpdrpHardwareId));
  }

  ModelMachine machine_;
  std::vector<std::unique_ptr<DeviceNotification>> registrations_;
  std::vector<std::string> events_;
};

TEST_F(KeyboardTest, NormalModeShowsTheProfileIdsOnItsFirstInterface) {
  SimulatedKeyboard& keyboard = Plug();
  const uint32_t first = *keyboard.FirstInterface();
  // On a composite keyboard, the first interface's leading hardware id carries the MI_00 interface
  // suffix.
  EXPECT_EQ(HardwareIds(first).front(), "USB\\VID_5A3D&PID_00C6&REV_0100&MI_00");
  EXPECT_EQ(MultiStringEntries(*machine_.tree().Property(first, kSpdrpService)),
            std::vector<std::string>{"HidUsb"});
  EXPECT_FALSE(machine_.tree().Property(first, kSpdrpUpperFilters).has_value());
}

TEST_F(KeyboardTest, ASingleInterfaceKeyboardCarriesTheListOnItsOnlyNode) {
  KeyboardOptions options;
  options.composite = false;
  SimulatedKeyboard& keyboard = Plug(options);
  // Without interfaces, FirstInterface is the USB device node itself, and its id has no MI_
  // suffix.
  EXPECT_EQ(keyboard.FirstInterface(), keyboard.UsbDevice());
  EXPECT_EQ(HardwareIds(*keyboard.FirstInterface()).front(),
            "USB\\VID_5A3D&PID_00C6&REV_0100");
}

TEST_F(KeyboardTest, TheBootRequestIsRefusedUntilTheFilterIsLoaded) {
  SimulatedKeyboard& keyboard = Plug();
  const uint32_t first = *keyboard.FirstInterface();

  EXPECT_LT(SendBootRequest(), 0) << "no filter at all";
  EXPECT_EQ(machine_.usb().LastError(), winerr::kGenFailure);
  // "busy" marks a refusal because the filter is not loaded. A loaded filter with a wrong request
  // gives "Broken pipe" instead.
  EXPECT_EQ(machine_.usb().StrError(), "error sending control message: Device or resource busy");

  SetFilters(first, {"VESKLIBUSB"}, std::nullopt);
  // Only a restart makes the new list take effect.
  EXPECT_LT(SendBootRequest(), 0) << "listed, but the device was not started again";

  SetFilters(first, {"VESKLIBUSB"}, kDicsPropChange);
  EXPECT_LT(SendBootRequest(), 0) << "restarted, but there is no such service";

  RegisterFilterService();
  // A device that has been stopped still refuses the request, even with the service present.
  SetFilters(first, {"VESKLIBUSB"}, kDicsStop);
  EXPECT_LT(SendBootRequest(), 0) << "stopped";

  SetFilters(first, {"VESKLIBUSB"}, kDicsStart);
  EXPECT_EQ(SendBootRequest(), 8);
  // All four failing stages above were counted as refusals, and only the final start produced an
  // acceptance.
  EXPECT_EQ(keyboard.bootRequestsRefused(), 4);
  EXPECT_EQ(keyboard.bootRequestsAccepted(), 1);
  EXPECT_EQ(machine_.usb().openHandles(), 0);
}

TEST_F(KeyboardTest, AFilterLaterInTheListAlsoLoads) {
  SimulatedKeyboard& keyboard = Plug();
  RegisterFilterService();
  // The filter loads from the second place in the list, and its name is matched without regard to
  // case.
  SetFilters(*keyboard.FirstInterface(), {"kbdfiltr", "vesklibusb"}, kDicsPropChange);
  EXPECT_EQ(SendBootRequest(), 8);
}

TEST_F(KeyboardTest, ARequestOtherThanTheBootRequestIsStalled) {
  struct Case {
    const char* name;
    int requestType, request, value, index;
    std::vector<uint8_t> data;
  };
  const std::vector<uint8_t> good(std::begin(kBootRequest), std::end(kBootRequest));
  const std::vector<Case> cases = {
      {"device recipient", 0x20, 0x09, 0x0200, 0, good},
      {"GET_REPORT", 0x21, 0x01, 0x0200, 0, good},
      {"feature report", 0x21, 0x09, 0x0300, 0, good},
      {"report id 1", 0x21, 0x09, 0x0201, 0, good},
      {"interface 1", 0x21, 0x09, 0x0200, 1, good},
      {"55 AA", 0x21, 0x09, 0x0200, 0, {0x55, 0xAA, 0, 0, 0, 0, 0, 0}},
      {"seven bytes", 0x21, 0x09, 0x0200, 0, {0xAA, 0x55, 0, 0, 0, 0, 0}},
      {"a trailing one", 0x21, 0x09, 0x0200, 0, {0xAA, 0x55, 0, 0, 0, 0, 0, 1}},
  };
  SimulatedKeyboard& keyboard = Plug();
  RegisterFilterService();
  SetFilters(*keyboard.FirstInterface(), {"VESKLIBUSB"}, kDicsPropChange);
  for (const Case& c : cases) {
    EXPECT_LT(SendRequest(c.requestType, c.request, c.value, c.index, c.data), 0) << c.name;
    // Waits long enough for any pending reboot to happen, so the mode check can show that none was
    // triggered.
    machine_.clock().Sleep(5'000);
    EXPECT_EQ(keyboard.mode(), SimulatedKeyboard::Mode::kNormal) << c.name;
  }
  EXPECT_EQ(machine_.usb().StrError(), "error sending control message: Broken pipe");
}

TEST_F(KeyboardTest, AnAcceptedRequestMakesItLeaveAndReturnInBootModeAfterTheDelay) {
  KeyboardOptions options;
  options.rebootDelayMs = 1'500;
  SimulatedKeyboard& keyboard = Plug(options);
  RegisterFilterService();
  SetFilters(*keyboard.FirstInterface(), {"VESKLIBUSB"}, kDicsPropChange);
  ASSERT_EQ(SendBootRequest(), 8);
  EXPECT_EQ(keyboard.mode(), SimulatedKeyboard::Mode::kNormal) << "it leaves once time moves";

  // With a 1500 ms delay, the device is already gone at 1499 ms. Its two HID interfaces are
  // removed first, then the USB device.
  machine_.clock().Sleep(1'499);
  EXPECT_EQ(keyboard.mode(), SimulatedKeyboard::Mode::kAbsent);
  EXPECT_EQ(events_, (std::vector<std::string>{
                         "-\\\\?\\HID#VID_5A3D&PID_00C6&MI_01&Col01#8&2b7f5c21&0&0000#"
                         "{4d1e55b2-f16f-11cf-88cb-001111000030}",
                         "-\\\\?\\HID#VID_5A3D&PID_00C6&MI_00#8&2b7f5c20&0&0000#"
                         "{4d1e55b2-f16f-11cf-88cb-001111000030}",
                         "-\\\\?\\USB#VID_5A3D&PID_00C6#KB0001#"
                         "{a5dcbf10-6530-11d2-901f-00c04fb951ed}",
                     }));
  // Cleared so the next check sees only the arrivals.
  events_.clear();

  // At exactly 1500 ms the device returns under product id 9D40: first the USB device, then its
  // single HID node.
  machine_.clock().Sleep(1);
  EXPECT_EQ(keyboard.mode(), SimulatedKeyboard::Mode::kBoot);
  EXPECT_EQ(events_, (std::vector<std::string>{
                         "+\\\\?\\USB#VID_5A3D&PID_9D40#5&2b7f5c22&0&0000#"
                         "{a5dcbf10-6530-11d2-901f-00c04fb951ed}",
                         "+\\\\?\\HID#VID_5A3D&PID_9D40#7&2b7f5c22&0&0000#"
                         "{4d1e55b2-f16f-11cf-88cb-001111000030}",
                     }));
}

TEST_F(KeyboardTest, TheBootDeviceIsAHidClassDeviceWithAPlainHardwareIdAndAHidDescription) {
  KeyboardOptions options;
  // Vendor 0x6E29, product 0x3B17 and version 0x0101 reappear in the ids as
  // VID_6E29&PID_3B17&REV_0101.
  options.boot.attributes = {0x6E29, 0x3B17, 0x0101};
  SimulatedKeyboard& keyboard = machine_.AddKeyboard(options);
  keyboard.PlugIn(SimulatedKeyboard::Mode::kBoot);
  auto set = machine_.devices().GetClassDevs(&kGuidDevClassHidClass, nullptr, kDigcfPresent);
  ASSERT_NE(set, nullptr);
  std::vector<std::string> firstIds;
  std::vector<std::string> descriptions;
  DeviceInfoData device;
  // Enumerates until EnumDeviceInfo fails, which leaves kNoMoreItems as the last error. Each
  // property is read into a 520-byte buffer, and only its first entry is kept.
  for (uint32_t i = 0; set->EnumDeviceInfo(i, device); ++i) {
    uint8_t buffer[520];
    uint32_t size = 0;
    ASSERT_TRUE(set->GetDeviceRegistryProperty(device, kSpdrpHardwareId, buffer, 520, &size));
    firstIds.push_back(MultiStringEntries({buffer, size}).front());
    ASSERT_TRUE(set->GetDeviceRegistryProperty(device, kSpdrpDeviceDesc, buffer, 520, &size));
    descriptions.push_back(MultiStringEntries({buffer, size}).front());
  }
  // The HID class holds a device already on the machine, then the boot device's USB node, and
  // finally its HID node with the same ids.
  EXPECT_EQ(firstIds, (std::vector<std::string>{"USB\\VID_046D&PID_C077&REV_7200",
                                                "USB\\VID_6E29&PID_3B17&REV_0101",
                                                "HID\\VID_6E29&PID_3B17&REV_0101"}));
  EXPECT_EQ(descriptions.back(), "HID-compliant vendor-defined device");
  EXPECT_EQ(model::GetLastError(), winerr::kNoMoreItems);
}

TEST_F(KeyboardTest, TheFirstInterfaceIsDrivenByHidUsbOnlyAfterTheDelay) {
  KeyboardOptions options;
  options.interfaceService = std::nullopt;
  options.hidUsbAfterMs = 3'000;
  SimulatedKeyboard& keyboard = Plug(options);
  const uint32_t first = *keyboard.FirstInterface();
  EXPECT_FALSE(machine_.tree().Property(first, kSpdrpService).has_value());
  // At 2999 ms no service is bound yet, and exactly at 3000 ms HidUsb is.
  machine_.clock().Sleep(2'999);
  EXPECT_FALSE(machine_.tree().Property(first, kSpdrpService).has_value());
  machine_.clock().Sleep(1);
  EXPECT_EQ(MultiStringEntries(*machine_.tree().Property(first, kSpdrpService)),
            std::vector<std::string>{"HidUsb"});
}

TEST_F(KeyboardTest, UnpluggingDropsTheComingBack) {
  SimulatedKeyboard& keyboard = Plug();
  RegisterFilterService();
  SetFilters(*keyboard.FirstInterface(), {"VESKLIBUSB"}, kDicsPropChange);
  ASSERT_EQ(SendBootRequest(), 8);
  // The device has already left after 10 ms. Unplugging during the reboot delay cancels its
  // return, even after a further 60000 ms.
  machine_.clock().Sleep(10);
  keyboard.Unplug();
  machine_.clock().Sleep(60'000);
  EXPECT_EQ(keyboard.mode(), SimulatedKeyboard::Mode::kAbsent);
}

TEST_F(KeyboardTest, TheUsbLibraryCountsHandlesLeftOpenAtReleaseAndStaleReferences) {
  Plug();
  UsbLib& usb = machine_.usb();
  usb.Init();
  // GetBusses already lists the devices after Init alone: two busses, with the keyboard third on
  // the first.
  const std::vector<UsbBusEntry> busses = usb.GetBusses();
  ASSERT_EQ(busses.size(), 2u);
  ASSERT_EQ(busses[0].devices.size(), 3u) << "root hub, mouse, keyboard";
  const uintptr_t keyboardRef = busses[0].devices[2].ref;
  auto handle = usb.Open(keyboardRef);
  ASSERT_NE(handle, nullptr);
  usb.Release();
  // Release is called while one handle is still open, and the model counts it.
  EXPECT_EQ(machine_.usb().handlesOpenAtRelease(), 1);
  handle.reset();
  // Opening a reference taken before Release fails and is counted as a stale use.
  EXPECT_EQ(usb.Open(keyboardRef), nullptr);
  EXPECT_EQ(machine_.usb().staleReferenceUses(), 1);
}

TEST_F(KeyboardTest, InjectedLibraryFailuresCarryTheChosenErrors) {
  Plug();
  machine_.usb().FailOpen(winerr::kAccessDenied, "usb_open: access denied");
  // An open failure makes SendRequest return -1000 and leaves the chosen error and text.
  // FailOpen(0, "") clears it again.
  EXPECT_EQ(SendBootRequest(), -1000);
  EXPECT_EQ(machine_.usb().LastError(), winerr::kAccessDenied);
  EXPECT_EQ(machine_.usb().StrError(), "usb_open: access denied");
  machine_.usb().FailOpen(0, "");
  machine_.usb().FailControl(-5, 1167, "usb_control_msg: device gone");
  // ControlMsg returns the injected result, yet the transfer is still recorded with the payload
  // that was sent.
  EXPECT_EQ(SendBootRequest(), -5);
  EXPECT_EQ(machine_.usb().LastError(), 1167u);
  EXPECT_EQ(machine_.usb().ControlTransfers().back().data,
            std::vector<uint8_t>(std::begin(kBootRequest), std::end(kBootRequest)));
}

}  // namespace
}  // namespace ordwell
