#pragma once
// A fresh umockdev testbed for one test: devices from umockdev's text format,
// uevents, the device end of a node's pseudo-terminal, and ioctl handlers
// that run on a GLib loop of their own while the code under test waits.
#include <umockdev.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace ordwell {

struct IoctlReply {
  long result = 0;
  int error = 0;
};

// Called on the loop's thread for each ioctl on the node.
using IoctlHandler =
    std::function<IoctlReply(unsigned long request, UMockdevIoctlClient* client)>;

// The ioctl's argument as a T that the reply carries back to the caller.
template <typename T>
T* IoctlArgument(UMockdevIoctlClient* client) {
  UMockdevIoctlData* data = umockdev_ioctl_data_resolve(
      umockdev_ioctl_client_get_arg(client), 0, sizeof(T), nullptr);
  return data ? reinterpret_cast<T*>(data->data) : nullptr;
}

// A buffer that a pointer field at offset of a T argument points to.
template <typename T>
uint8_t* IoctlBuffer(UMockdevIoctlClient* client, size_t offset, size_t length) {
  UMockdevIoctlData* argument = umockdev_ioctl_data_resolve(
      umockdev_ioctl_client_get_arg(client), 0, sizeof(T), nullptr);
  UMockdevIoctlData* buffer =
      argument ? umockdev_ioctl_data_resolve(argument, offset, length, nullptr)
               : nullptr;
  return buffer ? buffer->data : nullptr;
}

class Testbed {
 public:
  Testbed();
  ~Testbed();
  Testbed(const Testbed&) = delete;
  Testbed& operator=(const Testbed&) = delete;

  // Adds devices written in umockdev's text format; false when it is invalid.
  bool Add(const std::string& description);
  // The testbed's folder that stands for /sys.
  std::string SysDir() const;
  void Uevent(const std::string& syspath, const char* action);
  // Sends "remove", then takes the device away.
  void Remove(const std::string& syspath);
  // The device end of the pseudo-terminal behind /dev/<node>.
  int DeviceEnd(const std::string& devnode);
  void HandleIoctls(const std::string& devnode, IoctlHandler handler);

 private:
  static gboolean OnIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client,
                          gpointer self);

  UMockdevTestbed* testbed_;
  GMainContext* context_;
  UMockdevIoctlBase* handlerObject_ = nullptr;
  IoctlHandler handler_;
  std::atomic<bool> stopping_{false};
  std::thread loop_;
};

}  // namespace ordwell
