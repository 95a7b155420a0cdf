#pragma once
// The libusb 0.1 library that the payload step writes beside the executable,
// bound on first use with dlopen from that path and released with dlclose.
// Open devices keep the library bound until they are closed, so a release
// never pulls it from under them. An interface-recipient request claims its
// interface first, as usbfs wants; no kernel driver is detached here, that
// is the filter's job.
#include <memory>
#include <string>

#include "platform/usb_lib.h"

namespace ordwell {

class LinuxUsbLib : public UsbLib {
 public:
  // The name the library is written and bound under, beside the executable.
  static constexpr char kLibraryFileName[] = "libusb0.so";

  explicit LinuxUsbLib(std::string libraryPath);
  ~LinuxUsbLib() override;

  void Init() override;
  int FindBusses() override;
  int FindDevices() override;
  std::vector<UsbBusEntry> GetBusses() override;
  std::unique_ptr<UsbDeviceHandle> Open(uintptr_t deviceRef) override;
  std::string StrError() override;
  void Release() override;
  std::string LibraryFileName() const override;
  uint32_t LastError() const override;

  struct Binding;

 private:
  // The library, bound if it was not; null with the last error set when it
  // cannot be.
  std::shared_ptr<Binding> Bind();

  std::string libraryPath_;
  std::shared_ptr<Binding> binding_;
};

}  // namespace ordwell
