// The transport on its own, without the flashing tool: the boot-mode request
// sent by hand through libusb 0.1 (first while usbhid holds interface 0,
// which the kernel refuses, then with usbhid unbound), then a loop of
// write/read exchanges on the boot-mode device's hidraw node. Prints
// key=value lines: the results of both requests, how long the boot-mode
// node took to appear, how long the kernel takes to open it, and the time
// per exchange.
//
//   raw_transport --keyboard 2f8c:71a5 --boot 6e29:3b17 --report-length 64
//       --exchanges 283
#include <fcntl.h>
#include <libudev.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>
#include <usb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/model/boot_loader.h"
#include "sysfs_view.h"
#include "usb_ids.h"

namespace ordwell::e2e {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kReplyTimeoutMs = 2000;
constexpr uint8_t kReportId = 0x01;

struct Options {
  UsbIds keyboard{0x2F8C, 0x71A5, 0};
  UsbIds boot{0x6E29, 0x3B17, 0};
  size_t reportLength = 64;
  int exchanges = 283;
};

int64_t Nanoseconds(Clock::duration span) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(span).count();
}

struct usb_device* FindKeyboard(const UsbIds& ids) {
  usb_init();
  usb_find_busses();
  usb_find_devices();
  for (struct usb_bus* bus = usb_get_busses(); bus; bus = bus->next) {
    for (struct usb_device* dev = bus->devices; dev; dev = dev->next) {
      if (dev->descriptor.idVendor == ids.idVendor &&
          dev->descriptor.idProduct == ids.idProduct) {
        return dev;
      }
    }
  }
  return nullptr;
}

// The boot-mode request: SET_REPORT, output report 0, to interface 0.
int SendBootModeRequest(struct usb_device* dev) {
  usb_dev_handle* handle = usb_open(dev);
  if (!handle) return -1;
  char data[8] = {static_cast<char>(0xAA), 0x55, 0, 0, 0, 0, 0, 0};
  int result = usb_control_msg(handle, 0x21, 0x09, 0x0200, 0, data,
                               sizeof data, 1000);
  usb_close(handle);
  return result;
}

bool Unbind(const std::string& interface) {
  std::ofstream unbind("/sys/bus/usb/drivers/usbhid/unbind");
  unbind << interface.substr(interface.rfind('/') + 1);
  unbind.flush();
  return static_cast<bool>(unbind);
}

// Erase page 0: harmless, answered, and a full report like every command.
std::vector<uint8_t> EraseReport(size_t length) {
  std::vector<uint8_t> report(length, 0);
  report[0] = kReportId;
  report[1] = kBootCmdErase;
  if (length == 64) report[2] = 1;  // framed: the length byte
  return report;
}

bool Erased(const std::vector<uint8_t>& reply, size_t length) {
  if (length == 64) return reply.size() > 2 && (reply[2] & 0x01);
  return reply.size() > 2 && (reply[1] & 0x01) && reply[2] == 0;
}

bool Exchange(int fd, const std::vector<uint8_t>& report,
              std::vector<uint8_t>& reply) {
  if (write(fd, report.data(), report.size()) !=
      static_cast<ssize_t>(report.size())) {
    return false;
  }
  pollfd ready{fd, POLLIN, 0};
  if (poll(&ready, 1, kReplyTimeoutMs) != 1) return false;
  ssize_t n = read(fd, reply.data(), reply.size());
  if (n <= 0) return false;
  reply.resize(static_cast<size_t>(n));
  return true;
}

