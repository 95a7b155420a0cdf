#include "device/usb_port.h"

namespace ordwell {

std::array<uint8_t, kStagingSize> CommandBuffer{};
std::array<uint8_t, kStagingSize> ReplyBuffer{};

CUsbPort::CUsbPort(DeviceInstall& devices, HidDevices& hid)
    : m_interfaceClass(hid.GetHidGuid()), devices_(devices), hid_(hid) {}

}  // namespace ordwell
