/*
 * Simulates one keyboard on the modelled machine. It is plugged in normal mode, switched into boot
 * mode by a USB control transfer, and then driven through HID output and input reports that a
 * BootLoader answers. Every arrival and departure raises session_. Delayed actions are scheduled
 * through ScheduleForSession and cancelled by Unplug, so timers and handles left from an earlier
 * appearance find a stale session and either do nothing or fail with kDeviceNotConnected.
 * Plugging, unplugging on the machine and test callbacks run outside mutex_, while state is read
 * and changed under it. Replies are queued in input_ and signalled through inputReady_, which
 * ReadReport waits on until its deadline.
 */
#include "platform/model/simulated_keyboard.h"

#include <algorithm>
#include <cstring>

#include "platform/device_install.h"
#include "platform/model/device_descriptions.h"
#include "platform/model/hid_identity.h"
#include "platform/model/last_error.h"
#include "platform/model/model_machine.h"
#include "platform/model/wide_text.h"
#include "platform/win_errors.h"

namespace ordwell {

namespace {
// The boot-mode request: class SET_REPORT, output report 0, interface 0.
constexpr int kRequestType = 0x21;
constexpr int kSetReport = 0x09;
constexpr int kOutputReport = 0x0200;
constexpr int kInterface = 0;
constexpr std::array<uint8_t, 8> kBootRequestData{0xAA, 0x55, 0, 0, 0, 0, 0, 0};
// A reply that misses the 2000 ms the tool waits.
constexpr uint32_t kLateReplyMs = 2500;
// errno values that the USB library reports, negated.
constexpr int kNoDevice = 19;
constexpr int kBusy = 16;
constexpr int kStall = 32;
}  // namespace

// The boot-mode HID collection: each handle talks to the keyboard of the
// session it was opened in.
class SimulatedKeyboard::BootEndpoint : public HidEndpoint {
 public:
  // The session is fixed when boot mode is plugged in, so handles opened from this endpoint stop
  // working once the keyboard leaves the bus, even if it comes back.
  BootEndpoint(SimulatedKeyboard& keyboard, uint64_t session)
      : keyboard_(keyboard), session_(session) {}

  std::unique_ptr<HidDevice> Open() override {
    const HidIdentity& identity = keyboard_.options_.boot;
    // A nonzero openError in the boot identity makes every open fail, with that value as the last
    // error.
    if (identity.openError != 0) {
      model::SetLastError(identity.openError);
      return nullptr;
    }
    return std::make_unique<Handle>(keyboard_, session_, identity);
  }

 private:
  class Handle : public IdentifiedHidDevice {
   public:
    Handle(SimulatedKeyboard& keyboard, uint64_t session, const HidIdentity& identity)
        : IdentifiedHidDevice(identity), keyboard_(keyboard), session_(session) {}

    bool WriteReport(const uint8_t* report, size_t length, uint32_t timeoutMs) override {
      return keyboard_.WriteReport(session_, report, length, timeoutMs);
    }

    bool ReadReport(uint8_t* buffer, size_t length, uint32_t timeoutMs,
                    size_t& bytesRead) override {
      return keyboard_.ReadReport(session_, buffer, length, timeoutMs, bytesRead);
    }

   private:
    SimulatedKeyboard& keyboard_;
    const uint64_t session_;
  };

