/*
 * Tests LinuxUsbLib, which binds a USB library file from a given path, against a umockdev testbed
 * holding two usbfs nodes. UsbfsNode records every claim and control request on the keyboard's
 * node and answers as each test chooses. SetUp copies the library file named by ORDWELL_LIBUSB_0_1
 * into a temporary folder as libusb0.so before each test. The cases cover the scan, the exact
 * bytes and order of a control request, errno values turned into Windows numbers alongside the
 * library's text, a node removed after the scan, a missing library file, and rebinding after
 * Release while a handle stays open.
 */
#include "platform/linux/linux_usb_lib.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <linux/usbdevice_fs.h>

#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/win_errors.h"
#include "temp_folder.h"
#include "testbed.h"

namespace ordwell {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The keyboard on bus 1 and the boot device on bus 2, as usbfs nodes whose
// content is the device descriptor, as the kernel's is.
constexpr char kUsbfs[] = R"(P: /devices/usb1/1-1
N: bus/usb/001/002=12010002000000403D5AC600000101020001
E: SUBSYSTEM=usb
E: DEVTYPE=usb_device
A: idVendor=5a3d
A: idProduct=00c6

P: /devices/usb2/2-1
N: bus/usb/002/005=1201000200000040296E173B010101020001
E: SUBSYSTEM=usb
E: DEVTYPE=usb_device
A: idVendor=6e29
A: idProduct=3b17
)";

// One USBDEVFS_CONTROL request as the node saw it, with its data bytes copied out of the caller's
// buffer.
struct ControlRequest {
  uint8_t requestType = 0;
  uint8_t request = 0;
  uint16_t value = 0;
  uint16_t index = 0;
  uint32_t timeout = 0;
  Bytes data;
};

// The kernel's side of the keyboard's usbfs node: what the library asked,
// in order, and the answers the test chose.
class UsbfsNode {
 public:
  // A claim is logged as "claim N" with the interface number and answered with claimReply_, which
  // succeeds unless a test sets it. A control request is logged and copied; when its data buffer
  // cannot be resolved, the copy is empty. It returns controlReply_ if that carries an error, and
  // otherwise wLength as the count transferred, which is what ControlMsg returns (8 at 600). Any
  // other ioctl gets ENOTTY.
  IoctlReply Handle(unsigned long request, UMockdevIoctlClient* client) {
    std::lock_guard lock(mutex_);
    if (request == USBDEVFS_CLAIMINTERFACE) {
      calls_.push_back("claim " + std::to_string(*IoctlArgument<unsigned>(client)));
      return claimReply_;
    }
    if (request == USBDEVFS_CONTROL) {
      const auto* setup = IoctlArgument<usbdevfs_ctrltransfer>(client);
      const uint8_t* data = IoctlBuffer<usbdevfs_ctrltransfer>(
          client, offsetof(usbdevfs_ctrltransfer, data), setup->wLength);
      ControlRequest seen{setup->bRequestType, setup->bRequest, setup->wValue,
                          setup->wIndex, setup->timeout,
                          Bytes(data, data + (data ? setup->wLength : 0))};
      controls_.push_back(seen);
      calls_.push_back("control");
      return controlReply_.error ? controlReply_
                                 : IoctlReply{setup->wLength, 0};
    }
    return {-1, ENOTTY};
  }

  // Public so tests can read them under mutex_ once the library has finished its calls.
  std::mutex mutex_;
  std::vector<std::string> calls_;
  std::vector<ControlRequest> controls_;
  IoctlReply claimReply_;
  IoctlReply controlReply_;
};

class LinuxUsbLibTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testbed_.Add(kUsbfs));
    // Only the keyboard's node at 001/002 gets a handler; the boot device's node at 002/005 has
    // none.
    testbed_.HandleIoctls("/dev/bus/usb/001/002",
                          [this](unsigned long request, auto* client) {
                            return node_.Handle(request, client);
                          });
    // written beside the program by the payload step, under our name
    fs::copy_file(ORDWELL_LIBUSB_0_1, library_);
  }

  // The keyboard's reference from a fresh scan.
  uintptr_t FindKeyboard() {
    usb_.Init();
    usb_.FindBusses();
    usb_.FindDevices();
    for (const UsbBusEntry& bus : usb_.GetBusses())
      for (const UsbDeviceEntry& device : bus.devices)
        if (device.idVendor == 0x5A3D && device.idProduct == 0x00C6)
          return device.ref;
    return 0;
  }

  // Sends an 8-byte buffer whose first two bytes are set and the rest zero, with a 1000 ms
  // timeout.
  int SendBootModeRequest(UsbDeviceHandle& handle) {
    uint8_t data[8] = {0xAA, 0x55};
    return handle.ControlMsg(0x21, 0x09, 0x0200, 0x0000, data, 8, 1000);
  }

  Testbed testbed_;
  UsbfsNode node_;
  TempFolder folder_;
  std::string library_ = folder_ / "libusb0.so";
  // Declared after folder_ and library_, so the path is already built when usb_ is constructed,
  // since members are initialised in declaration order.
  LinuxUsbLib usb_{library_};
};

TEST_F(LinuxUsbLibTest, TheScanListsEveryBusAndDeviceWithItsIds) {
  usb_.Init();
  EXPECT_EQ(usb_.FindBusses(), 2);
  EXPECT_EQ(usb_.FindDevices(), 2);
  std::vector<std::pair<uint16_t, uint16_t>> ids;
  const auto busses = usb_.GetBusses();
  ASSERT_EQ(busses.size(), 2u);
  for (const UsbBusEntry& bus : busses) {
    ASSERT_EQ(bus.devices.size(), 1u);
    ids.emplace_back(bus.devices[0].idVendor, bus.devices[0].idProduct);
  }
  // The test does not fix the order of the busses, so the ids are sorted before comparing.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::pair<uint16_t, uint16_t>>{{0x5A3D, 0x00C6},
                                                             {0x6E29, 0x3B17}}));
}

