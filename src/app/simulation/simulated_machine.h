#pragma once
// The modelled machine as the front ends' --simulate runs it: the embedded
// payload (the variant of this process's language), the keyboard that the embedded profile names, plugged in, and the
// faults and conditions the operator asked for.
#include <cstdint>
#include <string>

#include "platform/model/model_machine.h"
#include "platform/platform.h"

namespace ordwell {

struct SimulationOptions {
  // Waits and the keyboard's reboot at real speed unless fast.
  bool fast = false;
  // The boot-mode device's input and output report lengths.
  uint16_t reportLength = 64;
  // The code of one of SimulatedFaults(); empty for none.
  std::string fault;
  bool windows7 = false;
  bool noKeyboard = false;
  bool noBootDevice = false;
};

class SimulatedMachine {
 public:
  // An unknown options.fault is left out.
  explicit SimulatedMachine(const SimulationOptions& options);

  Platform platform() { return machine_.platform(); }
  ModelMachine& machine() { return machine_; }

 private:
  ModelMachine machine_;
};

}  // namespace ordwell
