/*
 * Models the libusb 0.1 calls on top of the modelled machine's device tree, and records every
 * control transfer and each failure a test asks for. Each device reference from GetBusses packs
 * the current binding number above the device instance, so Open can tell a reference taken before
 * the last Release from a current one. Each opened Handle is counted in openHandles_ until it is
 * destroyed, and Release adds whatever is still open to handlesOpenAtRelease_. Control transfers
 * either fail as FailControl set them up or go to the simulated keyboard that owns the device
 * node. Errors go both to the machine's last error and to the text that StrError returns.
 */
#include "platform/model/model_usb_lib.h"

#include <algorithm>

#include "platform/model/last_error.h"
#include "platform/model/model_machine.h"
#include "platform/win_errors.h"

namespace ordwell {

namespace {
// A device reference: the binding it belongs to, then the device node.
constexpr uintptr_t kBindingUnit = 0x100000;

// Turns the errno values used below into the text the error messages carry; any other value reads
// as an input/output error.
std::string ErrnoText(int error) {
  switch (error) {
    case 16: return "Device or resource busy";
    case 19: return "No such device";
    case 32: return "Broken pipe";
    default: return "Input/output error";
  }
}
}  // namespace

class ModelUsbLib::Handle : public UsbDeviceHandle {
 public:
  Handle(ModelUsbLib& owner, uint32_t devInst) : owner_(owner), devInst_(devInst) {}

  // Open raises openHandles_ before it creates a Handle, so destroying the Handle brings the count
  // back down.
  ~Handle() override {
    std::lock_guard lock(owner_.mutex_);
    --owner_.openHandles_;
  }

  int ControlMsg(int requestType, int request, int value, int index, uint8_t* bytes,
                 int size, int timeoutMs) override {
    // The record is filled in before the transfer and gets its result afterwards; it is appended
    // whether the transfer succeeds or fails.
    ControlTransferRecord record{devInst_, requestType, request, value, index,
                                 {}, timeoutMs, 0};
    if (bytes != nullptr && size > 0) record.data.assign(bytes, bytes + size);
    int result = 0;
    {
      std::lock_guard lock(owner_.mutex_);
      // A failure forced through FailControl is always negative, so the keyboard is never reached;
      // otherwise result stays 0 and the transfer goes through.
      result = owner_.controlResult_;
      if (result < 0) owner_.SetError(owner_.controlError_, owner_.controlErrorText_);
    }
    if (result == 0) {
      SimulatedKeyboard* keyboard = owner_.machine_.KeyboardOf(devInst_);
      // Nothing else on the machine takes class requests.
      result = keyboard != nullptr
                   ? keyboard->ControlTransfer(devInst_, requestType, request, value,
                                               index, bytes, size)
                   : -32;
      // For example, a keyboard answering -16 sets kGenFailure and the text "error sending control
      // message: Device or resource busy".
      if (result < 0) {
        std::lock_guard lock(owner_.mutex_);
        owner_.SetError(winerr::kGenFailure,
                        "error sending control message: " + ErrnoText(-result));
      }
    }
    record.result = result;
    std::lock_guard lock(owner_.mutex_);
    owner_.transfers_.push_back(std::move(record));
    return result;
  }

