/*
 * Tests the hidraw-backed HID layer against a umockdev testbed holding a fake keyboard and the
 * boot device, whose /dev/hidraw2 ioctls are answered by HidrawNode on the testbed's loop thread.
 * Each test opens the device by its Windows-shaped interface path, then checks its attributes and
 * strings, the caps parsed from its report descriptor, how errno values from failing ioctls turn
 * into Windows error numbers, and exact report exchange through the node's pseudo-terminal device
 * end. HidrawPacketTest instead builds a LinuxHidDevice over one end of a SOCK_SEQPACKET pair, to
 * check report boundaries and hang-up. Tests open the device before taking DeviceEnd, because that
 * end fails with EIO until the node is open.
 */
#include "platform/linux/linux_hid_devices.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <linux/hidraw.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <vector>

#include "fake_devices.h"
#include "platform/linux/last_error.h"
#include "platform/win_errors.h"
#include "testbed.h"

namespace ordwell {
namespace {

using Bytes = std::vector<uint8_t>;

const std::string kHid = "#{4d1e55b2-f16f-11cf-88cb-001111000030}";
// The path names node hidraw2 together with the boot device's vendor and product ids; Open checks
// both against the testbed, as the reused-node and gone-node cases at 142 show.
const std::string kBootPath = "\\\\?\\HID#VID_6E29&PID_3B17#hidraw2" + kHid;

// Report id 1, 63 data bytes each way.
const Bytes kVendor64 = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85,
                         0x01, 0x09, 0x02, 0x15, 0x00, 0x26, 0xFF, 0x00,
                         0x75, 0x08, 0x95, 0x3F, 0x81, 0x02, 0x09, 0x03,
                         0x95, 0x3F, 0x91, 0x02, 0xC0};
// No report ids: 7 data bytes each way.
const Bytes kNoIds8 = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x09,
                       0x02, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08,
                       0x95, 0x07, 0x81, 0x02, 0x09, 0x03, 0x95, 0x07,
                       0x91, 0x02, 0xC0};

// The kernel's side of the boot device's hidraw node: its ioctls answered
// from what the test sets, with any of them made to fail.
class HidrawNode {
 public:
  // Runs on the testbed's loop thread while the code under test blocks in ioctl, so every access
  // to the node's state takes mutex_, shared with SetDescriptor and Fail. A request equal to
  // failing_ fails with failError_ before any other case is tried; failing_ starts at 0, which
  // none of the hidraw requests here equal. Requests that are not listed get ENOTTY.
  IoctlReply Handle(unsigned long request, UMockdevIoctlClient* client) {
    std::lock_guard lock(mutex_);
    if (failing_ == request) return {-1, failError_};
    switch (request) {
      case HIDIOCGRAWINFO: {
        auto* info = IoctlArgument<hidraw_devinfo>(client);
        info->bustype = 3;  // BUS_USB
        // hidraw_devinfo declares vendor and product as signed 16-bit fields, hence the casts; the
        // test at 131 reads them back as 0x6E29 and 0x3B17.
        info->vendor = static_cast<int16_t>(0x6E29);
        info->product = static_cast<int16_t>(0x3B17);
        return {};
      }
      // Answers the size that a caller reads before asking for the descriptor itself with
      // HIDIOCGRDESC.
      case HIDIOCGRDESCSIZE:
        *IoctlArgument<int>(client) = static_cast<int>(descriptor_.size());
        return {};
      case HIDIOCGRDESC: {
        auto* descriptor = IoctlArgument<hidraw_report_descriptor>(client);
        // Copies descriptor_.size() bytes into value, whatever size the caller wrote into the
        // argument.
        std::memcpy(descriptor->value, descriptor_.data(), descriptor_.size());
        return {};
      }
      default:
        return {-1, ENOTTY};
    }
  }
  void SetDescriptor(Bytes descriptor) {
    std::lock_guard lock(mutex_);
    descriptor_ = std::move(descriptor);
  }
  // Only one request fails at a time; a later call replaces the earlier request and error.
  void Fail(unsigned long request, int error) {
    std::lock_guard lock(mutex_);
    failing_ = request;
    failError_ = error;
  }

 private:
  std::mutex mutex_;
  // Defaults to the report-id descriptor, so tests that never call SetDescriptor see 64-byte
  // reports: the id byte plus 63 data bytes, checked at 163.
  Bytes descriptor_ = kVendor64;
  unsigned long failing_ = 0;
  int failError_ = 0;
};