TEST_F(LinuxUsbLibTest, TheBootModeRequestGoesOutByteForByte) {
  const uintptr_t keyboard = FindKeyboard();
  ASSERT_NE(keyboard, 0u);
  auto handle = usb_.Open(keyboard);
  ASSERT_TRUE(handle) << usb_.StrError();
  EXPECT_EQ(SendBootModeRequest(*handle), 8);
  // The handle is dropped and the library released before node_ is read, so all of the library's
  // calls have finished.
  handle.reset();
  usb_.Release();

  // The handler thread writes these fields, so they are read under the same mutex.
  std::lock_guard lock(node_.mutex_);
  // the interface is claimed before the class request to it
  EXPECT_EQ(node_.calls_, (std::vector<std::string>{"claim 0", "control"}));
  ASSERT_EQ(node_.controls_.size(), 1u);
  const ControlRequest& sent = node_.controls_[0];
  EXPECT_EQ(sent.requestType, 0x21);
  EXPECT_EQ(sent.request, 0x09);
  EXPECT_EQ(sent.value, 0x0200);
  EXPECT_EQ(sent.index, 0x0000);
  EXPECT_EQ(sent.timeout, 1000u);
  // The six trailing zeros show that the whole 8-byte buffer went out, not only the bytes that
  // were set.
  EXPECT_EQ(sent.data, (Bytes{0xAA, 0x55, 0, 0, 0, 0, 0, 0}));
}

struct RefusedRequest {
  const char* name;
  int error;
  uint32_t expected;
};

void PrintTo(const RefusedRequest& r, std::ostream* os) { *os << r.name; }

class UsbRefusedRequestTest : public LinuxUsbLibTest,
                              public testing::WithParamInterface<RefusedRequest> {};

// The claim and the control request both fail with the same errno, so the expected Windows number
// and the library's "error sending control message" text must appear whichever of the two steps
// fails first.
TEST_P(UsbRefusedRequestTest, FailsWithTheLibrarysTextAndTheWindowsNumber) {
  {
    std::lock_guard lock(node_.mutex_);
    // a kernel driver still holds the interface, or the device stalls
    node_.claimReply_ = {-1, GetParam().error};
    node_.controlReply_ = {-1, GetParam().error};
  }
  auto handle = usb_.Open(FindKeyboard());
  ASSERT_TRUE(handle);
  EXPECT_LT(SendBootModeRequest(*handle), 0);
  EXPECT_EQ(usb_.LastError(), GetParam().expected);
  EXPECT_NE(usb_.StrError().find("error sending control message"),
            std::string::npos);
}

// EBUSY maps to kBusy, EPIPE to kGenFailure and ENODEV to kDeviceNotConnected.
INSTANTIATE_TEST_SUITE_P(
    Errors, UsbRefusedRequestTest,
    testing::Values(RefusedRequest{"DriverBound", EBUSY, winerr::kBusy},
                    RefusedRequest{"Stalled", EPIPE, winerr::kGenFailure},
                    RefusedRequest{"Unplugged", ENODEV,
                                   winerr::kDeviceNotConnected}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinuxUsbLibTest, ADeviceGoneSinceTheScanGivesNoHandle) {
  usb_.Init();
  usb_.FindBusses();
  usb_.FindDevices();
  uintptr_t bootDevice = 0;
  for (const UsbBusEntry& bus : usb_.GetBusses())
    for (const UsbDeviceEntry& device : bus.devices)
      if (device.idVendor == 0x6E29) bootDevice = device.ref;
  ASSERT_NE(bootDevice, 0u);
  // Removes the boot device's node from the testbed's dev folder, which sits beside the sys
  // folder, after the scan has already listed the device.
  ASSERT_TRUE(fs::remove(fs::path(testbed_.SysDir()).parent_path() / "dev/bus/usb/002/005"));
  EXPECT_EQ(usb_.Open(bootDevice), nullptr);
  EXPECT_EQ(usb_.LastError(), winerr::kFileNotFound);
}

// Without the library file the scan finds no bus and LastError is kFileNotFound; StrError is empty
// because no library text was produced.
TEST_F(LinuxUsbLibTest, WithoutItsFileTheLibraryGivesNothing) {
  fs::remove(library_);
  usb_.Init();
  EXPECT_EQ(usb_.FindBusses(), 0);
  EXPECT_TRUE(usb_.GetBusses().empty());
  EXPECT_EQ(usb_.LastError(), winerr::kFileNotFound);
  EXPECT_EQ(usb_.StrError(), "");
}

// The handle is opened before Release and still sends its request after the file is replaced;
// FindKeyboard then runs Init again and finds the keyboard through the newly bound file.
TEST_F(LinuxUsbLibTest, AReleasedLibraryIsBoundAgainAndOpenHandlesOutliveIt) {
  auto handle = usb_.Open(FindKeyboard());
  ASSERT_TRUE(handle);
  usb_.Release();
  // the file may be written anew while released, as the next run does
  fs::remove(library_);
  fs::copy_file(ORDWELL_LIBUSB_0_1, library_);
  EXPECT_EQ(SendBootModeRequest(*handle), 8);
  handle.reset();
  EXPECT_NE(FindKeyboard(), 0u);
}

}  // namespace
}  // namespace ordwell
