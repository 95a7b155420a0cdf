/*
 * Wraps a umockdev testbed together with a GLib main context of its own. Ioctl handlers are
 * attached through one UMockdevIoctlBase whose handle-ioctl signal fires on a thread that iterates
 * that context, so a handler can answer while the code under test blocks in ioctl. The destructor
 * stops and joins that thread before freeing the objects the thread uses.
 */
#include "testbed.h"

namespace ordwell {

Testbed::Testbed()
    : testbed_(umockdev_testbed_new()), context_(g_main_context_new()) {}

Testbed::~Testbed() {
  if (loop_.joinable()) {
    // The flag is set first and then the context is woken, so a blocking g_main_context_iteration
    // returns and the loop sees the flag; joining before the unrefs keeps the thread from touching
    // freed objects.
    stopping_ = true;
    g_main_context_wakeup(context_);
    loop_.join();
  }
  if (handlerObject_) g_object_unref(handlerObject_);
  g_object_unref(testbed_);
  g_main_context_unref(context_);
}

bool Testbed::Add(const std::string& description) {
  GError* error = nullptr;
  const bool added =
      umockdev_testbed_add_from_string(testbed_, description.c_str(), &error);
  if (error) g_error_free(error);
  return added;
}

std::string Testbed::SysDir() const {
  gchar* dir = umockdev_testbed_get_sys_dir(testbed_);
  std::string path(dir);
  g_free(dir);
  return path;
}

void Testbed::Uevent(const std::string& syspath, const char* action) {
  umockdev_testbed_uevent(testbed_, syspath.c_str(), action);
}

void Testbed::Remove(const std::string& syspath) {
  Uevent(syspath, "remove");
  umockdev_testbed_remove_device(testbed_, syspath.c_str());
}

int Testbed::DeviceEnd(const std::string& devnode) {
  return umockdev_testbed_get_dev_fd(testbed_, devnode.c_str());
}

// self is the Testbed given to g_signal_connect. The current handler_ answers, its result and
// errno complete the client, and returning TRUE marks the ioctl as handled.
gboolean Testbed::OnIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client,
                          gpointer self) {
  const IoctlReply reply = static_cast<Testbed*>(self)->handler_(
      umockdev_ioctl_client_get_request(client), client);
  umockdev_ioctl_client_complete(client, reply.result, reply.error);
  return TRUE;
}

void Testbed::HandleIoctls(const std::string& devnode, IoctlHandler handler) {
  // Each call replaces the single handler_, and every attached node shares one signal object, so a
  // later call changes the handler for all nodes.
  handler_ = std::move(handler);
  if (!handlerObject_) {
    handlerObject_ = umockdev_ioctl_base_new();
    g_signal_connect(handlerObject_, "handle-ioctl", G_CALLBACK(OnIoctl), this);
  }
  // the handler listens on the context that is current while attaching
  g_main_context_push_thread_default(context_);
  umockdev_testbed_attach_ioctl(testbed_, devnode.c_str(), handlerObject_,
                                nullptr);
  g_main_context_pop_thread_default(context_);
  if (!loop_.joinable()) {
    // The loop thread starts only once and makes context_ its default before iterating until
    // stopping_ is set.
    loop_ = std::thread([this] {
      g_main_context_push_thread_default(context_);
      while (!stopping_) g_main_context_iteration(context_, TRUE);
      g_main_context_pop_thread_default(context_);
    });
  }
}

}  // namespace ordwell
