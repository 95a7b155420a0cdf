#pragma once
// The modelled machine: one object that owns the simulated clock, the
// device tree, the service table, the files, the probes, the resources and
// the simulated keyboards, and hands them out as the platform seam. Tests
// reach every part directly to set it up, break it, and look at it after.
//
// A machine starts with a root hub per bus and a mouse; keyboards are added
// absent and plugged in by the test.
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/model/device_tree.h"
#include "platform/model/model_clock.h"
#include "platform/model/model_device_install.h"
#include "platform/model/model_files.h"
#include "platform/model/model_hid_devices.h"
#include "platform/model/model_notifications.h"
#include "platform/model/model_probes.h"
#include "platform/model/model_resources.h"
#include "platform/model/model_service_control.h"
#include "platform/model/model_usb_lib.h"
#include "platform/model/simulated_keyboard.h"
#include "platform/platform.h"

namespace ordwell {

struct MachineOptions {
  ModelClock::Mode clockMode = ModelClock::Mode::kFast;
  int usbBusCount = 2;
  // Root hubs and a mouse, so that the sweeps and lookups have company.
  bool backgroundDevices = true;
};

class ModelMachine {
 public:
  explicit ModelMachine(const MachineOptions& options = {});
  ~ModelMachine();
  ModelMachine(const ModelMachine&) = delete;
  ModelMachine& operator=(const ModelMachine&) = delete;

  // The seam over this machine, with its own resources or the ones given.
  Platform platform();
  Platform platform(Resources& resources);

  ModelClock& clock() { return clock_; }
  DeviceTree& tree() { return tree_; }
  ModelDeviceInstall& devices() { return devices_; }
  ModelServiceControl& services() { return services_; }
  ModelFiles& files() { return files_; }
  ModelHidDevices& hid() { return hid_; }
  ModelUsbLib& usb() { return usb_; }
  ModelNotifications& notifications() { return notifications_; }
  ModelProbes& probes() { return probes_; }
  ModelResources& resources() { return resources_; }

  // A new keyboard, absent until plugged in.
  SimulatedKeyboard& AddKeyboard(const KeyboardOptions& options = {});
  // The keyboard added index-th (the first by default).
  SimulatedKeyboard& keyboard(size_t index = 0);
  // The keyboard whose USB device devInst is now; null when none.
  SimulatedKeyboard* KeyboardOf(uint32_t devInst);

  // Adds devices to the tree and announces their interfaces.
  std::vector<uint32_t> Plug(const std::vector<DeviceSpec>& specs);
  // Takes devices off the tree and announces their interfaces' removal.
  void Unplug(const std::vector<uint32_t>& devInsts);
  // The filter's service is registered and its driver file lies where the
  // service's image path (under the Windows folder) says.
  bool FilterDriverReady();

 private:
  ModelClock clock_;
  DeviceTree tree_;
  ModelNotifications notifications_;
  ModelServiceControl services_;
  ModelFiles files_;
  ModelDeviceInstall devices_;
  ModelHidDevices hid_;
  ModelUsbLib usb_;
  ModelProbes probes_;
  ModelResources resources_;
  std::mutex keyboardsMutex_;
  std::vector<std::unique_ptr<SimulatedKeyboard>> keyboards_;
};

}  // namespace ordwell
