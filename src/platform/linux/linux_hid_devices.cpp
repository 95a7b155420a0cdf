/*
 * Opens hidraw nodes by their Windows-style interface path and serves HID calls on them.
 * Attributes come from HIDIOCGRAWINFO, capabilities from the report descriptor (parsed once and
 * cached), and strings from the node's sysfs description. Reports pass through the non-blocking
 * descriptor, with poll enforcing each call's deadline. Open maps the path back to a node and
 * requires that node to still carry exactly that path before opening it.
 */
#include "platform/linux/linux_hid_devices.h"

#include <fcntl.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/linux/last_error.h"
#include "platform/win_errors.h"

namespace ordwell {
namespace {

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

class LinuxHidPreparsedData : public HidPreparsedData {
 public:
  explicit LinuxHidPreparsedData(const HidReportLengths& lengths)
      : lengths_(lengths) {}

  // Always reports success; the lengths were fixed when the descriptor was parsed.
  uint32_t GetCaps(HidCaps& caps) const override {
    caps.usage = lengths_.usage;
    caps.usagePage = lengths_.usagePage;
    caps.inputReportByteLength = lengths_.inputReportByteLength;
    caps.outputReportByteLength = lengths_.outputReportByteLength;
    caps.featureReportByteLength = lengths_.featureReportByteLength;
    return kHidpStatusSuccess;
  }

