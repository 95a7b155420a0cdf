#pragma once
// Device-interface notifications of the modelled machine: arrivals and
// removals reach every registered handler of the interface's class, on the
// thread that plugged or unplugged the device (the timeline's, as a rule).
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/device_notifications.h"
#include "platform/model/device_tree.h"

namespace ordwell {

class ModelNotifications : public DeviceNotifications {
 public:
  std::unique_ptr<DeviceNotification> Register(const Guid& interfaceClass,
                                               DeviceEventHandler handler) override;

  // Calls the handlers of each event's class, in order, with no lock held.
  void Deliver(const std::vector<InterfaceEvent>& events);
  // Registration for interfaceClass fails (returns null) while fail holds.
  void FailRegistration(const Guid& interfaceClass, bool fail);
  // Registrations alive now.
  int registrations() const;

 private:
  class Registration;
  struct Entry {
    uint64_t id;
    Guid interfaceClass;
    DeviceEventHandler handler;
  };

  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
  std::vector<Guid> failing_;
  uint64_t nextId_ = 1;
};

}  // namespace ordwell
