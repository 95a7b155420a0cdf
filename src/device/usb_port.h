#pragma once
// The HID port to the boot-mode device: finds it, opens it, learns its report
// lengths and carries one command and its reply at a time.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "device/command_report.h"
#include "platform/device_install.h"
#include "platform/hid_devices.h"

namespace ordwell {

// Program-wide staging areas of the exchanges: the payload of the next
// command, and the last input report read (offset 0 holds its report id).
inline constexpr size_t kStagingSize = 128;
extern std::array<uint8_t, kStagingSize> CommandBuffer;
extern std::array<uint8_t, kStagingSize> ReplyBuffer;

inline constexpr uint8_t kFlashReportId = 0x01;
inline constexpr uint32_t kExchangeTimeoutMs = 2000;

struct PortDeviceEntry {
  std::string product;
  std::string serialNumber;
  int32_t interfaceIndex = 0;
  uint32_t reserved = 0;
};

class CUsbPort {
 public:
  CUsbPort(DeviceInstall& devices, HidDevices& hid);
  virtual ~CUsbPort() = default;

  // 1 when a boot-mode device is open and its lengths were read, else 0.
  int Open();
  // The first matching boot-mode interface, opened; null when none.
  std::unique_ptr<HidDevice> FindDevice(const Guid& interfaceClass);
  // Plain layout: id, command, payload. 1 when written and (except for
  // command 0x05) a reply was read into ReplyBuffer.
  int SendCommand(int command, int length);
  // Framed layout: id, command, length byte, payload.
  int SendFramedCommand(int command, int length, bool excludeAddress);
  // Closes the device and clears m_device.
  void Close();

  std::vector<PortDeviceEntry> m_deviceList;
  uint16_t m_inputReportLength = 0;
  uint16_t m_outputReportLength = 0;
  uint16_t m_vendorId = 0;
  uint16_t m_productId = 0;
  Guid m_interfaceClass;
  std::unique_ptr<HidDevice> m_device;
  HidAttributes m_attributes;
  std::unique_ptr<HidPreparsedData> m_preparsedData;
  HidCaps m_caps;

 private:
  // Builds the report from CommandBuffer, sends it and, unless command is
  // 0x05, reads the reply into ReplyBuffer.
  int Exchange(ReportLayout layout, int command, int length,
               bool excludeAddress);

  DeviceInstall& devices_;
  HidDevices& hid_;
  // Kept between exchanges so a run does not allocate per command.
  std::vector<uint8_t> outputReport_;
  std::vector<uint8_t> inputReport_;
};

}  // namespace ordwell
