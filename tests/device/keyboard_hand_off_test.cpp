// The hand-off on the modelled machine: which keyboard gets the request,
// what the log and the boxes say, and that every handle is closed.
#include <gtest/gtest.h>

#include <regex>

#include "flash_scenario.h"
#include "platform/device_install.h"
#include "platform/model/wide_text.h"

namespace ordwell {
namespace {

// Each log entry ends with a space, the time in parentheses and CRLF. The patterns append this
// after each expected message.
constexpr char kStamp[] = R"( \(\d\d:\d\d:\d\d\)\r\n)";

// The filter sits on the keyboard's first interface and has been started, so
// the keyboard takes the request.
void LoadFilter(ModelMachine& machine, SimulatedKeyboard& keyboard) {
  // Both the filter property and the started state are set on the first interface. Without the
  // filter the request fails, as AKeyboardRefusingTheRequestIsARequestFailure shows.
  const uint32_t first = *keyboard.FirstInterface();
  machine.tree().SetProperty(first, kSpdrpUpperFilters,
                             model::MultiStringBytes({kLibUsbFilterName}));
  machine.tree().ChangeState({first, kDicsStart, kDicsFlagConfigSpecific, 0},
                             /*filterReady=*/true);
}

class HandOffTest : public testing::Test {
 protected:
  // The keyboard uses default options and is plugged in normal mode. The profile set here gives
  // the ids the scan matches.
  HandOffTest() : scenario_({}, SimulatedKeyboard::Mode::kNormal) {
    scenario_.dialog.profile = TestProfile();
  }

  int HandOff() {
    // FindKeyboard is expected to return 1 in every test, even with the keyboard unplugged. The
    // outcome shows in EnterBootMode's result and in handOffError.
    EXPECT_EQ(dialog().FindKeyboard(), 1);
    return dialog().EnterBootMode();
  }

  COrdwellDlg& dialog() { return scenario_.dialog; }
  ModelMachine& machine() { return scenario_.machine; }
  ModelUsbLib& usb() { return scenario_.machine.usb(); }
  SimulatedKeyboard& keyboard() { return scenario_.keyboard(); }
  bool LogMatches(const std::string& pattern) {
    return std::regex_match(dialog().LogText(), std::regex(pattern));
  }