  SimulatedKeyboard& keyboard_;
  const uint64_t session_;
};

// The loader is sized from the boot identity's input and output report lengths, and the event
// starts unsignalled.
SimulatedKeyboard::SimulatedKeyboard(ModelMachine& machine, const KeyboardOptions& options,
                                     int number)
    : machine_(machine),
      options_(options),
      number_(number),
      inputReady_(machine.clock().CreateEvent(/*manualReset=*/false,
                                              /*initiallySignalled=*/false)),
      loader_(options.boot.caps.inputReportByteLength,
              options.boot.caps.outputReportByteLength) {}

// Pending clock actions capture this, so they are cancelled here and none runs once the keyboard
// is gone.
SimulatedKeyboard::~SimulatedKeyboard() {
  std::lock_guard lock(mutex_);
  for (uint64_t id : scheduled_) machine_.clock().Cancel(id);
}

void SimulatedKeyboard::PlugIn(Mode mode) {
  // Unplug raises the session, so anything scheduled for the previous appearance is dropped before
  // the new one starts.
  Unplug();
  if (mode == Mode::kAbsent) return;
  std::vector<DeviceSpec> specs;
  uint64_t session = 0;
  {
    std::lock_guard lock(mutex_);
    // The boot endpoint is built with the new session, which ties its handles to this appearance.
    session = ++session_;
    mode_ = mode;
    input_.clear();
    specs = mode == Mode::kNormal
                ? NormalModeDevices(options_, number_, machine_.clock())
                : BootModeDevices(options_, number_,
                                  std::make_shared<BootEndpoint>(*this, session));
  }
  // Plug runs without mutex_ held. If the keyboard was unplugged or plugged again meanwhile,
  // session_ has moved on and the returned nodes are not kept.
  const std::vector<uint32_t> devices = machine_.Plug(specs);
  {
    std::lock_guard lock(mutex_);
    if (session == session_) devices_ = devices;
  }
  // The later switch of the first interface's service to HidUsb is tied to this session, so an
  // Unplug before it fires cancels it.
  if (mode == Mode::kNormal && options_.hidUsbAfterMs) {
    const uint32_t firstInterface = devices.at(FirstInterfaceIndex(options_));
    ScheduleForSession(*options_.hidUsbAfterMs, session, [this, firstInterface] {
      machine_.tree().SetProperty(firstInterface, kSpdrpService,
                                  model::WideStringBytes("HidUsb"));
    });
  }
}

void SimulatedKeyboard::Unplug() {
  std::vector<uint32_t> devices;
  {
    std::lock_guard lock(mutex_);
    for (uint64_t id : scheduled_) machine_.clock().Cancel(id);
    scheduled_.clear();
    // The session is raised even when the keyboard is already absent, so Reboot can read the
    // absent keyboard's session and tie its return to it.
    ++session_;
    if (mode_ == Mode::kAbsent) return;
    mode_ = Mode::kAbsent;
    devices.swap(devices_);
    input_.clear();
  }
  inputReady_->Set();  // wakes a reader, which finds the device gone
  // The nodes are removed from the machine outside mutex_, after this keyboard already reads as
  // absent.
  machine_.Unplug(devices);
}

SimulatedKeyboard::Mode SimulatedKeyboard::mode() const {
  std::lock_guard lock(mutex_);
  return mode_;
}

std::optional<uint32_t> SimulatedKeyboard::UsbDevice() const {
  std::lock_guard lock(mutex_);
  if (devices_.empty()) return std::nullopt;
  // devices_ is only nonempty while plugged in; kUsbDeviceIndex picks the USB device node among
  // the nodes Plug returned.
  return devices_[kUsbDeviceIndex];
}

std::optional<uint32_t> SimulatedKeyboard::FirstInterface() const {
  std::lock_guard lock(mutex_);
  if (mode_ != Mode::kNormal || devices_.empty()) return std::nullopt;
  return devices_[FirstInterfaceIndex(options_)];
}

void SimulatedKeyboard::OnBootRequest(std::function<void()> action) {
  std::lock_guard lock(mutex_);
  bootRequestActions_.push_back(std::move(action));
}

int SimulatedKeyboard::bootRequestsAccepted() const {
  std::lock_guard lock(mutex_);
  return accepted_;
}

int SimulatedKeyboard::bootRequestsRefused() const {
  std::lock_guard lock(mutex_);
  return refused_;
}

void SimulatedKeyboard::InjectFault(uint8_t command, int occurrence, BootFault fault) {
  std::lock_guard lock(mutex_);
  loader_.InjectFault(command, occurrence, fault);
}

void SimulatedKeyboard::OnCommand(uint8_t command, int occurrence,
                                  std::function<void()> action) {
  std::lock_guard lock(mutex_);
  // A second action for the same command and occurrence replaces the first.
  commandActions_[{command, occurrence}] = std::move(action);
}

std::vector<std::vector<uint8_t>> SimulatedKeyboard::ReceivedReports() const {
  std::lock_guard lock(mutex_);
  return loader_.received();
}

std::array<uint8_t, BootLoader::kMemorySize> SimulatedKeyboard::CodeMemory() const {
  std::lock_guard lock(mutex_);
  return loader_.memory();
}

void SimulatedKeyboard::SetCodeMemory(
    const std::array<uint8_t, BootLoader::kMemorySize>& memory) {
  std::lock_guard lock(mutex_);
  loader_.SetMemory(memory);
}

bool SimulatedKeyboard::completed() const {
  std::lock_guard lock(mutex_);
  return loader_.completed();
}

int SimulatedKeyboard::ControlTransfer(uint32_t devInst, int requestType, int request,
                                       int value, int index, const uint8_t* bytes,
                                       int size) {
  std::vector<std::function<void()>> actions;
  uint64_t session = 0;
  {
    std::lock_guard lock(mutex_);
    // A transfer to any other node, or one made outside normal mode, gives -19 and counts as
    // neither accepted nor refused. A missing filter gives -16 and a request that is not exact
    // gives -32; both count as refused.
    if (mode_ != Mode::kNormal || devices_.empty() ||
        devices_[kUsbDeviceIndex] != devInst)
      return -kNoDevice;
    // Without the filter loaded, the HID class driver owns interface 0.
    if (!machine_.tree().FilterLoaded(devices_[FirstInterfaceIndex(options_)])) {
      ++refused_;
      return -kBusy;
    }
    // The request must have type 0x21, request 9, value 0x0200 and index 0, and carry exactly the
    // eight bytes of kBootRequestData. A null buffer or any other length fails.
    const bool exact = requestType == kRequestType && request == kSetReport &&
                       value == kOutputReport && index == kInterface &&
                       size == static_cast<int>(kBootRequestData.size()) &&
                       bytes != nullptr &&
                       std::equal(kBootRequestData.begin(), kBootRequestData.end(), bytes);
    if (!exact) {
      ++refused_;
      return -kStall;
    }
    ++accepted_;
    // The actions are copied so they can run after the lock is released.
    actions = bootRequestActions_;
    session = session_;
  }
  for (const auto& action : actions) action();
  // The reboot is scheduled with no delay instead of being done here, so the transfer returns its
  // size (8) before the keyboard leaves the bus.
  ScheduleForSession(0, session, [this, session] { Reboot(session); });
  return size;
}

bool SimulatedKeyboard::WriteReport(uint64_t session, const uint8_t* report, size_t length,
                                    uint32_t timeoutMs) {
  BootLoader::Outcome outcome;
  std::function<void()> action;
  {
    std::lock_guard lock(mutex_);
    // A handle from an earlier appearance, or any write outside boot mode, fails as not connected.
    if (session != session_ || mode_ != Mode::kBoot) {
      model::SetLastError(winerr::kDeviceNotConnected);
      return false;
    }
    // The report must be exactly the output report length. The loader then records it and returns
    // the command, the occurrence, the reply and the fault.
    if (length != options_.boot.caps.outputReportByteLength) {
      model::SetLastError(winerr::kInvalidParameter);
      return false;
    }
    outcome = loader_.Receive({report, length});
    auto found = commandActions_.find({outcome.command, outcome.occurrence});
    if (found != commandActions_.end()) action = found->second;
  }
  // The OnCommand action runs before the fault takes effect and before any reply is scheduled.
  if (action) action();
  // A stalled write uses up the caller's whole timeout on the model clock before it fails.
  if (outcome.fault == BootFault::kStallWrite) {
    machine_.clock().Sleep(timeoutMs);
    model::SetLastError(winerr::kTimeout);
    return false;
  }
  // The write itself succeeds, and the keyboard leaves the bus afterwards from a zero-delay timer.
  if (outcome.fault == BootFault::kDisconnect) {
    ScheduleForSession(0, session, [this, session] { Disconnect(session); });
    return true;
  }
  if (!outcome.reply.empty()) {
    // A late reply arrives after 2500 ms, past the 2000 ms the tool waits; any other reply uses
    // the configured delay.
    const uint32_t delay =
        outcome.fault == BootFault::kLateReply ? kLateReplyMs : options_.replyDelayMs;
    ScheduleForSession(delay, session, [this, session, reply = std::move(outcome.reply)] {
      Deliver(session, reply);
    });
  }
  return true;
}

bool SimulatedKeyboard::ReadReport(uint64_t session, uint8_t* buffer, size_t length,
                                   uint32_t timeoutMs, size_t& bytesRead) {
  bytesRead = 0;
  // The buffer must hold a whole input report. A longer buffer gets only the report's bytes, and
  // bytesRead gives their count.
  if (length < options_.boot.caps.inputReportByteLength) {
    model::SetLastError(winerr::kInvalidParameter);
    return false;
  }
  ModelClock& clock = machine_.clock();
  // The deadline is fixed once, so a wake that finds no report waits only for the time that
  // remains.
  const int64_t deadlineUs = clock.ElapsedUs() + int64_t{timeoutMs} * 1000;
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      // This is checked on every pass, so a reader woken by Unplug fails as not connected instead
      // of waiting out its timeout.
      if (session != session_ || mode_ != Mode::kBoot) {
        model::SetLastError(winerr::kDeviceNotConnected);
        return false;
      }
      if (!input_.empty()) {
        const std::vector<uint8_t> report = std::move(input_.front());
        input_.pop_front();
        bytesRead = std::min(length, report.size());
        std::memcpy(buffer, report.data(), bytesRead);
        return true;
      }
    }
    const int64_t remainingUs = deadlineUs - clock.ElapsedUs();
    if (remainingUs <= 0) {
      model::SetLastError(winerr::kTimeout);
      return false;
    }
    // The remaining time is rounded up to whole milliseconds; for example, 1500 us remaining waits
    // 2 ms.
    inputReady_->Wait(static_cast<uint32_t>((remainingUs + 999) / 1000));
  }
}

