#pragma once
// One fault of the modelled machine for each error code a run can end with.
#include <span>
#include <string_view>

#include "platform/model/keyboard_options.h"
#include "platform/model/model_machine.h"
#include "platform/resource_table.h"

namespace ordwell {

// A reboot delay longer than any wait of a run: the keyboard never comes
// back from its boot-mode request.
inline constexpr uint32_t kNeverBackMs = 24 * 60 * 60 * 1000;

// What a fault may change before the keyboard is plugged in.
struct FaultSetUp {
  ResourceTable& resources;
  ModelMachine& machine;
  KeyboardOptions& keyboard;
};

struct SimulatedFault {
  std::string_view code;
  // Before the keyboard is added; null when nothing is to be done then.
  void (*prepare)(FaultSetUp& setUp);
  // Once the keyboard is on the bus; null when nothing is to be done then.
  void (*arm)(ModelMachine& machine, SimulatedKeyboard& keyboard);
};

// In the order of a run: payload, installer, service, hand-off, waiting,
// opening, the short-report protocol, the 64-byte protocol.
std::span<const SimulatedFault> SimulatedFaults();
// The fault that leads to code; null when there is none.
const SimulatedFault* FindSimulatedFault(std::string_view code);

}  // namespace ordwell