// Whether udevd has set the node up (its database entry is written) before
// the deadline.
bool WaitForUdev(const std::string& node, Clock::time_point deadline) {
  udev* context = udev_new();
  const std::string syspath =
      "/sys/class/hidraw/" + node.substr(node.rfind('/') + 1);
  bool initialized = false;
  while (context && !initialized && Clock::now() < deadline) {
    udev_device* device = udev_device_new_from_syspath(context, syspath.c_str());
    initialized = device && udev_device_get_is_initialized(device) > 0;
    if (device) udev_device_unref(device);
    if (!initialized) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (context) udev_unref(context);
  return initialized;
}

int Run(const Options& options) {
  struct usb_device* keyboard = FindKeyboard(options.keyboard);
  std::string device =
      FindUsbDevice(options.keyboard.idVendor, options.keyboard.idProduct);
  if (!keyboard || device.empty()) {
    std::printf("error=keyboard not found\n");
    return 1;
  }
  std::printf("driver_before=%s\n", FirstInterfaceDriver(device).c_str());
  std::printf("request_while_bound=%d\n", SendBootModeRequest(keyboard));
  if (!Unbind(FirstInterface(device))) {
    std::printf("error=unbind refused\n");
    return 1;
  }
  std::printf("driver_after_unbind=%s\n",
              FirstInterfaceDriver(device).c_str());
  int result = SendBootModeRequest(keyboard);
  const auto requested = Clock::now();
  std::printf("request_unbound=%d\n", result);
  if (result != 8) return 1;

  std::string node;
  while (node.empty() && Clock::now() - requested < std::chrono::seconds(10)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    node = FindHidraw(options.boot.idVendor, options.boot.idProduct);
  }
  if (node.empty()) {
    std::printf("error=no boot-mode node\n");
    return 1;
  }
  std::printf("boot_node=%s\nboot_node_after_ms=%lld\n", node.c_str(),
              static_cast<long long>(Nanoseconds(Clock::now() - requested) /
                                     1000000));
  // As the tool, which waits for udevd's event, start once udevd has set the
  // node up: its rules would otherwise run beside the first exchanges.
  if (!WaitForUdev(node, requested + std::chrono::seconds(10))) {
    std::printf("error=udevd did not set up %s\n", node.c_str());
    return 1;
  }
  int fd = -1;
  Clock::duration openTime{};
  while (fd < 0 && Clock::now() - requested < std::chrono::seconds(10)) {
    const auto opening = Clock::now();
    fd = open(node.c_str(), O_RDWR);
    openTime = Clock::now() - opening;
    if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (fd < 0) {
    std::printf("error=cannot open %s\n", node.c_str());
    return 1;
  }
  // The kernel's own share of opening the node (usbhid waits in it), which
  // any program pays after it has reacted to the arrival.
  std::printf("open_ns=%lld\n", static_cast<long long>(Nanoseconds(openTime)));
  // At the priority the tool's worker takes, so both loops compete alike
  // with the rest of the machine.
  setpriority(PRIO_PROCESS, 0, -20);

  const std::vector<uint8_t> erase = EraseReport(options.reportLength);
  std::vector<int64_t> times;
  for (int i = 0; i < options.exchanges; ++i) {
    std::vector<uint8_t> reply(options.reportLength + 1);
    const auto start = Clock::now();
    if (!Exchange(fd, erase, reply) || !Erased(reply, options.reportLength)) {
      std::printf("error=exchange %d failed\n", i);
      close(fd);
      return 1;
    }
    times.push_back(Nanoseconds(Clock::now() - start));
  }
  std::vector<uint8_t> complete(options.reportLength, 0);
  complete[0] = kReportId;
  complete[1] = kBootCmdComplete;
  bool completed = write(fd, complete.data(), complete.size()) ==
                   static_cast<ssize_t>(complete.size());
  close(fd);

  int64_t total = 0;
  for (int64_t t : times) total += t;
  std::sort(times.begin(), times.end());
  std::printf("exchanges=%zu\nexchange_ns_mean=%lld\nexchange_ns_median=%lld\n"
              "exchange_ns_max=%lld\n",
              times.size(),
              static_cast<long long>(total / static_cast<int64_t>(times.size())),
              static_cast<long long>(times[times.size() / 2]),
              static_cast<long long>(times.back()));
  return completed ? 0 : 1;
}

}  // namespace
}  // namespace ordwell::e2e

int main(int argc, char** argv) {
  using namespace ordwell::e2e;
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string name = argv[i];
    std::string value = argv[i + 1];
    std::optional<UsbIds> ids = ParseUsbIds(value);
    if (name == "--keyboard" && ids) {
      options.keyboard = *ids;
    } else if (name == "--boot" && ids) {
      options.boot = *ids;
    } else if (name == "--report-length") {
      options.reportLength = std::strtoul(value.c_str(), nullptr, 10);
    } else if (name == "--exchanges") {
      options.exchanges = std::atoi(value.c_str());
    } else {
      std::fprintf(stderr, "raw_transport: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  if (argc % 2 != 1 || options.exchanges < 1 || options.reportLength < 3 ||
      options.reportLength > 64) {
    std::fprintf(stderr, "raw_transport: bad arguments\n");
    return 2;
  }
  return Run(options);
}
