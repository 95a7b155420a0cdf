#pragma once
// The modelled machine that `ordwell --simulate` runs the window on: the
// program's own payload, an administrator on a recent system, and a
// simulated keyboard of the profile's identity plugged in, ready for its
// update. Time runs at real speed, so a person can watch every phase.
#include "platform/model/model_machine.h"
#include "platform/resource_table.h"

namespace ordwell {

struct SimulationOptions {
  // From one command to its reply; slow enough to watch the bar fill.
  uint32_t replyDelayMs = 12;
  // From the boot-mode request to the boot-mode device's arrival.
  uint32_t rebootDelayMs = 1000;
};

class Simulation {
 public:
  explicit Simulation(const SimulationOptions& options = {});

  Platform& platform() { return platform_; }
  ModelMachine& machine() { return machine_; }
  ResourceTable& resources() { return resources_; }

 private:
  ResourceTable resources_;
  ModelMachine machine_;
  Platform platform_;
};

}  // namespace ordwell
