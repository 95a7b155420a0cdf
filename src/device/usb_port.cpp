#include "device/usb_port.h"

#include <algorithm>

#include "device/boot_mode_identity.h"
#include "device/command_report.h"

namespace ordwell {

std::array<uint8_t, kStagingSize> CommandBuffer{};
std::array<uint8_t, kStagingSize> ReplyBuffer{};

namespace {

// The one command the device does not answer.
constexpr uint8_t kCommandWithoutReply = 0x05;

}  // namespace

CUsbPort::CUsbPort(DeviceInstall& devices, HidDevices& hid)
    : m_interfaceClass(hid.GetHidGuid()), devices_(devices), hid_(hid) {}

int CUsbPort::Open() {
  m_deviceList.clear();
  // A handle left open by an earlier successful run would otherwise keep the
  // device busy while we look for it again.
  Close();
  m_device = FindDevice(m_interfaceClass);
  if (!m_device) return 0;
  if (!m_device->GetAttributes(m_attributes)) {
    Close();
    return 0;
  }
  m_preparsedData = m_device->GetPreparsedData();
  if (!m_preparsedData) {
    Close();
    return 0;
  }
  // Unreadable capabilities leave the lengths as they were; the open counts.
  HidCaps caps;
  if (m_preparsedData->GetCaps(caps) == kHidpStatusSuccess) {
    m_caps = caps;
    m_inputReportLength = caps.inputReportByteLength;
    m_outputReportLength = caps.outputReportByteLength;
  }
  return 1;
}

std::unique_ptr<HidDevice> CUsbPort::FindDevice(const Guid& interfaceClass) {
  std::unique_ptr<DeviceInfoSet> set = devices_.GetClassDevs(
      &interfaceClass, nullptr, kDigcfPresent | kDigcfDeviceInterface);
  if (!set) return nullptr;
  DeviceInterfaceData interface;
  for (uint32_t index = 0;
       set->EnumDeviceInterfaces(interfaceClass, index, interface); ++index) {
    std::string devicePath;
    // An interface whose path cannot be read ends the search.
    if (!set->GetDeviceInterfacePath(interface, devicePath)) return nullptr;
    std::unique_ptr<HidDevice> device = hid_.Open(devicePath);
    if (!device) continue;
    HidAttributes attributes;
    if (!device->GetAttributes(attributes)) continue;
    if (!IsBootModeDevice(attributes)) continue;

    m_vendorId = attributes.vendorId;
    m_productId = attributes.productId;
    // The strings are only recorded; a device without them is still taken.
    std::string manufacturer;
    PortDeviceEntry entry;
    device->GetManufacturerString(manufacturer);
    device->GetProductString(entry.product);
    device->GetSerialNumberString(entry.serialNumber);
    entry.interfaceIndex = static_cast<int32_t>(index);
    m_deviceList.push_back(std::move(entry));
    return device;
  }
  return nullptr;
}

int CUsbPort::SendCommand(int command, int length) {
  return Exchange(ReportLayout::kPlain, command, length, false);
}

int CUsbPort::SendFramedCommand(int command, int length, bool excludeAddress) {
  return Exchange(ReportLayout::kFramed, command, length, excludeAddress);
}

void CUsbPort::Close() {
  m_device.reset();
  m_preparsedData.reset();
}

int CUsbPort::Exchange(ReportLayout layout, int command, int length,
                       bool excludeAddress) {
  // Nothing is sent unless the payload fits both the staging area and the
  // report, and a reply can be read.
  if (!m_device) return 0;
  if (length < 0 || static_cast<size_t>(length) > kStagingSize) return 0;
  if (m_outputReportLength < ReportSizeNeeded(layout, length) ||
      m_inputReportLength == 0)
    return 0;
  outputReport_.resize(m_outputReportLength);
  BuildCommandReport(outputReport_, layout, command,
                     std::span(CommandBuffer).first(length), excludeAddress);

  // The device carries out the write and the read within the time-out or
  // cancels them before returning, so the buffers may be reused at once.
  if (!m_device->WriteReport(outputReport_.data(), outputReport_.size(),
                             kExchangeTimeoutMs))
    return 0;
  if (static_cast<uint8_t>(command) == kCommandWithoutReply) return 1;

  inputReport_.assign(m_inputReportLength, 0);
  size_t bytesRead = 0;
  if (!m_device->ReadReport(inputReport_.data(), inputReport_.size(),
                            kExchangeTimeoutMs, bytesRead))
    return 0;
  const size_t kept = std::min({bytesRead, inputReport_.size(), kStagingSize});
  std::copy_n(inputReport_.begin(), kept, ReplyBuffer.begin());
  return 1;
}

}  // namespace ordwell
