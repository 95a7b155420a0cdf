// The keyboard on the far side of dummy_hcd: first a composite USB keyboard
// whose interface 0 the host's usbhid drives, waiting for the boot-mode
// request; then, having taken it, the boot-mode device, whose firmware (the
// modelled machine's boot loader) carries out the flashing commands until
// the emulator is told to stop (SIGTERM or SIGINT).
// It then writes what it saw (key=value lines) and its code memory.
//
//   keyboard_emulator --keyboard 2f8c:71a5:0100 --boot 6e29:3b17:0101
//       --report-length 64 [--fail-after N] --stats FILE --memory FILE
//       [--ready FILE]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/model/boot_loader.h"
#include "sysfs_view.h"
#include "usb_gadget.h"
#include "usb_ids.h"

namespace ordwell::e2e {
namespace {

using Clock = std::chrono::steady_clock;

volatile sig_atomic_t stopRequested = 0;

void OnStopSignal(int) { stopRequested = 1; }

struct Options {
  UsbIds keyboard{0x2F8C, 0x71A5, 0x0100};
  UsbIds boot{0x6E29, 0x3B17, 0x0101};
  size_t reportLength = 64;
  long failAfter = -1;  // replies given before the device falls silent
  std::string statsFile;
  std::string memoryFile;
  std::string readyFile;
};

// A boot keyboard (8-byte input, 1-byte LED output, no report ids).
const std::vector<uint8_t> kKeyboardDescriptor = {
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7,
    0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0x95, 0x01,
    0x75, 0x08, 0x81, 0x01, 0x95, 0x05, 0x75, 0x01, 0x05, 0x08, 0x19, 0x01,
    0x29, 0x05, 0x91, 0x02, 0x95, 0x01, 0x75, 0x03, 0x91, 0x01, 0x95, 0x06,
    0x75, 0x08, 0x15, 0x00, 0x25, 0x65, 0x05, 0x07, 0x19, 0x00, 0x29, 0x65,
    0x81, 0x00, 0xC0};

// The media keys of the keyboard's second interface.
const std::vector<uint8_t> kConsumerDescriptor = {
    0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x03, 0x19,
    0x00, 0x2A, 0xFF, 0x03, 0x75, 0x10, 0x95, 0x01, 0x81, 0x00, 0xC0};

constexpr uint8_t kReportId = 0x01;

// Vendor-defined reports with id 1: reportLength bytes each way, id included.
std::vector<uint8_t> BootDescriptor(size_t reportLength) {
  const auto count = static_cast<uint8_t>(reportLength - 1);
  return {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, kReportId,
          0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, count,
          0x09, 0x01, 0x81, 0x02, 0x95, count, 0x09, 0x01, 0x91,
          0x02, 0xC0};
}

const std::vector<uint8_t> kBootModeRequest = {0xAA, 0x55, 0, 0, 0, 0, 0, 0};

std::string HexBytes(const std::vector<uint8_t>& bytes) {
  std::string text;
  char pair[3];
  for (uint8_t byte : bytes) {
    std::snprintf(pair, sizeof pair, "%02x", byte);
    text += pair;
  }
  return text;
}

// What the emulator saw, as key=value lines in the order first set.
class Stats {
 public:
  explicit Stats(std::string path) : path_(std::move(path)) {}
  void Set(const std::string& key, const std::string& value) {
    for (auto& line : lines_) {
      if (line.first == key) {
        line.second = value;
        return;
      }
    }
    lines_.emplace_back(key, value);
  }
  void Save() const {
    std::ofstream out(path_);
    for (const auto& [key, value] : lines_) out << key << '=' << value << '\n';
  }

 private:
  std::string path_;
  std::vector<std::pair<std::string, std::string>> lines_;
};

// One report from a /dev/hidgN; empty when a stop was requested first.
std::vector<uint8_t> ReadReport(int fd, size_t capacity) {
  std::vector<uint8_t> report(capacity);
  while (!stopRequested) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 200) <= 0) continue;
    ssize_t n = read(fd, report.data(), report.size());
    if (n > 0) {
      report.resize(static_cast<size_t>(n));
      return report;
    }
    if (n < 0 && errno != EINTR && errno != EAGAIN) {
      throw std::runtime_error(std::string("hidg read: ") +
                               std::strerror(errno));
    }
  }
  return {};
}

int OpenNode(const std::string& node) {
  int fd = open(node.c_str(), O_RDWR);
  if (fd < 0) throw std::runtime_error("cannot open " + node);
  return fd;
}