class LinuxHidDevicesTest : public testing::Test {
 protected:
  void SetUp() override {
    // Both devices are added in one call, and ASSERT in SetUp stops the test if the text is
    // refused.
    ASSERT_TRUE(testbed_.Add(std::string(fake::kKeyboard) + "\n" + fake::kBootDevice));
    // Only the boot device's node gets a handler; the lambda forwards every ioctl on it to node_.
    testbed_.HandleIoctls("/dev/hidraw2", [this](unsigned long request, auto* client) {
      return node_.Handle(request, client);
    });
  }

  // Uses EXPECT because a function that returns a value cannot use ASSERT; callers that need the
  // device still ASSERT on the result.
  std::unique_ptr<HidDevice> OpenBootDevice() {
    auto device = hid_.Open(kBootPath);
    EXPECT_TRUE(device) << hid_.LastError();
    return device;
  }

  // The device end of the node (it fails with EIO until the node is open).
  int DeviceEnd() {
    const int fd = testbed_.DeviceEnd("/dev/hidraw2");
    // Non-blocking, so ReadDeviceEnd can poll against a deadline instead of hanging in read.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
  }

  // Reads until expected bytes arrive or 5 s pass, sleeping 1 ms whenever read returns 0 or -1
  // (EAGAIN on the non-blocking end). It returns only what arrived, so a short result fails the
  // comparison instead of hanging; for example, reads of 40 and then 24 bytes give the full 64.
  Bytes ReadDeviceEnd(int fd, size_t expected) {
    Bytes bytes(expected);
    size_t got = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (got < expected && std::chrono::steady_clock::now() < until) {
      const ssize_t n = read(fd, bytes.data() + got, expected - got);
      if (n > 0) got += static_cast<size_t>(n);
      else usleep(1000);
    }
    bytes.resize(got);
    return bytes;
  }

  Testbed testbed_;
  HidrawNode node_;
  LinuxHidDevices hid_;
};

// The version number comes from the USB device's bcdDevice, as the comment at 133 says, and the
// serial-number getter returns false for this device.
TEST_F(LinuxHidDevicesTest, OpensByPathWithAttributesAndStrings) {
  EXPECT_EQ(hid_.GetHidGuid(), kGuidDevInterfaceHid);
  auto device = OpenBootDevice();
  ASSERT_TRUE(device);
  HidAttributes attributes;
  ASSERT_TRUE(device->GetAttributes(attributes));
  EXPECT_EQ(attributes.vendorId, 0x6E29);
  EXPECT_EQ(attributes.productId, 0x3B17);
  EXPECT_EQ(attributes.versionNumber, 0x0101);  // the USB device's bcdDevice
  std::string text;
  ASSERT_TRUE(device->GetProductString(text));
  EXPECT_EQ(text, "Boot Device");
  ASSERT_TRUE(device->GetManufacturerString(text));
  EXPECT_EQ(text, "Maker");
  EXPECT_FALSE(device->GetSerialNumberString(text));
}

// A path that names the node with other ids, a node that does not exist, or a bare /dev path all
// give nullptr with kFileNotFound, so Open does more than look up the node name.
TEST_F(LinuxHidDevicesTest, APathThatNoLongerFitsItsNodeDoesNotOpen) {
  for (const std::string& path :
       {"\\\\?\\HID#VID_5A3D&PID_00C6&MI_00#hidraw2" + kHid,  // node reused
        "\\\\?\\HID#VID_6E29&PID_3B17#hidraw9" + kHid,        // node gone
        std::string("/dev/hidraw2")}) {
    EXPECT_EQ(hid_.Open(path), nullptr) << path;
    EXPECT_EQ(hid_.LastError(), winerr::kFileNotFound);
  }
  // the case of the path does not matter
  std::string lower = kBootPath;
  // Lower-casing the whole path, GUID included, still opens the device.
  for (char& c : lower) c = static_cast<char>(std::tolower(c));
  EXPECT_NE(hid_.Open(lower), nullptr);
}

// With kVendor64 the caps give usage page 0xFF00, and the report lengths count the id byte: 1 + 63
// = 64.
TEST_F(LinuxHidDevicesTest, CapsComeFromTheReportDescriptor) {
  auto device = OpenBootDevice();
  auto preparsed = device->GetPreparsedData();
  ASSERT_TRUE(preparsed);
  HidCaps caps;
  ASSERT_EQ(preparsed->GetCaps(caps), kHidpStatusSuccess);
  EXPECT_EQ(caps.usagePage, 0xFF00);
  EXPECT_EQ(caps.inputReportByteLength, 64);
  EXPECT_EQ(caps.outputReportByteLength, 64);
}

