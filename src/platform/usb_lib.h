#pragma once
// The libusb 0.1 entry points of the keyboard hand-off. The library is bound
// on its first call and released by Release(); after that no device
// reference of an earlier scan may be used.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ordwell {

// A device of the library's lists: an opaque reference and its descriptor ids.
struct UsbDeviceEntry {
  uintptr_t ref = 0;
  uint16_t idVendor = 0;
  uint16_t idProduct = 0;
};

struct UsbBusEntry {
  std::vector<UsbDeviceEntry> devices;
};

// An open device; destroying the object is usb_close.
class UsbDeviceHandle {
 public:
  virtual ~UsbDeviceHandle() = default;
  // usb_control_msg: bytes transferred, negative on failure.
  virtual int ControlMsg(int requestType, int request, int value, int index,
                         uint8_t* bytes, int size, int timeoutMs) = 0;
};

class UsbLib {
 public:
  virtual ~UsbLib() = default;
  virtual void Init() = 0;
  virtual int FindBusses() = 0;
  virtual int FindDevices() = 0;
  // The busses in list order, each with its devices in list order; empty
  // when the library cannot be bound.
  virtual std::vector<UsbBusEntry> GetBusses() = 0;
  // usb_open; null on failure.
  virtual std::unique_ptr<UsbDeviceHandle> Open(uintptr_t deviceRef) = 0;
  // usb_strerror: the library's text of its last error.
  virtual std::string StrError() = 0;
  // Unloads the library (it is bound again on the next call).
  virtual void Release() = 0;
  // The file name the library is bound from, in the executable's folder,
  // where the payload extraction writes it.
  virtual std::string LibraryFileName() const { return "libusb0.dll"; }
  // The system error number of the last failed call.
  virtual uint32_t LastError() const = 0;
};

}  // namespace ordwell
