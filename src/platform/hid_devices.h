#pragma once
// HID interfaces: open by device path, identity, report lengths and one
// report at a time each way. Failures leave a Windows error number for
// LastError().
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/guid.h"

namespace ordwell {

inline constexpr uint32_t kHidpStatusSuccess = 0x00110000;

struct HidAttributes {
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  uint16_t versionNumber = 0;
};

// Report lengths count bytes as Windows does: the largest report of its kind
// plus one byte for the report id (also when the device uses none).
struct HidCaps {
  uint16_t usage = 0;
  uint16_t usagePage = 0;
  uint16_t inputReportByteLength = 0;
  uint16_t outputReportByteLength = 0;
  uint16_t featureReportByteLength = 0;
};

class HidPreparsedData {
 public:
  virtual ~HidPreparsedData() = default;
  // kHidpStatusSuccess with caps filled, or another status.
  virtual uint32_t GetCaps(HidCaps& caps) const = 0;
};

// An open HID interface; destroying the object closes it.
class HidDevice {
 public:
  virtual ~HidDevice() = default;
  virtual bool GetAttributes(HidAttributes& attributes) = 0;
  virtual std::unique_ptr<HidPreparsedData> GetPreparsedData() = 0;
  virtual bool GetManufacturerString(std::string& text) = 0;
  virtual bool GetProductString(std::string& text) = 0;
  virtual bool GetSerialNumberString(std::string& text) = 0;
  // Writes one output report (byte 0 is the report id). true when it
  // completed within timeoutMs. A transfer that did not complete is cancelled
  // and its end awaited before the call returns, so the caller may release
  // the buffer at once.
  virtual bool WriteReport(const uint8_t* report, size_t length,
                           uint32_t timeoutMs) = 0;
  // Reads one input report into buffer (byte 0 is the report id, 0 for a
  // device without ids). bytesRead gets its length. Same completion rule as
  // WriteReport.
  virtual bool ReadReport(uint8_t* buffer, size_t length, uint32_t timeoutMs,
                          size_t& bytesRead) = 0;
};

class HidDevices {
 public:
  virtual ~HidDevices() = default;
  // The device-interface class of HID interfaces.
  virtual Guid GetHidGuid() = 0;
  // Opens the interface for reading and writing; null on failure.
  virtual std::unique_ptr<HidDevice> Open(const std::string& devicePath) = 0;
  virtual uint32_t LastError() const = 0;
};

}  // namespace ordwell