// One injected failure: its test name, the ioctl to fail, the errno it fails with, and the Windows
// error number expected from LastError.
struct InjectedError {
  const char* name;
  unsigned long request;
  int error;
  uint32_t expected;
};

// Makes gtest print the case's name instead of the raw bytes of the struct.
void PrintTo(const InjectedError& e, std::ostream* os) { *os << e.name; }

class HidrawInjectedErrorTest
    : public LinuxHidDevicesTest,
      public testing::WithParamInterface<InjectedError> {};

// Open must still succeed while one ioctl is set to fail, because these ioctls are only issued
// later: HIDIOCGRAWINFO by GetAttributes, and the descriptor ioctls by GetPreparsedData.
TEST_P(HidrawInjectedErrorTest, FailsWithTheWindowsNumber) {
  node_.Fail(GetParam().request, GetParam().error);
  auto device = OpenBootDevice();
  ASSERT_TRUE(device);
  if (GetParam().request == HIDIOCGRAWINFO) {
    HidAttributes attributes;
    EXPECT_FALSE(device->GetAttributes(attributes));
  } else {
    EXPECT_EQ(device->GetPreparsedData(), nullptr);
  }
  EXPECT_EQ(hid_.LastError(), GetParam().expected);
}

// ENODEV maps to kDeviceNotConnected, EIO to kGenFailure and EACCES to kAccessDenied; the lambda
// names each instance after its name field.
INSTANTIATE_TEST_SUITE_P(
    Ioctls, HidrawInjectedErrorTest,
    testing::Values(
        InjectedError{"InfoGone", HIDIOCGRAWINFO, ENODEV, winerr::kDeviceNotConnected},
        InjectedError{"SizeFails", HIDIOCGRDESCSIZE, EIO, winerr::kGenFailure},
        InjectedError{"DescriptorDenied", HIDIOCGRDESC, EACCES, winerr::kAccessDenied}),
    [](const auto& info) { return std::string(info.param.name); });

// A descriptor that opens a collection and never closes it parses to no caps, so GetPreparsedData
// returns nullptr and sets kInvalidData.
TEST_F(LinuxHidDevicesTest, AnUnparsableDescriptorGivesNoCaps) {
  node_.SetDescriptor({0xA1, 0x01});  // a collection never closed
  auto device = OpenBootDevice();
  EXPECT_EQ(device->GetPreparsedData(), nullptr);
  EXPECT_EQ(hid_.LastError(), winerr::kInvalidData);
}

// A 64-byte report, report id 0x01 included, reaches the device end unchanged. A 64-byte reply
// written back is read into a 128-byte buffer pre-filled with 0xEE while only 64 bytes are asked
// for, so byte 64 must keep 0xEE.
TEST_F(LinuxHidDevicesTest, AnExchangeCarriesTheReportsByteForByte) {
  auto device = OpenBootDevice();
  const int deviceEnd = DeviceEnd();
  Bytes command(64, 0);
  command[0] = 0x01;
  command[1] = 0x01;
  command[3] = 0x07;
  ASSERT_TRUE(device->WriteReport(command.data(), command.size(), 2000));
  EXPECT_EQ(ReadDeviceEnd(deviceEnd, 64), command);

  Bytes reply(64, 0);
  reply[0] = 0x01;
  reply[2] = 0x01;
  ASSERT_EQ(write(deviceEnd, reply.data(), reply.size()), 64);
  Bytes got(128, 0xEE);
  size_t bytesRead = 0;
  ASSERT_TRUE(device->ReadReport(got.data(), 64, 2000, bytesRead));
  EXPECT_EQ(bytesRead, 64u);
  EXPECT_EQ(Bytes(got.begin(), got.begin() + 64), reply);
  EXPECT_EQ(got[64], 0xEE);  // nothing past the length asked for
}

