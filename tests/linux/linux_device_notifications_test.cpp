/*
 * Tests LinuxDeviceNotifications, which reports devices arriving and leaving to handlers
 * registered per interface class guid, naming each device by its Windows-shaped interface path.
 * Each test adds or removes fake devices in the testbed and reads what a Received collector queued
 * from the notifier's thread. Next waits up to five seconds by default for each event.
 */
#include "platform/linux/linux_device_notifications.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "fake_devices.h"
#include "testbed.h"

namespace ordwell {
namespace {

// The HID interface guid suffix of every HID path.
const std::string kHid = "#{4d1e55b2-f16f-11cf-88cb-001111000030}";
const std::string kBootPath = "\\\\?\\HID#VID_6E29&PID_3B17#hidraw2" + kHid;
// The sysfs node whose removal stands for unplugging the boot device.
const std::string kBootHidraw =
    "/sys/devices/usb1/1-2/1-2:1.0/0003:6E29:3B17.0003/hidraw/hidraw2";

// Equality is defaulted so whole events compare at once. A default Event, with type 0 and no name,
// is what Next returns when nothing came.
struct Event {
  uint32_t type = 0;
  std::string name;
  friend bool operator==(const Event&, const Event&) = default;
};

void PrintTo(const Event& e, std::ostream* os) {
  *os << std::hex << e.type << " " << e.name;
}

// What a registration delivered, in order, from its own thread.
class Received {
 public:
  DeviceEventHandler Handler() {
    // Runs on the notifier's thread. The event is queued under the lock, and the waiter is woken
    // after the lock is released.
    return [this](uint32_t type, const std::string& name) {
      {
        std::lock_guard lock(mutex_);
        events_.push_back({type, name});
      }
      arrived_.notify_all();
    };
  }
  // The next event; an empty one when none came within the wait.
  Event Next(std::chrono::milliseconds wait = std::chrono::seconds(5)) {
    std::unique_lock lock(mutex_);
    // The predicate handles events queued before Next was called, as well as spurious wakeups.
    if (!arrived_.wait_for(lock, wait,
                           [this] { return !events_.empty(); }))
      return {};
    Event event = events_.front();
    events_.pop_front();
    return event;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<Event> events_;
};

class DeviceNotificationsTest : public testing::Test {
 protected:
  Testbed testbed_;  // first: monitors made later listen to it
  Received received_;
  // Declared last so it is destroyed first, before received_, whose handler it still holds.
  LinuxDeviceNotifications notifications_;
};

TEST_F(DeviceNotificationsTest, TheBootDeviceArrivesAndLeavesByItsWindowsName) {
  auto registration =
      notifications_.Register(kGuidDevInterfaceHid, received_.Handler());
  ASSERT_TRUE(registration);
  ASSERT_TRUE(testbed_.Add(fake::kBootDevice));
  EXPECT_EQ(received_.Next(), (Event{kDbtDeviceArrival, kBootPath}));
  testbed_.Remove(kBootHidraw);
  EXPECT_EQ(received_.Next(), (Event{kDbtDeviceRemoveComplete, kBootPath}));
}

// The USB device registration gets the device path with its port 1-1, while the HID registration
// gets both hidraw interfaces in order.
TEST_F(DeviceNotificationsTest, EachClassHearsOnlyItsOwnDevices) {
  auto usb = notifications_.Register(kGuidDevInterfaceUsbDevice, received_.Handler());
  ASSERT_TRUE(usb);
  Received hidReceived;
  auto hid = notifications_.Register(kGuidDevInterfaceHid, hidReceived.Handler());
  ASSERT_TRUE(testbed_.Add(fake::kKeyboard));
  EXPECT_EQ(received_.Next(),
            (Event{kDbtDeviceArrival,
                   "\\\\?\\USB#VID_5A3D&PID_00C6#1-1#"
                   "{a5dcbf10-6530-11d2-901f-00c04fb951ed}"}));
  EXPECT_EQ(hidReceived.Next(),
            (Event{kDbtDeviceArrival,
                   "\\\\?\\HID#VID_5A3D&PID_00C6&MI_00#hidraw0" + kHid}));
  EXPECT_EQ(hidReceived.Next(),
            (Event{kDbtDeviceArrival,
                   "\\\\?\\HID#VID_5A3D&PID_00C6&MI_01#hidraw1" + kHid}));
}

// The registration is made after the arrival, so the removal path is rebuilt from the hidraw sysfs
// path alone.
TEST_F(DeviceNotificationsTest, ARemovalUnseenArrivingIsNamedFromItsPath) {
  ASSERT_TRUE(testbed_.Add(fake::kBootDevice));
  auto registration =
      notifications_.Register(kGuidDevInterfaceHid, received_.Handler());
  testbed_.Remove(kBootHidraw);
  EXPECT_EQ(received_.Next(), (Event{kDbtDeviceRemoveComplete, kBootPath}));
}

// The second registration proves the arrival was delivered, while the ended one receives nothing
// within 100 ms.
TEST_F(DeviceNotificationsTest, AnEndedRegistrationDeliversNothing) {
  auto registration =
      notifications_.Register(kGuidDevInterfaceHid, received_.Handler());
  registration.reset();
  Received other;
  auto still = notifications_.Register(kGuidDevInterfaceHid, other.Handler());
  ASSERT_TRUE(testbed_.Add(fake::kBootDevice));
  EXPECT_EQ(other.Next().name, kBootPath);  // the event did happen
  EXPECT_EQ(received_.Next(std::chrono::milliseconds(100)), Event{});
}

TEST_F(DeviceNotificationsTest, OtherClassesCannotBeRegistered) {
  // Only interface class guids are accepted; a device setup class such as the keyboard class gives
  // nullptr.
  EXPECT_EQ(notifications_.Register(kGuidDevClassKeyboard, received_.Handler()),
            nullptr);
}

}  // namespace
}  // namespace ordwell
