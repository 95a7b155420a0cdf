#pragma once
// One fault of the modelled machine for each error code a run can end with.
#include <span>
#include <string_view>

#include "platform/model/keyboard_options.h"
#include "platform/model/model_machine.h"

namespace ordwell {

// A reboot delay longer than any wait of a run: the keyboard never comes
// back from its boot-mode request.
inline constexpr uint32_t kNeverBackMs = 24 * 60 * 60 * 1000;

struct SimulatedFault {
  std::string_view code;
  // Shapes the keyboard before it is built; null when it need not.
  void (*shapeKeyboard)(KeyboardOptions& keyboard);
  // Breaks the machine once the keyboard is on the bus (keyboard is null
  // when there is none); null when nothing else is to be done.
  void (*arm)(ModelMachine& machine, SimulatedKeyboard* keyboard);
};

// In the order of a run: payload, installer, service, hand-off, waiting,
// opening, the short-report protocol, the 64-byte protocol.
std::span<const SimulatedFault> SimulatedFaults();
// The fault that leads to code; null when there is none.
const SimulatedFault* FindSimulatedFault(std::string_view code);

}  // namespace ordwell
