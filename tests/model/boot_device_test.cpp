// The boot-mode device as the HID port reaches it: through device-interface
// enumeration, HidDevices::Open and one report each way, on simulated time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/model/model_machine.h"
#include "platform/win_errors.h"

namespace ordwell {
namespace {

using Bytes = std::vector<uint8_t>;

// A fresh ModelMachine for each test; every time value checked below is simulated milliseconds
// from machine_.clock().
class BootDeviceTest : public ::testing::Test {
 protected:
  // Sets the boot mode's report lengths (8 by default) before adding the keyboard, then plugs it
  // in boot mode and returns the keyboard that machine_ holds.
  SimulatedKeyboard& PlugBoot(uint16_t input = 8, uint16_t output = 8) {
    KeyboardOptions options;
    options.boot.caps.inputReportByteLength = input;
    options.boot.caps.outputReportByteLength = output;
    SimulatedKeyboard& keyboard = machine_.AddKeyboard(options);
    keyboard.PlugIn(SimulatedKeyboard::Mode::kBoot);
    return keyboard;
  }

  // Paths of the present HID interfaces, in enumeration order.
  std::vector<std::string> HidPaths() {
    std::vector<std::string> paths;
    auto set = machine_.devices().GetClassDevs(&kGuidDevInterfaceHid, nullptr,
                                               kDigcfPresent | kDigcfDeviceInterface);
    DeviceInterfaceData data;
    // Enumeration stops at the first index where EnumDeviceInterfaces returns false.
    for (uint32_t i = 0; set->EnumDeviceInterfaces(kGuidDevInterfaceHid, i, data); ++i) {
      std::string path;
      EXPECT_TRUE(set->GetDeviceInterfacePath(data, path));
      paths.push_back(path);
    }
    return paths;
  }

  // The boot device's interface is listed last (see 928), so back() is the boot device.
  std::unique_ptr<HidDevice> OpenBoot() { return machine_.hid().Open(HidPaths().back()); }

  // Pads head with zeros to length; for example, Report(8, {0x01, 0x01, 0x00}) gives 01 01 00 00
  // 00 00 00 00.
  static Bytes Report(size_t length, Bytes head) {
    head.resize(length, 0);
    return head;
  }

