#include "app/simulation/simulated_machine.h"

#include "app/simulation/simulated_faults.h"
#include "engine/device_profile.h"
#include "platform/embedded_payload.h"

namespace ordwell {

namespace {

MachineOptions MachineFor(const SimulationOptions& options) {
  MachineOptions machine;
  machine.clockMode =
      options.fast ? ModelClock::Mode::kFast : ModelClock::Mode::kRealSpeed;
  return machine;
}

// The keyboard that the payload's profile is meant for.
KeyboardOptions KeyboardFor(Resources& resources,
                            const SimulationOptions& options) {
  KeyboardOptions keyboard;
  DeviceProfile profile;
  if (const auto text = resources.Find("INI", 163);
      text && ParseDeviceProfile(*text, profile)) {
    keyboard.vendorId = static_cast<uint16_t>(profile.VendorId);
    keyboard.productId = static_cast<uint16_t>(profile.ProductId);
    keyboard.version = static_cast<uint16_t>(profile.ProductVersion);
  }
  keyboard.boot.caps.outputReportByteLength = options.reportLength;
  keyboard.boot.caps.inputReportByteLength = options.reportLength;
  if (options.noBootDevice) keyboard.rebootDelayMs = kNeverBackMs;
  return keyboard;
}

}  // namespace

SimulatedMachine::SimulatedMachine(const SimulationOptions& options)
    : resources_(EmbeddedPayload(), ProcessResourceLanguage()),
      machine_(MachineFor(options)) {
  if (options.windows7)
    machine_.probes().SetKernelVersion(ModelProbes::kWindows7);
  KeyboardOptions keyboard = KeyboardFor(resources_, options);
  const SimulatedFault* fault = FindSimulatedFault(options.fault);
  if (fault && fault->prepare) {
    FaultSetUp setUp{resources_, machine_, keyboard};
    fault->prepare(setUp);
  }
  if (options.noKeyboard) return;
  SimulatedKeyboard& added = machine_.AddKeyboard(keyboard);
  added.PlugIn(SimulatedKeyboard::Mode::kNormal);
  if (fault && fault->arm) fault->arm(machine_, added);
}

}  // namespace ordwell
