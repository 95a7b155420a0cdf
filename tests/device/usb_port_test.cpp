// The port on the modelled machine: which HID interface it takes, what it
// reads at open, and what an exchange sends, keeps and refuses.
#include "device/usb_port.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/model/fixed_hid_endpoint.h"
#include "platform/model/model_machine.h"

namespace ordwell {
namespace {

// 0x01 is answered with a reply. 0x05 is sent without reading one, as
// TheCompleteCommandReadsNoReply shows.
constexpr int kErase = 0x01;
constexpr int kComplete = 0x05;

// A HID interface that only tells who it is; its product string names it.
DeviceSpec HidInterface(ModelClock& clock, int number, HidIdentity identity) {
  // Only the product string differs between these interfaces, so the test can tell which one the
  // port took.
  const std::string name = "interface" + std::to_string(number);
  identity.product = name;
  identity.caps.inputReportByteLength = 64;
  identity.caps.outputReportByteLength = 64;
  DeviceSpec spec;
  spec.setupClass = kGuidDevClassHidClass;
  spec.enumerator = "HID";
  spec.hardwareIds = {"HID\\" + name};
  spec.description = "HID-compliant device";
  spec.interfaces = {{kGuidDevInterfaceHid, "\\\\?\\HID#" + name + "#1#{4d1e55b2}"}};
  // The endpoint answers identity queries only, timed on the machine's clock.
  spec.hid = std::make_shared<FixedHidEndpoint>(clock, identity);
  return spec;
}

HidIdentity Identity(uint16_t vendorId, uint16_t productId, uint16_t version) {
  HidIdentity identity;
  identity.attributes = {vendorId, productId, version};
  return identity;
}

// Makes the attributes query fail for this interface.
HidIdentity Unreadable(HidIdentity identity) {
  identity.attributesFail = true;
  return identity;
}

// Makes opening this interface fail with code 5.
HidIdentity Unopenable(HidIdentity identity) {
  identity.openError = 5;
  return identity;
}

struct MatchCase {
  const char* name;
  std::vector<HidIdentity> interfaces;  // in enumeration order
  std::optional<int> taken;             // position of the one opened
};

class PortMatchTest : public testing::TestWithParam<MatchCase> {
 protected:
  // No background devices, so only the interfaces a case lists are enumerated.
  ModelMachine machine_{MachineOptions{.backgroundDevices = false}};
};

TEST_P(PortMatchTest, TakesTheFirstBootModeInterface) {
  std::vector<DeviceSpec> specs;
  for (size_t i = 0; i < GetParam().interfaces.size(); ++i)
    specs.push_back(HidInterface(machine_.clock(), static_cast<int>(i),
                                 GetParam().interfaces[i]));
  machine_.Plug(specs);
  CUsbPort port(machine_.devices(), machine_.hid());

  const int opened = port.Open();

  // With no match, Open returns 0, keeps no handle and leaves the device list empty.
  if (!GetParam().taken) {
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(port.m_device, nullptr);
    EXPECT_TRUE(port.m_deviceList.empty());
    return;
  }
  const int taken = *GetParam().taken;
  const HidAttributes& expected = GetParam().interfaces[taken].attributes;
  ASSERT_EQ(opened, 1);
  EXPECT_NE(port.m_device, nullptr);
  // Only the taken interface is listed, at its enumeration position. The port's vendor, product
  // and version equal that interface's attributes.
  ASSERT_EQ(port.m_deviceList.size(), 1u);
  EXPECT_EQ(port.m_deviceList[0].product, "interface" + std::to_string(taken));
  EXPECT_EQ(port.m_deviceList[0].interfaceIndex, taken);
  EXPECT_EQ(port.m_vendorId, expected.vendorId);
  EXPECT_EQ(port.m_productId, expected.productId);
  EXPECT_EQ(port.m_attributes.versionNumber, expected.versionNumber);
}

// 0x6E29:0x3B17 is taken only at version 0x0101, and 0x5A3D:0x9D40 at any version. Other ids,
// including 0x5A3D:0x00C6, are passed over. An interface whose attributes cannot be read, or that
// cannot be opened, is skipped for the next one.
INSTANTIATE_TEST_SUITE_P(
    Interfaces, PortMatchTest,
    testing::Values(
        MatchCase{"FirstIdentityAtVersion0101", {Identity(0x6E29, 0x3B17, 0x0101)}, 0},
        MatchCase{"FirstIdentityAtVersion0100", {Identity(0x6E29, 0x3B17, 0x0100)},
                  std::nullopt},
        MatchCase{"SecondIdentityAtAnyVersion", {Identity(0x5A3D, 0x9D40, 0x4321)}, 0},
        MatchCase{"OtherDevicesPassed",
                  {Identity(0x046D, 0xC077, 0x7200), Identity(0x5A3D, 0x00C6, 0x0100),
                   Identity(0x6E29, 0x3B17, 0x0101)},
                  2},
        MatchCase{"FirstInOrderWins",
                  {Identity(0x5A3D, 0x9D40, 0x0102), Identity(0x6E29, 0x3B17, 0x0101)}, 0},
        MatchCase{"UnreadableAttributesSkipped",
                  {Unreadable(Identity(0x6E29, 0x3B17, 0x0101)),
                   Identity(0x5A3D, 0x9D40, 0x0102)},
                  1},
        MatchCase{"UnopenableSkipped",
                  {Unopenable(Identity(0x5A3D, 0x9D40, 0x0102)),
                   Identity(0x6E29, 0x3B17, 0x0101)},
                  1},
        MatchCase{"NothingPresent", {}, std::nullopt}),
    [](const testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

// A machine with the keyboard in boot mode, answering at once.
class PortExchangeTest : public testing::Test {
 protected:
  // Plugs one keyboard in boot mode with the given report lengths and no reply delay, then opens
  // the port. It then clears CommandBuffer and fills ReplyBuffer with 0xEE, so any byte the port
  // does not write stays visible.
  CUsbPort& OpenPort(uint16_t inputLength, uint16_t outputLength) {
    KeyboardOptions options;
    options.boot.caps.inputReportByteLength = inputLength;
    options.boot.caps.outputReportByteLength = outputLength;
    options.replyDelayMs = 0;
    keyboard_ = &machine_.AddKeyboard(options);
    keyboard_->PlugIn(SimulatedKeyboard::Mode::kBoot);
    EXPECT_EQ(port_.Open(), 1);
    CommandBuffer.fill(0);
    ReplyBuffer.fill(0xEE);
    return port_;
  }

  size_t Sent() const { return keyboard_->ReceivedReports().size(); }

  // machine_ is declared before port_, so it already exists when port_'s initializer takes its
  // device and HID interfaces.
  ModelMachine machine_;
  CUsbPort port_{machine_.devices(), machine_.hid()};
  // Set by OpenPort. Sent reads the received reports through it.
  SimulatedKeyboard* keyboard_ = nullptr;
};

TEST_F(PortExchangeTest, OpenReadsTheReportLengths) {
  OpenPort(65, 9);
  EXPECT_EQ(port_.m_inputReportLength, 65);
  EXPECT_EQ(port_.m_outputReportLength, 9);
  EXPECT_EQ(port_.m_vendorId, 0x5A3D);
  EXPECT_EQ(port_.m_productId, 0x9D40);
}

TEST_F(PortExchangeTest, OpenFailsWithoutPreparsedData) {
  KeyboardOptions options;
  options.boot.preparsedDataFail = true;
  machine_.AddKeyboard(options).PlugIn(SimulatedKeyboard::Mode::kBoot);
  // Without preparsed data, Open fails and holds no device.
  EXPECT_EQ(port_.Open(), 0);
  EXPECT_EQ(port_.m_device, nullptr);
}

// A failing caps query still opens the port but leaves both lengths 0. With both lengths 0, any
// exchange fails before a report goes out.
TEST_F(PortExchangeTest, UnreadableCapsOpenButEveryExchangeFailsUnsent) {
  KeyboardOptions options;
  options.boot.capsStatus = 0xC0110001;
  keyboard_ = &machine_.AddKeyboard(options);
  keyboard_->PlugIn(SimulatedKeyboard::Mode::kBoot);
  ASSERT_EQ(port_.Open(), 1);
  EXPECT_EQ(port_.m_outputReportLength, 0);
  EXPECT_EQ(port_.m_inputReportLength, 0);
  EXPECT_EQ(port_.SendCommand(kComplete, 0), 0);
  EXPECT_EQ(Sent(), 0u);
}

TEST_F(PortExchangeTest, NoDeviceNoExchange) {
  // The port was never opened, so both kinds of command fail.
  EXPECT_EQ(port_.SendCommand(kErase, 1), 0);
  EXPECT_EQ(port_.SendFramedCommand(kErase, 1, false), 0);
}

struct SizeCase {
  const char* name;
  uint16_t input;
  uint16_t output;
  bool framed;
  int length;
  int expected;
};

class PortSizeTest : public PortExchangeTest,
                     public testing::WithParamInterface<SizeCase> {};

TEST_P(PortSizeTest, APayloadThatDoesNotFitIsNeverSent) {
  const SizeCase& c = GetParam();
  CUsbPort& port = OpenPort(c.input, c.output);
  const int result = c.framed ? port.SendFramedCommand(kErase, c.length, false)
                              : port.SendCommand(kErase, c.length);
  EXPECT_EQ(result, c.expected);
  // A refused command sends nothing.
  EXPECT_EQ(Sent(), c.expected == 1 ? 1u : 0u);
}

// A plain command needs length + 2 bytes of output report: 6 fits in 8 but not in 7, and 62 fits
// in 64. A framed command needs length + 3: 61 fits in 64 but 62 does not. Either also needs a
// nonzero input report and a length that is not negative and not over the staging area (129 fails
// even with 200-byte reports).
INSTANTIATE_TEST_SUITE_P(
    Lengths, PortSizeTest,
    testing::Values(SizeCase{"PlainFillsEightBytes", 8, 8, false, 6, 1},
                    SizeCase{"PlainOneTooLong", 8, 7, false, 6, 0},
                    SizeCase{"FramedFillsSixtyFourBytes", 64, 64, true, 61, 1},
                    SizeCase{"FramedOneTooLong", 64, 64, true, 62, 0},
                    SizeCase{"PlainTakesTheLengthByteSpace", 64, 64, false, 62, 1},
                    SizeCase{"NoInputReport", 0, 64, false, 1, 0},
                    SizeCase{"MoreThanTheStagingArea", 8, 200, false, 129, 0},
                    SizeCase{"NegativeLength", 8, 8, false, -1, 0}),
    [](const testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

TEST_F(PortExchangeTest, ALongReplyKeepsOnly128Bytes) {
  // The 200-byte input report is longer than the staging area, so the reply is cut at
  // kStagingSize. The zeros checked from byte 3 on come from the reply, not from the 0xEE fill.
  CUsbPort& port = OpenPort(200, 8);
  CommandBuffer[0] = 5;
  ASSERT_EQ(port.SendCommand(kErase, 1), 1);
  // Id, status "erased", the page echoed.
  EXPECT_EQ(ReplyBuffer[0], 0x01);
  EXPECT_EQ(ReplyBuffer[1], 0x01);
  EXPECT_EQ(ReplyBuffer[2], 5);
  for (size_t i = 3; i < kStagingSize; ++i) ASSERT_EQ(ReplyBuffer[i], 0) << i;
}

TEST_F(PortExchangeTest, AShortReplyLeavesTheRestInPlace) {
  // An 8-byte reply writes bytes 0 to 7 only. Byte 7 is the reply's zero padding, and the rest
  // keeps the 0xEE fill.
  CUsbPort& port = OpenPort(8, 8);
  CommandBuffer[0] = 5;
  ASSERT_EQ(port.SendCommand(kErase, 1), 1);
  EXPECT_EQ(ReplyBuffer[2], 5);
  EXPECT_EQ(ReplyBuffer[7], 0x00);
  for (size_t i = 8; i < kStagingSize; ++i) ASSERT_EQ(ReplyBuffer[i], 0xEE) << i;
}

TEST_F(PortExchangeTest, TheCompleteCommandReadsNoReply) {
  CUsbPort& port = OpenPort(64, 64);
  // The model clock does not move, so the port waits for no reply. The keyboard still marks the
  // run complete.
  const int64_t before = machine_.clock().ElapsedMs();
  EXPECT_EQ(port.SendFramedCommand(kComplete, 0, false), 1);
  EXPECT_EQ(machine_.clock().ElapsedMs(), before);
  for (uint8_t b : ReplyBuffer) ASSERT_EQ(b, 0xEE);
  EXPECT_TRUE(keyboard_->completed());
}

TEST_F(PortExchangeTest, ALateReplyFailsAfter2000Ms) {
  CUsbPort& port = OpenPort(64, 64);
  keyboard_->InjectFault(kErase, 0, BootFault::kLateReply);
  // The reply comes after the port's 2000 ms wait, measured on the model clock, so nothing reaches
  // ReplyBuffer.
  const int64_t before = machine_.clock().ElapsedMs();
  EXPECT_EQ(port.SendFramedCommand(kErase, 1, false), 0);
  EXPECT_EQ(machine_.clock().ElapsedMs() - before, 2000);
  EXPECT_EQ(ReplyBuffer[0], 0xEE);
}

TEST_F(PortExchangeTest, AWriteThatIsNotTakenFailsAfter2000Ms) {
  CUsbPort& port = OpenPort(8, 8);
  keyboard_->InjectFault(kErase, 0, BootFault::kStallWrite);
  // A write the keyboard never takes also times out after 2000 ms.
  const int64_t before = machine_.clock().ElapsedMs();
  EXPECT_EQ(port.SendCommand(kErase, 1), 0);
  EXPECT_EQ(machine_.clock().ElapsedMs() - before, 2000);
}

TEST_F(PortExchangeTest, ADeviceThatLeavesFailsTheRead) {
  CUsbPort& port = OpenPort(8, 8);
  keyboard_->InjectFault(kErase, 0, BootFault::kDisconnect);
  // The first command's report is sent, but its read fails when the keyboard leaves. The second
  // command fails without sending, so only one report arrives.
  EXPECT_EQ(port.SendCommand(kErase, 1), 0);
  EXPECT_EQ(port.SendCommand(kErase, 1), 0);
  EXPECT_EQ(Sent(), 1u);
}

}  // namespace
}  // namespace ordwell