void SimulatedKeyboard::Reboot(uint64_t session) {
  {
    std::lock_guard lock(mutex_);
    // A reboot scheduled during an earlier appearance does nothing.
    if (session != session_) return;
  }
  Unplug();
  uint64_t absent = 0;
  {
    std::lock_guard lock(mutex_);
    // Unplug raised the session, and the return in boot mode is tied to that absent session, so a
    // PlugIn or Unplug during the delay cancels it.
    absent = session_;
  }
  ScheduleForSession(options_.rebootDelayMs, absent, [this] { PlugIn(Mode::kBoot); });
}

void SimulatedKeyboard::Deliver(uint64_t session, std::vector<uint8_t> reply) {
  {
    std::lock_guard lock(mutex_);
    // A reply for a session that has since ended is dropped.
    if (session != session_) return;
    input_.push_back(std::move(reply));
  }
  inputReady_->Set();
}

void SimulatedKeyboard::Disconnect(uint64_t session) {
  {
    std::lock_guard lock(mutex_);
    if (session != session_) return;
  }
  Unplug();
}

uint64_t SimulatedKeyboard::ScheduleForSession(uint32_t delayMs, uint64_t session,
                                               std::function<void()> action) {
  std::lock_guard lock(mutex_);
  // Nothing is scheduled for a stale session, and 0 is returned. Ids are kept so that Unplug and
  // the destructor can cancel them.
  if (session != session_) return 0;
  const uint64_t id = machine_.clock().Schedule(delayMs, std::move(action));
  scheduled_.push_back(id);
  return id;
}

}  // namespace ordwell
