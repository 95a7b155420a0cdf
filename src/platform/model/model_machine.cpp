/*
 * Wires the modelled machine together: the files run on the clock, the device install works on the
 * tree and asks FilterDriverReady whether a restarted device can load the filter, and plugging or
 * unplugging changes the tree first and then delivers the resulting interface events. Keyboards
 * live in a vector under their own mutex.
 */
#include "platform/model/model_machine.h"

#include "platform/model/device_descriptions.h"
#include "platform/model/last_error.h"

namespace ordwell {

// Members are built in declaration order, so clock_, tree_, services_ and files_ all exist before
// devices_ and the lambda that reads them.
ModelMachine::ModelMachine(const MachineOptions& options)
    : clock_(options.clockMode),
      files_(clock_),
      devices_(tree_, [this] { return FilterDriverReady(); }),
      hid_(tree_),
      usb_(*this, options.usbBusCount) {
  // Goes through Plug so the arrivals pass through notifications_, which has no registrations yet
  // at this point.
  if (options.backgroundDevices) Plug(BackgroundDevices(options.usbBusCount, clock_));
}

ModelMachine::~ModelMachine() {
  // The keyboards go first; nothing of theirs may still be due then.
  clock_.Shutdown();
}

Platform ModelMachine::platform() { return platform(resources_); }

Platform ModelMachine::platform(Resources& resources) {
  return Platform{resources, files_, devices_, services_, hid_,
                  usb_,      notifications_, probes_, clock_};
}

SimulatedKeyboard& ModelMachine::AddKeyboard(const KeyboardOptions& options) {
  std::lock_guard lock(keyboardsMutex_);
  // Numbers start at 1: the first keyboard added gets 1.
  keyboards_.push_back(std::make_unique<SimulatedKeyboard>(
      *this, options, static_cast<int>(keyboards_.size()) + 1));
  return *keyboards_.back();
}

SimulatedKeyboard& ModelMachine::keyboard(size_t index) {
  std::lock_guard lock(keyboardsMutex_);
  // An index past the end makes at throw std::out_of_range.
  return *keyboards_.at(index);
}

SimulatedKeyboard* ModelMachine::KeyboardOf(uint32_t devInst) {
  std::lock_guard lock(keyboardsMutex_);
  for (const auto& keyboard : keyboards_)
    if (keyboard->UsbDevice() == devInst) return keyboard.get();
  return nullptr;
}

std::vector<uint32_t> ModelMachine::Plug(const std::vector<DeviceSpec>& specs) {
  std::vector<InterfaceEvent> events;
  std::vector<uint32_t> added = tree_.Add(specs, events);
  // Events gathered by the tree are delivered only after Add returns, so handlers run outside the
  // tree call.
  notifications_.Deliver(events);
  return added;
}

void ModelMachine::Unplug(const std::vector<uint32_t>& devInsts) {
  std::vector<InterfaceEvent> events;
  tree_.Remove(devInsts, events);
  notifications_.Deliver(events);
}

bool ModelMachine::FilterDriverReady() {
  // A look at the machine's state, not a call of the logic's: the caller's
  // last error stays as it was.
  const uint32_t lastError = model::GetLastError();
  const std::optional<ServiceRecord> service = services_.Find(kLibUsbFilterName);
  std::string windows;
  // Short-circuits: with no service record or no Windows folder, the result is false and no file
  // is looked at; otherwise the image path is joined under the folder with a backslash.
  const bool ready = service && files_.WindowsDirectory(windows) &&
                     files_.Exists(windows + "\\" + service->config.imagePath);
  model::SetLastError(lastError);
  return ready;
}

}  // namespace ordwell
