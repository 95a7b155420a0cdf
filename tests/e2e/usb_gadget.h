#pragma once
// A USB device made of HID functions, presented through the kernel's configfs
// gadget interface (libcomposite, usb_f_hid) on a gadget controller such as
// dummy_hcd's. Destroying the object unplugs the device and removes it.
#include <cstdint>
#include <string>
#include <vector>

namespace ordwell::e2e {

struct HidFunction {
  uint8_t subclass = 0;
  uint8_t protocol = 0;
  uint16_t reportLength = 8;  // the interrupt endpoints' packet size
  std::vector<uint8_t> reportDescriptor;
  // Without an OUT endpoint the host sends output reports as control
  // SET_REPORT requests, which reach the function's /dev/hidgN as reads.
  bool outEndpoint = true;
};

struct GadgetIdentity {
  uint16_t idVendor = 0;
  uint16_t idProduct = 0;
  uint16_t bcdDevice = 0;
  std::string manufacturer;
  std::string product;
  std::string serialNumber;
};

class UsbGadget {
 public:
  // Creates the gadget under configfs; interface i is functions[i].
  // Throws std::runtime_error when configfs refuses a step.
  UsbGadget(std::string name, const GadgetIdentity& identity,
            const std::vector<HidFunction>& functions);
  ~UsbGadget();
  UsbGadget(const UsbGadget&) = delete;
  UsbGadget& operator=(const UsbGadget&) = delete;

  // Plugs the device into the first gadget controller (or the named one).
  void Plug(const std::string& controller = {});
  // Takes the device off the bus; the host sees a disconnect.
  void Unplug();
  // The character device of interface i, such as "/dev/hidg0".
  std::string HidNode(size_t interface) const;

 private:
  void Remove() noexcept;

  std::string root_;
  std::vector<std::string> functionDirs_;
  bool plugged_ = false;
};

}  // namespace ordwell::e2e