 private:
  HidReportLengths lengths_;
};

// An empty value fails with kInvalidParameter instead of succeeding with no text.
bool CopyString(const std::string& value, std::string& text) {
  if (value.empty()) {
    SetThreadLastError(winerr::kInvalidParameter);
    return false;
  }
  text = value;
  return true;
}

}  // namespace

LinuxHidDevice::LinuxHidDevice(UniqueFd fd, SysfsDevice node)
    : fd_(std::move(fd)), node_(std::move(node)) {}

bool LinuxHidDevice::GetAttributes(HidAttributes& attributes) {
  hidraw_devinfo info{};
  if (ioctl(fd_.get(), HIDIOCGRAWINFO, &info) != 0) {
    SetThreadLastErrorFromErrno();
    return false;
  }
  attributes.vendorId = static_cast<uint16_t>(info.vendor);
  attributes.productId = static_cast<uint16_t>(info.product);
  // The version number comes from the sysfs node description; the ioctl supplies only vendor and
  // product.
  attributes.versionNumber = node_.id.revision;
  return true;
}

const std::optional<HidReportLengths>& LinuxHidDevice::Descriptor() {
  // Both outcomes are cached: a failed read is never retried, and later calls return nothing
  // without setting the last error again.
  if (descriptorRead_) return descriptor_;
  descriptorRead_ = true;
  int size = 0;
  hidraw_report_descriptor descriptor{};
  if (ioctl(fd_.get(), HIDIOCGRDESCSIZE, &size) != 0) {
    SetThreadLastErrorFromErrno();
    return descriptor_;
  }
  // The kernel's size is clamped into the struct's buffer; a negative size becomes 0.
  descriptor.size = static_cast<uint32_t>(
      std::clamp<int>(size, 0, sizeof descriptor.value));
  if (ioctl(fd_.get(), HIDIOCGRDESC, &descriptor) != 0) {
    SetThreadLastErrorFromErrno();
    return descriptor_;
  }
  descriptor_ = ParseHidReportDescriptor(
      {descriptor.value, std::min<size_t>(descriptor.size, sizeof descriptor.value)});
  if (!descriptor_) SetThreadLastError(winerr::kInvalidData);
  return descriptor_;
}

std::unique_ptr<HidPreparsedData> LinuxHidDevice::GetPreparsedData() {
  const auto& lengths = Descriptor();
  if (!lengths) return nullptr;
  return std::make_unique<LinuxHidPreparsedData>(*lengths);
}

bool LinuxHidDevice::GetManufacturerString(std::string& text) {
  return CopyString(node_.manufacturer, text);
}

bool LinuxHidDevice::GetProductString(std::string& text) {
  return CopyString(node_.product, text);
}

bool LinuxHidDevice::GetSerialNumberString(std::string& text) {
  return CopyString(node_.serialNumber, text);
}

// deadlineMs is an absolute steady-clock time, so each retry after EINTR waits only for what is
// left: with deadline 1000 and now 1400, left is 0 and poll returns at once. Readiness without the
// wanted events means hang-up or error and is reported as not connected.
bool LinuxHidDevice::WaitFor(short events, int64_t deadlineMs) {
  for (;;) {
    pollfd wait{fd_.get(), events, 0};
    const int64_t left = std::max<int64_t>(0, deadlineMs - NowMs());
    const int ready = poll(&wait, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) {
      SetThreadLastErrorFromErrno();
      return false;
    }
    if (ready == 0) {
      SetThreadLastError(winerr::kTimeout);
      return false;
    }
    if (wait.revents & events) return true;
    // hung up or failed, with nothing left to take
    SetThreadLastError(winerr::kDeviceNotConnected);
    return false;
  }
}

bool LinuxHidDevice::WriteReport(const uint8_t* report, size_t length,
                                 uint32_t timeoutMs) {
  // hidraw takes the report whole or not at all, and a real node blocks in
  // the kernel until the transfer is done (or the USB core gives up): only a
  // full queue is waited for here
  const int64_t deadline = NowMs() + timeoutMs;
  for (;;) {
    const ssize_t n = write(fd_.get(), report, length);
    // A partial count is not resumed; it is reported as kGenFailure.
    if (n == static_cast<ssize_t>(length)) return true;
    if (n >= 0) {
      SetThreadLastError(winerr::kGenFailure);
      return false;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN) {
      SetThreadLastErrorFromErrno();
      return false;
    }
    // EAGAIN means the queue is full; the loop waits until writable or the deadline, then tries
    // the whole report again.
    if (!WaitFor(POLLOUT, deadline)) return false;
  }
}

bool LinuxHidDevice::ReadReport(uint8_t* buffer, size_t length,
                                uint32_t timeoutMs, size_t& bytesRead) {
  // without report ids the id byte is ours to add
  const auto& lengths = Descriptor();
  // If the descriptor declares no report ids, a 0 goes in buffer[0] and the data is read after it,
  // e.g. length 65 reads up to 64 bytes and a 64-byte read gives bytesRead 65. An unreadable
  // descriptor means no id byte is added.
  const size_t idByte = lengths && !lengths->usesReportIds ? 1 : 0;
  // The buffer must hold at least one data byte beyond any added id byte.
  if (length <= idByte) {
    SetThreadLastError(winerr::kInvalidParameter);
    return false;
  }
  const int64_t deadline = NowMs() + timeoutMs;
  for (;;) {
    if (!WaitFor(POLLIN, deadline)) return false;
    const ssize_t n = read(fd_.get(), buffer + idByte, length - idByte);
    // EAGAIN after readiness means nothing was there to take, so the loop waits again within the
    // same deadline.
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) {
      SetThreadLastErrorFromErrno();
      return false;
    }
    if (n == 0) {
      SetThreadLastError(winerr::kDeviceNotConnected);
      return false;
    }
    if (idByte) buffer[0] = 0;
    bytesRead = static_cast<size_t>(n) + idByte;
    return true;
  }
}

LinuxHidDevices::LinuxHidDevices() : udev_(udev_new()) {}

Guid LinuxHidDevices::GetHidGuid() { return kGuidDevInterfaceHid; }

std::unique_ptr<HidDevice> LinuxHidDevices::Open(const std::string& devicePath) {
  const auto instance = DeviceInterfaceInstance(devicePath);
  // An unparseable path or a null udev context yields no node. A node that lacks a device node, or
  // reports a different path (compared without case), also fails with kFileNotFound.
  auto node = instance && udev_ ? HidInterfaceNamed(udev_.get(), *instance)
                                : std::nullopt;
  // a node whose name came to another device since the path was made
  if (!node || node->devnode.empty() ||
      strcasecmp(node->interfacePath.c_str(), devicePath.c_str()) != 0) {
    SetThreadLastError(winerr::kFileNotFound);
    return nullptr;
  }
  // O_NONBLOCK keeps reads and writes from blocking on a queue, so all waiting goes through
  // WaitFor and its deadline.
  UniqueFd fd(open(node->devnode.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    SetThreadLastErrorFromErrno();
    return nullptr;
  }
  return std::make_unique<LinuxHidDevice>(std::move(fd), std::move(*node));
}

uint32_t LinuxHidDevices::LastError() const { return ThreadLastError(); }

}  // namespace ordwell
