/*
 * Keeps registrations as entries with ids, each tied to a Registration whose destruction erases
 * its entry by id. Deliver copies the matching handlers under the lock and calls them after
 * releasing it, so a handler may register or drop registrations without deadlocking.
 */
#include "platform/model/model_notifications.h"

#include <algorithm>

namespace ordwell {

class ModelNotifications::Registration : public DeviceNotification {
 public:
  Registration(ModelNotifications& owner, uint64_t id) : owner_(owner), id_(id) {}

  // Holds a reference to its owner, so the ModelNotifications must outlive every Registration it
  // returned.
  ~Registration() override {
    std::lock_guard lock(owner_.mutex_);
    std::erase_if(owner_.entries_, [this](const Entry& e) { return e.id == id_; });
  }

 private:
  ModelNotifications& owner_;
  const uint64_t id_;
};

std::unique_ptr<DeviceNotification> ModelNotifications::Register(
    const Guid& interfaceClass, DeviceEventHandler handler) {
  std::lock_guard lock(mutex_);
  // A failing class returns null before an id is taken, so ids stay unused by failed calls.
  if (std::find(failing_.begin(), failing_.end(), interfaceClass) != failing_.end())
    return nullptr;
  const uint64_t id = nextId_++;
  entries_.push_back({id, interfaceClass, std::move(handler)});
  return std::make_unique<Registration>(*this, id);
}

void ModelNotifications::Deliver(const std::vector<InterfaceEvent>& events) {
  for (const InterfaceEvent& event : events) {
    // The handlers are copied per event, so a registration dropped during delivery still gets the
    // call for the event in hand.
    std::vector<DeviceEventHandler> handlers;
    {
      std::lock_guard lock(mutex_);
      for (const Entry& entry : entries_)
        if (entry.interfaceClass == event.interfaceClass)
          handlers.push_back(entry.handler);
    }
    for (const DeviceEventHandler& handler : handlers)
      handler(event.eventType, event.path);
  }
}

void ModelNotifications::FailRegistration(const Guid& interfaceClass, bool fail) {
  std::lock_guard lock(mutex_);
  // Erasing first keeps a single copy however often fail is set to true.
  std::erase(failing_, interfaceClass);
  if (fail) failing_.push_back(interfaceClass);
}

int ModelNotifications::registrations() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(entries_.size());
}

}  // namespace ordwell