// With kNoIds8 the device end sends 7 bytes with no report id, and ReadReport puts 0x00 in front,
// so the caller gets 8 bytes that start with an id byte of zero.
TEST_F(LinuxHidDevicesTest, AReportWithoutIdGetsALeadingZero) {
  node_.SetDescriptor(kNoIds8);
  auto device = OpenBootDevice();
  const int deviceEnd = DeviceEnd();
  const Bytes reply = {0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
  ASSERT_EQ(write(deviceEnd, reply.data(), reply.size()), 7);
  uint8_t got[8] = {0xEE};
  size_t bytesRead = 0;
  ASSERT_TRUE(device->ReadReport(got, sizeof got, 2000, bytesRead));
  EXPECT_EQ(bytesRead, 8u);
  EXPECT_EQ(Bytes(got, got + 8),
            (Bytes{0x00, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}));
}

// Nothing is written to the device end, so the read must fail with kTimeout after at least its
// 2000 ms. The upper bound of 10000 ms catches a read that waits far longer than it was asked to.
TEST_F(LinuxHidDevicesTest, AReadWithoutReplyEndsAfterItsTimeOut) {
  auto device = OpenBootDevice();
  uint8_t got[64];
  size_t bytesRead = 0;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(device->ReadReport(got, sizeof got, 2000, bytesRead));
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(hid_.LastError(), winerr::kTimeout);
  EXPECT_GE(waited, std::chrono::milliseconds(2000));
  EXPECT_LT(waited, std::chrono::milliseconds(10000));
}

// Writes 64-byte reports while nobody reads the device end, until one write fails. start is reset
// before each write, so waited measures only the last, failing write. The cap of 100000 writes
// ends the test if the queue never fills.
TEST_F(LinuxHidDevicesTest, AWriteThatFindsNoRoomEndsAfterItsTimeOut) {
  auto device = OpenBootDevice();
  // Only opening the device end matters here; the descriptor it returns is not used.
  DeviceEnd();  // opened, but nobody reads: the terminal's queue fills
  const Bytes report(64, 0x01);
  bool wrote = true;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 100000 && wrote; ++i) {
    start = std::chrono::steady_clock::now();
    wrote = device->WriteReport(report.data(), report.size(), 2000);
  }
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(wrote);
  EXPECT_EQ(hid_.LastError(), winerr::kTimeout);
  EXPECT_GE(waited, std::chrono::milliseconds(2000));
}

// A packet socket keeps report boundaries as hidraw does, and hangs up as a
// removed node does.
class HidrawPacketTest : public testing::Test {
 protected:
  // fds[0] goes to the LinuxHidDevice, built with a default-constructed SysfsDevice, and peer_
  // keeps fds[1]; both ends are non-blocking.
  void SetUp() override {
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK, 0, fds), 0);
    SysfsDevice node;
    device_ = std::make_unique<LinuxHidDevice>(UniqueFd(fds[0]), node);
    peer_ = UniqueFd(fds[1]);
  }

  std::unique_ptr<LinuxHidDevice> device_;
  UniqueFd peer_;
};

// Two writes of 3 and 4 bytes come back as two reads of 3 and 4 bytes with no byte added. got[3]
// == 0x09 is the last byte of the second report, so the reports were not merged.
TEST_F(HidrawPacketTest, EachReadTakesOneReport) {
  const uint8_t first[] = {0x01, 0x01, 0x00};
  const uint8_t second[] = {0x01, 0x02, 0x05, 0x09};
  ASSERT_EQ(write(peer_.get(), first, sizeof first), 3);
  ASSERT_EQ(write(peer_.get(), second, sizeof second), 4);
  uint8_t got[64];
  size_t bytesRead = 0;
  ASSERT_TRUE(device_->ReadReport(got, sizeof got, 2000, bytesRead));
  EXPECT_EQ(bytesRead, 3u);
  ASSERT_TRUE(device_->ReadReport(got, sizeof got, 2000, bytesRead));
  EXPECT_EQ(bytesRead, 4u);
  EXPECT_EQ(got[3], 0x09);
}

// Replacing peer_ with an empty UniqueFd hangs up the other end. The read must then fail with
// kDeviceNotConnected in under 1000 ms, well before its 2000 ms timeout, and a write must also
// fail with some error.
TEST_F(HidrawPacketTest, AHangUpFailsTheExchangeAtOnce) {
  peer_ = UniqueFd();
  uint8_t got[64];
  size_t bytesRead = 0;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(device_->ReadReport(got, sizeof got, 2000, bytesRead));
  EXPECT_EQ(ThreadLastError(), winerr::kDeviceNotConnected);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
  EXPECT_FALSE(device_->WriteReport(got, 8, 2000));
  EXPECT_NE(ThreadLastError(), winerr::kSuccess);
}

}  // namespace
}  // namespace ordwell
