#pragma once
// HID interfaces over hidraw. A device path in the Windows shape names its
// hidraw node; the path must still match what the node is, or the open
// fails. Report lengths come from our own parse of the report descriptor;
// version and strings from the USB device above the node. Each exchange
// waits with poll, and a device without report ids has a 0 put before each
// report read, as Windows does.
#include <optional>
#include <string>

#include "platform/hid_devices.h"
#include "platform/linux/hid_report_descriptor.h"
#include "platform/linux/sysfs_devices.h"
#include "platform/linux/udev_handles.h"
#include "platform/linux/unique_fd.h"

namespace ordwell {

class LinuxHidDevice : public HidDevice {
 public:
  // fd: the node opened for reading and writing, without blocking.
  LinuxHidDevice(UniqueFd fd, SysfsDevice node);

  bool GetAttributes(HidAttributes& attributes) override;
  std::unique_ptr<HidPreparsedData> GetPreparsedData() override;
  bool GetManufacturerString(std::string& text) override;
  bool GetProductString(std::string& text) override;
  bool GetSerialNumberString(std::string& text) override;
  bool WriteReport(const uint8_t* report, size_t length,
                   uint32_t timeoutMs) override;
  bool ReadReport(uint8_t* buffer, size_t length, uint32_t timeoutMs,
                  size_t& bytesRead) override;

 private:
  // The parsed report descriptor, read once; nullopt when it could not be had.
  const std::optional<HidReportLengths>& Descriptor();
  // Waits up to the deadline for events; false with the last error set.
  bool WaitFor(short events, int64_t deadlineMs);

  UniqueFd fd_;
  SysfsDevice node_;
  bool descriptorRead_ = false;
  std::optional<HidReportLengths> descriptor_;
};

class LinuxHidDevices : public HidDevices {
 public:
  LinuxHidDevices();

  Guid GetHidGuid() override;
  std::unique_ptr<HidDevice> Open(const std::string& devicePath) override;
  uint32_t LastError() const override;

 private:
  UdevPtr udev_;
};

}  // namespace ordwell
