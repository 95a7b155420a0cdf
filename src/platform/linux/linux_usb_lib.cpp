#include "platform/linux/linux_usb_lib.h"

#include <dlfcn.h>
#include <usb.h>  // libusb 0.1: the layouts of its bus and device records

#include <cerrno>
#include <utility>
#include <string_view>

#include "platform/linux/last_error.h"
#include "platform/win_errors.h"

namespace ordwell {

struct LinuxUsbLib::Binding {
  ~Binding() {
    // libusb 0.1 keeps the lists of its scans until the process ends; they
    // are given back before the library goes, since nothing may use them
    // after a release
    if (getBusses && freeDevice && freeBus) {
      for (usb_bus* bus = getBusses(); bus;) {
        for (struct usb_device* device = bus->devices; device;)
          freeDevice(std::exchange(device, device->next));
        freeBus(std::exchange(bus, bus->next));
      }
    }
    dlclose(library);
  }

  void* library = nullptr;
  void (*init)() = nullptr;
  int (*findBusses)() = nullptr;
  int (*findDevices)() = nullptr;
  usb_bus* (*getBusses)() = nullptr;
  usb_dev_handle* (*open)(struct usb_device*) = nullptr;
  int (*controlMsg)(usb_dev_handle*, int, int, int, int, char*, int, int) = nullptr;
  char* (*strError)() = nullptr;
  int (*close)(usb_dev_handle*) = nullptr;
  int (*claimInterface)(usb_dev_handle*, int) = nullptr;
  void (*freeDevice)(struct usb_device*) = nullptr;  // optional
  void (*freeBus)(usb_bus*) = nullptr;               // optional
};

namespace {

// bmRequestType's recipient field, and its value for an interface.
constexpr int kRecipientMask = 0x1F;
constexpr int kRecipientInterface = 0x01;

// How the library's text of a failed open of a device's file begins.
constexpr std::string_view kOpenFailedText = "failed to open ";

std::string Text(const char* text) { return text ? text : ""; }

template <typename Function>
bool Resolve(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

class LinuxUsbDeviceHandle : public UsbDeviceHandle {
 public:
  LinuxUsbDeviceHandle(std::shared_ptr<LinuxUsbLib::Binding> binding,
                       usb_dev_handle* handle)
      : binding_(std::move(binding)), handle_(handle) {}
  ~LinuxUsbDeviceHandle() override { binding_->close(handle_); }

  int ControlMsg(int requestType, int request, int value, int index,
                 uint8_t* bytes, int size, int timeoutMs) override {
    // usbfs sends a request to an interface only for the file that holds
    // it; claiming fails while a kernel driver has it, and then so does the
    // request, with the kernel's own reason
    if ((requestType & kRecipientMask) == kRecipientInterface && !claimed_) {
      claimed_ = binding_->claimInterface(handle_, index & 0xFF) == 0;
    }
    const int result =
        binding_->controlMsg(handle_, requestType, request, value, index,
                             reinterpret_cast<char*>(bytes), size, timeoutMs);
    // the library answers a failure with the negated errno
    if (result < 0) SetThreadLastErrorFromErrno(-result);
    return result;
  }

 private:
  std::shared_ptr<LinuxUsbLib::Binding> binding_;
  usb_dev_handle* handle_;
  bool claimed_ = false;
};

}  // namespace

LinuxUsbLib::LinuxUsbLib(std::string libraryPath)
    : libraryPath_(std::move(libraryPath)) {}

LinuxUsbLib::~LinuxUsbLib() = default;

std::shared_ptr<LinuxUsbLib::Binding> LinuxUsbLib::Bind() {
  if (binding_) return binding_;
  void* library = dlopen(libraryPath_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    SetThreadLastError(winerr::kFileNotFound);
    return nullptr;
  }
  auto binding = std::make_shared<Binding>();
  binding->library = library;
  if (!Resolve(library, "usb_init", binding->init) ||
      !Resolve(library, "usb_find_busses", binding->findBusses) ||
      !Resolve(library, "usb_find_devices", binding->findDevices) ||
      !Resolve(library, "usb_get_busses", binding->getBusses) ||
      !Resolve(library, "usb_open", binding->open) ||
      !Resolve(library, "usb_control_msg", binding->controlMsg) ||
      !Resolve(library, "usb_strerror", binding->strError) ||
      !Resolve(library, "usb_close", binding->close) ||
      !Resolve(library, "usb_claim_interface", binding->claimInterface)) {
    SetThreadLastError(winerr::kProcNotFound);
    return nullptr;
  }
  Resolve(library, "usb_free_dev", binding->freeDevice);
  Resolve(library, "usb_free_bus", binding->freeBus);
  binding_ = std::move(binding);
  return binding_;
}

void LinuxUsbLib::Init() {
  if (const auto binding = Bind()) binding->init();
}

int LinuxUsbLib::FindBusses() {
  const auto binding = Bind();
  return binding ? binding->findBusses() : 0;
}

int LinuxUsbLib::FindDevices() {
  const auto binding = Bind();
  return binding ? binding->findDevices() : 0;
}

std::vector<UsbBusEntry> LinuxUsbLib::GetBusses() {
  std::vector<UsbBusEntry> busses;
  const auto binding = Bind();
  if (!binding) return busses;
  for (usb_bus* bus = binding->getBusses(); bus; bus = bus->next) {
    UsbBusEntry& entry = busses.emplace_back();
    for (struct usb_device* device = bus->devices; device; device = device->next)
      entry.devices.push_back({reinterpret_cast<uintptr_t>(device),
                               device->descriptor.idVendor,
                               device->descriptor.idProduct});
  }
  return busses;
}

std::unique_ptr<UsbDeviceHandle> LinuxUsbLib::Open(uintptr_t deviceRef) {
  auto binding = Bind();
  if (!binding) return nullptr;
  const std::string errorBefore = Text(binding->strError());
  errno = 0;
  usb_dev_handle* handle =
      binding->open(reinterpret_cast<struct usb_device*>(deviceRef));
  const int error = errno;
  // libusb 0.1.12 hands back a handle even when it could not open the
  // device's file, and says so only in its error text: such a handle is
  // closed, and the open counts as failed
  const std::string errorAfter = Text(binding->strError());
  if (handle && error != 0 && errorAfter != errorBefore &&
      errorAfter.starts_with(kOpenFailedText)) {
    binding->close(handle);
    handle = nullptr;
  }
  if (!handle) {
    SetThreadLastError(error ? WinErrorFromErrno(error) : winerr::kGenFailure);
    return nullptr;
  }
  return std::make_unique<LinuxUsbDeviceHandle>(std::move(binding), handle);
}

std::string LinuxUsbLib::StrError() {
  const auto binding = Bind();
  return binding ? Text(binding->strError()) : "";
}

void LinuxUsbLib::Release() { binding_.reset(); }

std::string LinuxUsbLib::LibraryFileName() const { return kLibraryFileName; }

uint32_t LinuxUsbLib::LastError() const { return ThreadLastError(); }

}  // namespace ordwell