 private:
  ModelUsbLib& owner_;
  const uint32_t devInst_;
};

ModelUsbLib::ModelUsbLib(ModelMachine& machine, int busCount)
    : machine_(machine), busCount_(busCount) {}

void ModelUsbLib::Init() {
  std::lock_guard lock(mutex_);
  Bind();
}

int ModelUsbLib::FindBusses() {
  std::lock_guard lock(mutex_);
  Bind();
  // While binding fails, both counts read 0, as if nothing were found.
  return failBinding_ ? 0 : busCount_;
}

int ModelUsbLib::FindDevices() {
  std::lock_guard lock(mutex_);
  Bind();
  return failBinding_ ? 0 : static_cast<int>(machine_.tree().UsbDevices().size());
}

std::vector<UsbBusEntry> ModelUsbLib::GetBusses() {
  std::lock_guard lock(mutex_);
  Bind();
  if (failBinding_) return {};
  // There is one entry per bus, empty ones included, and a device whose bus lies outside
  // 0..busCount_-1 is left out. With binding 1 and device instance 5 the reference is 0x100005.
  std::vector<UsbBusEntry> busses(busCount_);
  for (const DeviceNode& node : machine_.tree().UsbDevices()) {
    if (node.usb->bus < 0 || node.usb->bus >= busCount_) continue;
    busses[node.usb->bus].devices.push_back(
        {binding_ * kBindingUnit + node.devInst, node.usb->vendorId, node.usb->productId});
  }
  return busses;
}

std::unique_ptr<UsbDeviceHandle> ModelUsbLib::Open(uintptr_t deviceRef) {
  std::lock_guard lock(mutex_);
  Bind();
  // After one Release, binding_ is 2 and the old reference 0x100005 divides to 1, so it is counted
  // as stale. This check runs before the device or FailOpen is looked at.
  if (deviceRef / kBindingUnit != binding_) {
    ++staleUses_;
    SetError(winerr::kInvalidHandle, "usb_open: invalid device reference");
    return nullptr;
  }
  // The remainder is the device instance. A node that is gone, not present, or not a USB device
  // fails with "No such device".
  const auto devInst = static_cast<uint32_t>(deviceRef % kBindingUnit);
  const std::optional<DeviceNode> node = machine_.tree().Node(devInst);
  if (!node || !node->present || !node->usb) {
    SetError(winerr::kDeviceNotConnected, "could not open device: " + ErrnoText(19));
    return nullptr;
  }
  if (openError_ != 0) {
    SetError(openError_, openErrorText_);
    return nullptr;
  }
  ++openHandles_;
  return std::make_unique<Handle>(*this, devInst);
}

std::string ModelUsbLib::StrError() {
  std::lock_guard lock(mutex_);
  return errorText_;
}

void ModelUsbLib::Release() {
  std::lock_guard lock(mutex_);
  // Handles still open are only counted here, not closed. Clearing bound_ and raising binding_
  // makes every reference handed out so far stale.
  handlesOpenAtRelease_ += openHandles_;
  ++releases_;
  bound_ = false;
  ++binding_;
}

uint32_t ModelUsbLib::LastError() const { return model::GetLastError(); }

void ModelUsbLib::FailBinding(bool fail) {
  std::lock_guard lock(mutex_);
  failBinding_ = fail;
}

void ModelUsbLib::FailOpen(uint32_t error, const std::string& text) {
  std::lock_guard lock(mutex_);
  openError_ = error;
  openErrorText_ = text;
}

void ModelUsbLib::FailControl(int result, uint32_t error, const std::string& text) {
  std::lock_guard lock(mutex_);
  // A positive result is clamped to 0, which lifts the failure just as 0 does.
  controlResult_ = std::min(result, 0);
  controlError_ = error;
  controlErrorText_ = text;
}

std::vector<ControlTransferRecord> ModelUsbLib::ControlTransfers() const {
  std::lock_guard lock(mutex_);
  return transfers_;
}

int ModelUsbLib::openHandles() const {
  std::lock_guard lock(mutex_);
  return openHandles_;
}

int ModelUsbLib::handlesOpenAtRelease() const {
  std::lock_guard lock(mutex_);
  return handlesOpenAtRelease_;
}

int ModelUsbLib::releases() const {
  std::lock_guard lock(mutex_);
  return releases_;
}

int ModelUsbLib::staleReferenceUses() const {
  std::lock_guard lock(mutex_);
  return staleUses_;
}

bool ModelUsbLib::bound() const {
  std::lock_guard lock(mutex_);
  return bound_;
}

void ModelUsbLib::Bind() {
  // Called with mutex_ held. While FailBinding is on, bound_ keeps whatever value it had.
  if (!failBinding_) bound_ = true;
}

void ModelUsbLib::SetError(uint32_t error, const std::string& text) {
  model::SetLastError(error);
  errorText_ = text;
}

}  // namespace ordwell
