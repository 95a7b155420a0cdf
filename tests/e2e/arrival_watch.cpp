// How fast a program reacts to the boot-mode device's arrival: the time of
// the kernel's uevent for its hidraw node, of udevd's event for it (what
// programs listen to), and of the open after which the named program holds
// the node. Runs until both events were seen, SIGTERM, or 120 s; then prints
// key=value lines.
//
//   arrival_watch --boot 6e29:3b17 --opener ordwell-cli > FILE
#include <libudev.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "usb_ids.h"

namespace ordwell::e2e {
namespace {

using Clock = std::chrono::steady_clock;

volatile sig_atomic_t stopRequested = 0;

void OnStopSignal(int) { stopRequested = 1; }

udev_monitor* HidrawMonitor(udev* context, const char* source) {
  udev_monitor* monitor = udev_monitor_new_from_netlink(context, source);
  if (!monitor) return nullptr;
  udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr);
  udev_monitor_enable_receiving(monitor);
  return monitor;
}

// The added hidraw node of the boot-mode device, or empty.
std::string BootNodeAdded(udev_monitor* monitor, const std::string& hidId) {
  udev_device* device = udev_monitor_receive_device(monitor);
  if (!device) return {};
  std::string node;
  const char* action = udev_device_get_action(device);
  udev_device* hid =
      udev_device_get_parent_with_subsystem_devtype(device, "hid", nullptr);
  const char* id = hid ? udev_device_get_property_value(hid, "HID_ID") : nullptr;
  const char* devnode = udev_device_get_devnode(device);
  if (action && std::strcmp(action, "add") == 0 && id && hidId == id &&
      devnode) {
    node = devnode;
  }
  udev_device_unref(device);
  return node;
}

// Whether a process named name holds node open. Others open it too (udevd
// does, briefly), so an open counts by who keeps it.
bool HeldBy(const std::string& node, const std::string& name) {
  std::error_code error;
  for (const auto& process :
       std::filesystem::directory_iterator("/proc", error)) {
    std::error_code ignored;
    for (const auto& fd : std::filesystem::directory_iterator(
             process.path() / "fd", ignored)) {
      if (std::filesystem::read_symlink(fd.path(), ignored) == node) {
        std::ifstream comm(process.path() / "comm");
        std::string command;
        std::getline(comm, command);
        if (command == name) return true;
        break;
      }
    }
  }
  return false;
}

// The open event comes before the opener's descriptor is in its table, and
// a watcher woken at once can look too soon: it looks again for a while.
bool HeldAfterOpen(const std::string& node, const std::string& name) {
  for (int look = 0; look < 50; ++look) {
    if (HeldBy(node, name)) return true;
    usleep(2000);
  }
  return false;
}

int64_t Nanoseconds(Clock::duration span) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(span).count();
}

int Run(const UsbIds& boot, const std::string& opener) {
  char hidId[32];
  std::snprintf(hidId, sizeof hidId, "0003:0000%04X:0000%04X", boot.idVendor,
                boot.idProduct);
  udev* context = udev_new();
  udev_monitor* kernel = HidrawMonitor(context, "kernel");
  udev_monitor* daemon = HidrawMonitor(context, "udev");
  int opens = inotify_init1(IN_CLOEXEC);
  if (!kernel || !daemon || opens < 0) {
    std::printf("error=cannot watch\n");
    return 1;
  }

  std::string node;
  Clock::time_point kernelEvent, udevEvent, opened;
  const auto deadline = Clock::now() + std::chrono::seconds(120);
  while (!stopRequested &&
         (opened == Clock::time_point() || udevEvent == Clock::time_point()) &&
         Clock::now() < deadline) {
    pollfd ready[3] = {{udev_monitor_get_fd(kernel), POLLIN, 0},
                       {udev_monitor_get_fd(daemon), POLLIN, 0},
                       {opens, POLLIN, 0}};
    if (poll(ready, 3, 200) <= 0) continue;
    const auto now = Clock::now();
    if (ready[0].revents & POLLIN) {
      std::string added = BootNodeAdded(kernel, hidId);
      // The node exists once the kernel announces it (devtmpfs).
      if (!added.empty() && node.empty() &&
          inotify_add_watch(opens, added.c_str(), IN_OPEN) >= 0) {
        node = added;
        kernelEvent = now;
      }
    }
    if (ready[1].revents & POLLIN) {
      std::string added = BootNodeAdded(daemon, hidId);
      if (!added.empty() && added == node) udevEvent = now;
    }
    if (ready[2].revents & POLLIN) {
      alignas(inotify_event) char events[4096];
      if (read(opens, events, sizeof events) > 0 &&
          opened == Clock::time_point() && HeldAfterOpen(node, opener)) {
        opened = now;
      }
    }
  }

  std::printf("node=%s\n", node.c_str());
  const bool seen =
      opened != Clock::time_point() && udevEvent != Clock::time_point();
  if (seen) {
    std::printf("kernel_to_udev_ns=%lld\nudev_to_open_ns=%lld\n",
                static_cast<long long>(Nanoseconds(udevEvent - kernelEvent)),
                static_cast<long long>(Nanoseconds(opened - udevEvent)));
  } else {
    std::printf("error=%s\n", udevEvent == Clock::time_point()
                                   ? "no event from udevd for the node"
                                   : "no open by the tool seen");
  }
  udev_monitor_unref(kernel);
  udev_monitor_unref(daemon);
  udev_unref(context);
  close(opens);
  return seen ? 0 : 1;
}

}  // namespace
}  // namespace ordwell::e2e

int main(int argc, char** argv) {
  using namespace ordwell::e2e;
  std::optional<UsbIds> boot;
  if (argc == 5 && std::strcmp(argv[1], "--boot") == 0 &&
      std::strcmp(argv[3], "--opener") == 0) {
    boot = ParseUsbIds(argv[2]);
  }
  if (!boot) {
    std::fprintf(stderr,
                 "usage: arrival_watch --boot VVVV:PPPP --opener NAME\n");
    return 2;
  }
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  // A measuring instrument: on a one-processor machine a busy tool (whose
  // worker runs at raised priority) would otherwise delay the look at its
  // open for as long as the run lasts.
  sched_param realTime{};
  realTime.sched_priority = 10;
  sched_setscheduler(0, SCHED_FIFO, &realTime);
  return Run(*boot, argv[4]);
}