  DeviceScenario scenario_;
};

TEST_F(HandOffTest, SendsTheBootRequestAndClosesTheHandle) {
  LoadFilter(scenario_.machine, keyboard());

  EXPECT_EQ(HandOff(), 1);

  // handOffError is 0 on success. The tests below see 1 for no keyboard, 2 for an open failure and
  // 3 for a failed request.
  EXPECT_EQ(dialog().handOffError, 0u);
  const auto transfers = usb().ControlTransfers();
  ASSERT_EQ(transfers.size(), 1u);
  EXPECT_EQ(transfers[0].devInst, *keyboard().UsbDevice());
  EXPECT_EQ(transfers[0].requestType, 0x21);
  EXPECT_EQ(transfers[0].request, 0x09);
  EXPECT_EQ(transfers[0].value, 0x0200);
  EXPECT_EQ(transfers[0].index, 0);
  EXPECT_EQ(transfers[0].data, (std::vector<uint8_t>{0xAA, 0x55, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(transfers[0].timeoutMs, 1000);
  EXPECT_EQ(keyboard().bootRequestsAccepted(), 1);
  // The device handle is closed on success too, not only on failure.
  EXPECT_EQ(usb().openHandles(), 0);
  EXPECT_TRUE(LogMatches(std::string("成功: 设备 5A3D:00C6 已打开\n") + kStamp));
  EXPECT_TRUE(scenario_.window.MessageBoxes().empty());
}

TEST_F(HandOffTest, NoKeyboardLogsAndShowsNoBox) {
  keyboard().Unplug();

  EXPECT_EQ(HandOff(), 0);

  EXPECT_EQ(dialog().handOffError, 1u);
  EXPECT_TRUE(dialog().foundKeyboards.empty());
  EXPECT_TRUE(LogMatches(std::string("无设备") + kStamp));
  EXPECT_TRUE(scenario_.window.MessageBoxes().empty());
  EXPECT_TRUE(usb().ControlTransfers().empty());
}

TEST_F(HandOffTest, AnOpenFailureShowsItsBox) {
  // The open fails with code 5 and this library message. The message reaches the log, while the
  // box has fixed text and no number.
  usb().FailOpen(5, "could not open device: Permission denied");

  EXPECT_EQ(HandOff(), 0);

  EXPECT_EQ(dialog().handOffError, 2u);
  EXPECT_TRUE(LogMatches(std::string("打开设备失败: could not open device: Permission denied") +
                         kStamp));
  const auto boxes = scenario_.window.MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Error opening keyboard device");
  EXPECT_EQ(boxes[0].style, kMbOk | kMbIconError);
  EXPECT_TRUE(usb().ControlTransfers().empty());
}

TEST_F(HandOffTest, ARequestFailureShowsTheLastErrorThenCloses) {
  LoadFilter(scenario_.machine, keyboard());
  // -110 is the library's return and 1460 the last error. The box quotes 1460, while the log
  // quotes the library's message.
  usb().FailControl(-110, 1460, "error sending control message: Connection timed out");
  // The value stays -1 if no box is shown. The hook records how many handles are open while the
  // box is up.
  int handlesDuringBox = -1;
  scenario_.window.OnMessageBox(
      [&](const MessageBoxRecord&) { handlesDuringBox = usb().openHandles(); });

  EXPECT_EQ(HandOff(), 0);

  EXPECT_EQ(dialog().handOffError, 3u);
  EXPECT_TRUE(LogMatches(std::string("成功: 设备 5A3D:00C6 已打开\n") + kStamp +
                         "Error send control message: error sending control message: "
                         "Connection timed out" + kStamp));
  const auto boxes = scenario_.window.MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Error send control message,Return Error: '1460'");
  EXPECT_EQ(boxes[0].style, kMbOk);
  // The handle is still open while the box shows and is closed only after it.
  EXPECT_EQ(handlesDuringBox, 1);
  EXPECT_EQ(usb().openHandles(), 0);
  EXPECT_EQ(usb().ControlTransfers().at(0).data,
            (std::vector<uint8_t>{0xAA, 0x55, 0, 0, 0, 0, 0, 0}));
}

TEST_F(HandOffTest, AKeyboardRefusingTheRequestIsARequestFailure) {
  // No filter: the HID driver owns the interface.
  EXPECT_EQ(HandOff(), 0);
  // Without the filter the keyboard refuses the control request, so this ends as code 3, the same
  // as an injected transfer failure.
  EXPECT_EQ(dialog().handOffError, 3u);
  EXPECT_EQ(usb().openHandles(), 0);
  EXPECT_EQ(scenario_.window.MessageBoxes().at(0).text.rfind("Error send control message,", 0),
            0u);
}

TEST_F(HandOffTest, TheFirstBusFirstAndTheCompatiblePairLogged) {
  // This keyboard on bus 0 carries the compatible ids; the scenario's own
  // keyboard, with the profile's ids, sits on bus 1.
  keyboard().Unplug();
  KeyboardOptions options;
  options.bus = 1;
  machine().AddKeyboard(options).PlugIn(SimulatedKeyboard::Mode::kNormal);
  KeyboardOptions compatible;
  compatible.productId = 0x00D4;
  SimulatedKeyboard& first = machine().AddKeyboard(compatible);
  first.PlugIn(SimulatedKeyboard::Mode::kNormal);
  LoadFilter(machine(), first);

  // The scan keeps one keyboard per bus in bus order. So the compatible keyboard on bus 0 is found
  // first and gets the request, although it was plugged in after the bus-1 one; its product id
  // 00D4 shows in the log.
  EXPECT_EQ(HandOff(), 1);

  ASSERT_EQ(dialog().foundKeyboards.size(), 2u);
  EXPECT_EQ(dialog().foundKeyboards[0].usesCompatibleIds, 1u);
  EXPECT_EQ(dialog().foundKeyboards[1].usesCompatibleIds, 0u);
  EXPECT_EQ(usb().ControlTransfers().at(0).devInst, *first.UsbDevice());
  EXPECT_TRUE(LogMatches(std::string("成功: 设备 5A3D:00D4 已打开\n") + kStamp));
}

TEST_F(HandOffTest, TheLibraryCanBeReleasedAfterEveryPath) {
  LoadFilter(scenario_.machine, keyboard());
  EXPECT_EQ(HandOff(), 1);
  // Releasing between the two hand-offs checks that the second one, on a failing open, uses no
  // reference left from the first. Both counters stay 0.
  usb().Release();
  usb().FailOpen(5, "denied");
  EXPECT_EQ(HandOff(), 0);
  usb().Release();
  EXPECT_EQ(usb().handlesOpenAtRelease(), 0);
  EXPECT_EQ(usb().staleReferenceUses(), 0);
}

}  // namespace
}  // namespace ordwell
