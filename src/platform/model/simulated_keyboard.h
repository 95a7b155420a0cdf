#pragma once
// The simulated keyboard. Normal mode: a USB keyboard that takes the
// boot-mode request (class SET_REPORT to interface 0 with AA 55 and six
// zeros) only once the "VESKLIBUSB" filter sits on its first interface and
// that interface has been started again; it then leaves the bus and comes
// back after a delay as the boot-mode device. Boot mode: a HID device
// speaking one of the two flash protocols (see BootLoader), with faults
// injected per command. Its code memory lives across both modes.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/model/boot_loader.h"
#include "platform/model/keyboard_options.h"

namespace ordwell {

class ModelMachine;

class SimulatedKeyboard {
 public:
  enum class Mode { kAbsent, kNormal, kBoot };

  SimulatedKeyboard(ModelMachine& machine, const KeyboardOptions& options, int number);
  ~SimulatedKeyboard();
  SimulatedKeyboard(const SimulatedKeyboard&) = delete;
  SimulatedKeyboard& operator=(const SimulatedKeyboard&) = delete;

  // Appears in mode (leaving the bus first if it is on it), with arrivals.
  void PlugIn(Mode mode);
  // Leaves the bus, with removals; what it had scheduled is dropped.
  void Unplug();
  Mode mode() const;
  const KeyboardOptions& options() const { return options_; }

  // --- normal mode ---
  // The USB device node now; nullopt when absent.
  std::optional<uint32_t> UsbDevice() const;
  // The node whose upper-filter list matters (MI_00, or the single
  // interface); nullopt unless in normal mode.
  std::optional<uint32_t> FirstInterface() const;
  // Runs action (with no lock held) each time the boot request is accepted.
  void OnBootRequest(std::function<void()> action);
  int bootRequestsAccepted() const;
  int bootRequestsRefused() const;

  // --- boot mode ---
  // The occurrence-th (from 0) command of that byte meets fault.
  void InjectFault(uint8_t command, int occurrence, BootFault fault);
  // Runs action (with no lock held) when the occurrence-th command of that
  // byte has been received, before it is answered.
  void OnCommand(uint8_t command, int occurrence, std::function<void()> action);
  // Every output report received in boot mode, byte for byte.
  std::vector<std::vector<uint8_t>> ReceivedReports() const;
  std::array<uint8_t, BootLoader::kMemorySize> CodeMemory() const;
  void SetCodeMemory(const std::array<uint8_t, BootLoader::kMemorySize>& memory);
  // CMD_COMPLETE was received.
  bool completed() const;

  // --- for the machine's USB library and HID handles ---
  // A control transfer to devInst: bytes transferred, or a negative errno.
  int ControlTransfer(uint32_t devInst, int requestType, int request, int value,
                      int index, const uint8_t* bytes, int size);
  // One output report on the boot-mode connection session; false with the
  // machine's last error set.
  bool WriteReport(uint64_t session, const uint8_t* report, size_t length,
                   uint32_t timeoutMs);
  bool ReadReport(uint64_t session, uint8_t* buffer, size_t length,
                  uint32_t timeoutMs, size_t& bytesRead);

 private:
  class BootEndpoint;

  // Leaves the bus now and comes back in boot mode after the reboot delay.
  void Reboot(uint64_t session);
  void Deliver(uint64_t session, std::vector<uint8_t> reply);
  void Disconnect(uint64_t session);
  uint64_t ScheduleForSession(uint32_t delayMs, uint64_t session,
                              std::function<void()> action);

  ModelMachine& machine_;
  const KeyboardOptions options_;
  const int number_;
  std::unique_ptr<Event> inputReady_;  // auto-reset: a reply was queued
  mutable std::mutex mutex_;
  Mode mode_ = Mode::kAbsent;
  uint64_t session_ = 0;  // changes on every arrival and departure
  std::vector<uint32_t> devices_;
  std::vector<uint64_t> scheduled_;
  std::deque<std::vector<uint8_t>> input_;
  BootLoader loader_;
  std::map<std::pair<uint8_t, int>, std::function<void()>> commandActions_;
  std::vector<std::function<void()>> bootRequestActions_;
  int accepted_ = 0;
  int refused_ = 0;
};

}  // namespace ordwell