  ModelMachine machine_;
};

// Two interfaces are present: one already there before plugging, which 958 calls the mouse, and
// then the boot device with VID 5A3D and PID 9D40.
TEST_F(BootDeviceTest, InterfacePathsHaveTheWindowsShape) {
  PlugBoot();
  EXPECT_EQ(HidPaths(), (std::vector<std::string>{
                            "\\\\?\\HID#VID_046D&PID_C077#7&9a8b7c6d&0&0000#"
                            "{4d1e55b2-f16f-11cf-88cb-001111000030}",
                            "\\\\?\\HID#VID_5A3D&PID_9D40#7&2b7f5c22&0&0000#"
                            "{4d1e55b2-f16f-11cf-88cb-001111000030}"}));
}

// The lengths of 65 given to PlugBoot come back unchanged through GetCaps, and opening works with
// a fully lower-cased path.
TEST_F(BootDeviceTest, OpensByPathInAnyCaseAndTellsItsIdentity) {
  PlugBoot(65, 65);
  std::string path = HidPaths().back();
  for (char& c : path) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto device = machine_.hid().Open(path);
  ASSERT_NE(device, nullptr);
  HidAttributes attributes;
  ASSERT_TRUE(device->GetAttributes(attributes));
  EXPECT_EQ(attributes.vendorId, 0x5A3D);
  EXPECT_EQ(attributes.productId, 0x9D40);
  EXPECT_EQ(attributes.versionNumber, 0x0102);
  auto preparsed = device->GetPreparsedData();
  ASSERT_NE(preparsed, nullptr);
  HidCaps caps;
  EXPECT_EQ(preparsed->GetCaps(caps), kHidpStatusSuccess);
  EXPECT_EQ(caps.inputReportByteLength, 65);
  EXPECT_EQ(caps.outputReportByteLength, 65);
}

// The first interface exists but refuses to open with kAccessDenied, while a path that matches
// nothing gives kFileNotFound.
TEST_F(BootDeviceTest, HeldCollectionsAndUnknownPathsDoNotOpen) {
  PlugBoot();
  EXPECT_EQ(machine_.hid().Open(HidPaths().front()), nullptr) << "the mouse";
  EXPECT_EQ(machine_.hid().LastError(), winerr::kAccessDenied);
  EXPECT_EQ(machine_.hid().Open("\\\\?\\HID#VID_0000&PID_0000#x#{y}"), nullptr);
  EXPECT_EQ(machine_.hid().LastError(), winerr::kFileNotFound);
}

// attributesFail makes GetAttributes return false, and capsStatus is returned by GetCaps
// unchanged, leaving outputReportByteLength at 0.
TEST_F(BootDeviceTest, IdentityFailuresAreTheOnesAsked) {
  KeyboardOptions options;
  options.boot.attributesFail = true;
  options.boot.capsStatus = 0xC0110001;
  machine_.AddKeyboard(options).PlugIn(SimulatedKeyboard::Mode::kBoot);
  auto device = OpenBoot();
  ASSERT_NE(device, nullptr);
  HidAttributes attributes;
  EXPECT_FALSE(device->GetAttributes(attributes));
  HidCaps caps;
  EXPECT_EQ(device->GetPreparsedData()->GetCaps(caps), 0xC0110001u);
  EXPECT_EQ(caps.outputReportByteLength, 0);
}

TEST_F(BootDeviceTest, AReplyArrivesAfterTheReplyDelay) {
  SimulatedKeyboard& keyboard = PlugBoot();
  auto device = OpenBoot();
  const Bytes erase = Report(8, {0x01, 0x01, 0x00});
  ASSERT_TRUE(device->WriteReport(erase.data(), erase.size(), 2000));
  Bytes reply(8);
  size_t read = 0;
  ASSERT_TRUE(device->ReadReport(reply.data(), reply.size(), 2000, read));
  EXPECT_EQ(read, 8u);
  EXPECT_EQ(reply, Report(8, {0x01, 0x01, 0x00}));
  // One write and one reply move the clock by 1 ms; ReceivedReports holds the written report
  // exactly.
  EXPECT_EQ(machine_.clock().ElapsedMs(), 1);
  EXPECT_EQ(keyboard.ReceivedReports(), std::vector<Bytes>{erase});
}

// A report must match the caps' lengths: a 9-byte write to an 8-byte device fails with
// kInvalidParameter, and so does a read into a 7-byte buffer.
TEST_F(BootDeviceTest, AReportOfTheWrongLengthIsRefused) {
  PlugBoot(8, 8);
  auto device = OpenBoot();
  const Bytes tooLong = Report(9, {0x01, 0x01, 0x00});
  EXPECT_FALSE(device->WriteReport(tooLong.data(), tooLong.size(), 2000));
  EXPECT_EQ(machine_.hid().LastError(), winerr::kInvalidParameter);
  Bytes small(7);
  size_t read = 0;
  EXPECT_FALSE(device->ReadReport(small.data(), small.size(), 2000, read));
}

TEST_F(BootDeviceTest, NoReplyMakesTheReadWaitOutItsTimeout) {
  SimulatedKeyboard& keyboard = PlugBoot();
  // The second argument picks which occurrence of the command is affected, counting from 0, as the
  // data case at 1048 shows. Here the first erase gets no reply, so the read waits out its full
  // 2000 ms.
  keyboard.InjectFault(kBootCmdErase, 0, BootFault::kNoReply);
  auto device = OpenBoot();
  const Bytes erase = Report(8, {0x01, 0x01, 0x00});
  ASSERT_TRUE(device->WriteReport(erase.data(), erase.size(), 2000));
  Bytes reply(8);
  size_t read = 0;
  EXPECT_FALSE(device->ReadReport(reply.data(), reply.size(), 2000, read));
  EXPECT_EQ(machine_.hid().LastError(), winerr::kTimeout);
  EXPECT_EQ(machine_.clock().ElapsedMs(), 2000);
}

// The reply misses the first read's 2000 ms wait and is still queued, so the next read returns it
// with the clock at 2500.
TEST_F(BootDeviceTest, ALateReplyMissesTheWaitAndIsReadNextTime) {
  SimulatedKeyboard& keyboard = PlugBoot();
  keyboard.InjectFault(kBootCmdErase, 0, BootFault::kLateReply);
  auto device = OpenBoot();
  const Bytes erase = Report(8, {0x01, 0x01, 0x00});
  ASSERT_TRUE(device->WriteReport(erase.data(), erase.size(), 2000));
  Bytes reply(8);
  size_t read = 0;
  EXPECT_FALSE(device->ReadReport(reply.data(), reply.size(), 2000, read));
  EXPECT_EQ(machine_.clock().ElapsedMs(), 2000);
  EXPECT_TRUE(device->ReadReport(reply.data(), reply.size(), 2000, read));
  EXPECT_EQ(machine_.clock().ElapsedMs(), 2500);
  EXPECT_EQ(reply, Report(8, {0x01, 0x01, 0x00}));
}

// A stalled write fails after its 2000 ms, and the keyboard never reaches completed().
TEST_F(BootDeviceTest, AStalledWriteFailsAfterItsTimeout) {
  SimulatedKeyboard& keyboard = PlugBoot();
  keyboard.InjectFault(kBootCmdComplete, 0, BootFault::kStallWrite);
  auto device = OpenBoot();
  const Bytes complete = Report(8, {0x01, 0x05});
  EXPECT_FALSE(device->WriteReport(complete.data(), complete.size(), 2000));
  EXPECT_EQ(machine_.clock().ElapsedMs(), 2000);
  EXPECT_FALSE(keyboard.completed());
}

TEST_F(BootDeviceTest, ADisconnectRemovesTheDeviceAndFailsTheRead) {
  SimulatedKeyboard& keyboard = PlugBoot();
  std::vector<std::string> removed;
  auto registration = machine_.notifications().Register(
      kGuidDevInterfaceHid, [&](uint32_t type, const std::string& name) {
        if (type == kDbtDeviceRemoveComplete) removed.push_back(name);
      });
  // The fourth data command (k == 3) disconnects the device, so only the reads for k 0 to 2
  // succeed.
  keyboard.InjectFault(kBootCmdData, 3, BootFault::kDisconnect);
  auto device = OpenBoot();
  // Taken while the device is present, to compare with the removal notice and to try opening again
  // afterwards.
  const std::string path = HidPaths().back();
  Bytes reply(8);
  size_t read = 0;
  const Bytes select = Report(8, {0x01, 0x02, 0x00});
  ASSERT_TRUE(device->WriteReport(select.data(), select.size(), 2000));
  ASSERT_TRUE(device->ReadReport(reply.data(), reply.size(), 2000, read));
  for (uint8_t k = 0; k < 4; ++k) {
    const Bytes data = Report(8, {0x01, 0x03, k, 1, 2, 3, 4, 5});
    ASSERT_TRUE(device->WriteReport(data.data(), data.size(), 2000));
    EXPECT_EQ(device->ReadReport(reply.data(), reply.size(), 2000, read), k < 3) << int(k);
  }
  // After the disconnect: LastError is kDeviceNotConnected, one removal notice carries the
  // device's path, the keyboard's mode is absent, and both writing and reopening fail.
  EXPECT_EQ(machine_.hid().LastError(), winerr::kDeviceNotConnected);
  EXPECT_EQ(removed, std::vector<std::string>{path});
  EXPECT_EQ(keyboard.mode(), SimulatedKeyboard::Mode::kAbsent);
  EXPECT_FALSE(device->WriteReport(select.data(), select.size(), 2000));
  EXPECT_EQ(machine_.hid().Open(path), nullptr);
}

// The action is registered for the second erase (occurrence 1). The first exchange leaves the
// clock at 1 ms, so ranAt == 1 shows that the action ran before the second erase was answered, not
// after.
TEST_F(BootDeviceTest, ACommandActionRunsBeforeTheCommandIsAnswered) {
  SimulatedKeyboard& keyboard = PlugBoot();
  int64_t ranAt = -1;
  keyboard.OnCommand(kBootCmdErase, 1, [&] { ranAt = machine_.clock().ElapsedMs(); });
  auto device = OpenBoot();
  Bytes reply(8);
  size_t read = 0;
  for (uint8_t page = 0; page < 3; ++page) {
    const Bytes erase = Report(8, {0x01, 0x01, page});
    ASSERT_TRUE(device->WriteReport(erase.data(), erase.size(), 2000));
    ASSERT_TRUE(device->ReadReport(reply.data(), reply.size(), 2000, read));
  }
  EXPECT_EQ(ranAt, 1);
}

}  // namespace
}  // namespace ordwell
