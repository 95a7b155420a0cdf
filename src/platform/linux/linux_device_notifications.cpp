/*
 * Watches udev for arrivals and removals of hidraw nodes or USB devices and reports them to a
 * handler, with one monitor and one thread per registration. Register builds a libudev context, a
 * monitor filtered to the subsystem, and an eventfd. The registration's thread polls both and
 * calls the handler on that thread. Destruction signals the eventfd and joins the thread. Arrival
 * names are remembered by syspath, so a removal can report the same name.
 */
#include "platform/linux/linux_device_notifications.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <string_view>
#include <thread>

#include "platform/linux/last_error.h"
#include "platform/linux/sysfs_devices.h"
#include "platform/linux/udev_handles.h"
#include "platform/linux/unique_fd.h"
#include "platform/win_errors.h"

namespace ordwell {
namespace {

// udevd's control socket: present while udevd runs.
constexpr char kUdevControl[] = "/run/udev/control";

class LinuxDeviceNotification : public DeviceNotification {
 public:
  LinuxDeviceNotification(UdevPtr context, UdevMonitorPtr monitor,
                          UniqueFd stop, DeviceEventHandler handler)
      : context_(std::move(context)),
        monitor_(std::move(monitor)),
        stop_(std::move(stop)),
        handler_(std::move(handler)),
        thread_([this] { Run(); }) {}

  // The join waits for any delivery in progress to finish, so the handler never runs after
  // destruction.
  ~LinuxDeviceNotification() override {
    const uint64_t one = 1;
    // an eventfd always takes a count
    (void)!write(stop_.get(), &one, sizeof one);
    thread_.join();
  }

 private:
  void Run() {
    // poll never times out; the thread wakes only for a monitor event or the stop signal.
    pollfd waits[2] = {{udev_monitor_get_fd(monitor_.get()), POLLIN, 0},
                       {stop_.get(), POLLIN, 0}};
    for (;;) {
      // An interrupted poll is retried; any other failure ends the thread, and no further events
      // are delivered.
      if (poll(waits, 2, -1) < 0 && errno != EINTR) return;
      // The stop signal is checked before events, so events still pending at destruction are
      // dropped.
      if (waits[1].revents) return;
      if (waits[0].revents & POLLIN) Deliver();
    }
  }

  void Deliver() {
    UdevDevicePtr device(udev_monitor_receive_device(monitor_.get()));
    if (!device) return;
    // An event without an action is treated as "" and ignored.
    const std::string_view action = udev_device_get_action(device.get())
                                         ? udev_device_get_action(device.get())
                                         : "";
    const std::string syspath = udev_device_get_syspath(device.get());
    if (action == "add") {
      // An addition that does not describe as an interface is neither reported nor remembered.
      const auto described = DescribeInterface(device.get());
      if (!described) return;
      names_[syspath] = described->interfacePath;
      handler_(kDbtDeviceArrival, described->interfacePath);
    } else if (action == "remove") {
      std::string name;
      // A removal prefers the name remembered from its arrival; otherwise it tries describing the
      // device again; if neither works, no event is sent.
      if (const auto known = names_.find(syspath); known != names_.end()) {
        name = known->second;
        names_.erase(known);
      } else if (const auto described = DescribeInterface(device.get())) {
        name = described->interfacePath;
      }
      if (!name.empty()) handler_(kDbtDeviceRemoveComplete, name);
    }
  }

  UdevPtr context_;
  UdevMonitorPtr monitor_;
  UniqueFd stop_;
  DeviceEventHandler handler_;
  std::map<std::string, std::string> names_;  // by syspath, from arrivals
  // Declared last, so the thread starts only after every member it reads has been built.
  std::thread thread_;
};

}  // namespace

std::unique_ptr<DeviceNotification> LinuxDeviceNotifications::Register(
    const Guid& interfaceClass, DeviceEventHandler handler) {
  const char* subsystem = nullptr;
  const char* devtype = nullptr;
  if (interfaceClass == kGuidDevInterfaceHid) subsystem = "hidraw";
  if (interfaceClass == kGuidDevInterfaceUsbDevice) {
    subsystem = "usb";
    devtype = "usb_device";
  }
  if (!subsystem) {
    SetThreadLastError(winerr::kInvalidParameter);
    return nullptr;
  }
  UdevPtr context(udev_new());
  // udevd's events come after its rules have run, so device nodes are ready; without udevd only
  // kernel events exist.
  const bool udevdRuns = access(kUdevControl, F_OK) == 0;
  UdevMonitorPtr monitor(context ? udev_monitor_new_from_netlink(
                                       context.get(), udevdRuns ? "udev" : "kernel")
                                 : nullptr);
  // The eventfd starts at 0, so poll sees it readable only after the destructor writes.
  UniqueFd stop(eventfd(0, EFD_CLOEXEC));
  // Any failure gives kGenFailure; handles built so far are released by their owners.
  if (!monitor || stop.get() < 0 ||
      udev_monitor_filter_add_match_subsystem_devtype(monitor.get(), subsystem,
                                                      devtype) < 0 ||
      udev_monitor_enable_receiving(monitor.get()) < 0) {
    SetThreadLastError(winerr::kGenFailure);
    return nullptr;
  }
  return std::make_unique<LinuxDeviceNotification>(
      std::move(context), std::move(monitor), std::move(stop),
      std::move(handler));
}

}  // namespace ordwell