// Normal mode: waits until the host drives interface 0 with usbhid, then for
// the boot-mode request. true when it came.
bool RunKeyboard(const Options& options, Stats& stats) {
  UsbGadget keyboard("ordwell_keyboard",
                     {options.keyboard.idVendor, options.keyboard.idProduct,
                      options.keyboard.bcdDevice, "Ordwell", "Keyboard",
                      "KB0001"},
                     {{1, 1, 8, kKeyboardDescriptor, false},
                      {0, 0, 2, kConsumerDescriptor, true}});
  keyboard.Plug();

  std::string device;
  std::string driver;
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (!stopRequested && driver != "usbhid" && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    device = FindUsbDevice(options.keyboard.idVendor,
                           options.keyboard.idProduct);
    if (!device.empty()) driver = FirstInterfaceDriver(device);
  }
  stats.Set("iface0_driver_before", driver);
  if (driver != "usbhid") return false;
  if (!options.readyFile.empty()) std::ofstream(options.readyFile) << device;
  std::fprintf(stderr, "keyboard_emulator: keyboard ready at %s\n",
               device.c_str());

  // usbhid sets the LEDs when it binds: one-byte reports come first.
  int fd = OpenNode(keyboard.HidNode(0));
  int ledReports = 0;
  std::vector<uint8_t> request;
  while (!stopRequested) {
    request = ReadReport(fd, 64);
    if (request.size() != 1) break;
    ++ledReports;
  }
  close(fd);
  stats.Set("led_reports", std::to_string(ledReports));
  if (request.empty()) return false;
  stats.Set("handoff", HexBytes(request));
  stats.Set("iface0_driver_at_handoff", FirstInterfaceDriver(device));
  if (request != kBootModeRequest) return false;

  // Let the host finish the request's status stage before the device drops.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return true;
}

// Boot mode: answers the flashing commands until told to stop.
void RunBootMode(const Options& options, Stats& stats) {
  UsbGadget boot("ordwell_boot",
                 {options.boot.idVendor, options.boot.idProduct,
                  options.boot.bcdDevice, "Ordwell", "Boot", "BT0001"},
                 {{0, 0, static_cast<uint16_t>(options.reportLength),
                   BootDescriptor(options.reportLength), true}});
  boot.Plug();
  stats.Set("boot_plugged", "1");
  int fd = OpenNode(boot.HidNode(0));

  const auto length = static_cast<uint16_t>(options.reportLength);
  BootLoader loader(length, length);
  long replies = 0;
  std::vector<Clock::time_point> arrivals;  // up to the complete command
  for (;;) {
    std::vector<uint8_t> report = ReadReport(fd, options.reportLength + 1);
    if (report.empty()) break;
    if (!loader.completed()) arrivals.push_back(Clock::now());
    BootLoader::Outcome outcome = loader.Receive(report);
    if (outcome.reply.empty()) continue;
    if (options.failAfter >= 0 && replies >= options.failAfter) continue;
    if (write(fd, outcome.reply.data(), outcome.reply.size()) !=
        static_cast<ssize_t>(outcome.reply.size())) {
      stats.Set("reply_write_error", std::strerror(errno));
      break;
    }
    ++replies;
  }
  close(fd);

  stats.Set("commands", std::to_string(loader.received().size()));
  stats.Set("replies", std::to_string(replies));
  stats.Set("completed", loader.completed() ? "1" : "0");
  if (loader.completed() && arrivals.size() > 1) {
    // The device's own view of the pace: the time between one command and
    // the next, from the first to the complete command. The median leaves
    // out the stalls of an emulated machine.
    std::vector<int64_t> gaps;
    for (size_t i = 1; i < arrivals.size(); ++i) {
      gaps.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(
                         arrivals[i] - arrivals[i - 1])
                         .count());
    }
    int64_t total = 0;
    for (int64_t gap : gaps) total += gap;
    std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
    stats.Set("exchange_ns", std::to_string(total / static_cast<int64_t>(gaps.size())));
    stats.Set("exchange_ns_median", std::to_string(gaps[gaps.size() / 2]));
  }
  if (!options.memoryFile.empty()) {
    std::ofstream out(options.memoryFile, std::ios::binary);
    out.write(reinterpret_cast<const char*>(loader.memory().data()),
              static_cast<std::streamsize>(loader.memory().size()));
  }
}

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string name = argv[i];
    std::string value = argv[i + 1];
    if (name == "--keyboard" || name == "--boot") {
      auto ids = ParseUsbIds(value);
      if (!ids) return false;
      (name == "--keyboard" ? options.keyboard : options.boot) = *ids;
    } else if (name == "--report-length") {
      options.reportLength = std::strtoul(value.c_str(), nullptr, 10);
    } else if (name == "--fail-after") {
      options.failAfter = std::strtol(value.c_str(), nullptr, 10);
    } else if (name == "--stats") {
      options.statsFile = value;
    } else if (name == "--memory") {
      options.memoryFile = value;
    } else if (name == "--ready") {
      options.readyFile = value;
    } else {
      return false;
    }
  }
  return argc % 2 == 1 && !options.statsFile.empty() &&
         options.reportLength >= 3 && options.reportLength <= 64;
}

}  // namespace
}  // namespace ordwell::e2e

int main(int argc, char** argv) {
  using namespace ordwell::e2e;
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: keyboard_emulator --stats FILE [--memory FILE] "
                 "[--ready FILE] [--keyboard V:P:R] [--boot V:P:R] "
                 "[--report-length N] [--fail-after N]\n");
    return 2;
  }
  struct sigaction action {};
  action.sa_handler = OnStopSignal;  // no SA_RESTART: blocked calls return
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);

  Stats stats(options.statsFile);
  try {
    if (RunKeyboard(options, stats)) RunBootMode(options, stats);
  } catch (const std::exception& error) {
    stats.Set("error", error.what());
    std::fprintf(stderr, "keyboard_emulator: %s\n", error.what());
  }
  stats.Save();
  return 0;
}
