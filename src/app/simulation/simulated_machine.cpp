/*
 * Builds the modelled machine a simulated run uses. It loads the embedded payload as resources,
 * sets the kernel version, builds a keyboard whose identity comes from the payload's profile, then
 * applies the chosen fault. The fault's shapeKeyboard runs before the keyboard is added and its
 * arm runs after it is plugged in.
 */
#include "app/simulation/simulated_machine.h"

#include "app/simulation/simulated_faults.h"
#include "engine/device_profile.h"
#include "platform/embedded_payload.h"
#include "platform/resource_table.h"

namespace ordwell {

namespace {

MachineOptions MachineFor(const SimulationOptions& options) {
  MachineOptions machine;
  machine.clockMode =
      options.fast ? ModelClock::Mode::kFast : ModelClock::Mode::kRealSpeed;
  return machine;
}

// The embedded payload as this process's resource loader would give it.
void LoadEmbeddedPayload(ModelResources& resources) {
  // Each embedded item is looked up again through a table built for this process's resource
  // language, so the language variant is what gets stored.
  ResourceTable table(EmbeddedPayload(), ProcessResourceLanguage());
  for (const EmbeddedResource& item : EmbeddedPayload()) {
    const auto bytes = table.Find(item.type, item.id);
    resources.Put(item.type, item.id, {bytes->begin(), bytes->end()});
  }
}

// The keyboard that the payload's profile is meant for.
KeyboardOptions KeyboardFor(Resources& resources,
                            const SimulationOptions& options) {
  KeyboardOptions keyboard;
  DeviceProfile profile;
  // A missing or unparsable profile leaves the keyboard's default identity.
  if (const auto text = resources.Find("INI", 163);
      text && ParseDeviceProfile(*text, profile)) {
    keyboard.vendorId = static_cast<uint16_t>(profile.VendorId);
    keyboard.productId = static_cast<uint16_t>(profile.ProductId);
    keyboard.version = static_cast<uint16_t>(profile.ProductVersion);
  }
  // A fault's shapeKeyboard may replace these lengths afterward.
  keyboard.boot.caps.outputReportByteLength = options.reportLength;
  keyboard.boot.caps.inputReportByteLength = options.reportLength;
  // Has the same effect as the NeverBack faults.
  if (options.noBootDevice) keyboard.rebootDelayMs = kNeverBackMs;
  return keyboard;
}

}  // namespace

SimulatedMachine::SimulatedMachine(const SimulationOptions& options)
    : machine_(MachineFor(options)) {
  LoadEmbeddedPayload(machine_.resources());
  if (options.windows7)
    machine_.probes().SetKernelVersion(ModelProbes::kWindows7);
  KeyboardOptions keyboard = KeyboardFor(machine_.resources(), options);
  const SimulatedFault* fault = FindSimulatedFault(options.fault);
  if (fault && fault->shapeKeyboard) fault->shapeKeyboard(keyboard);
  SimulatedKeyboard* added = nullptr;
  // With noKeyboard set, arm receives null.
  if (!options.noKeyboard) {
    added = &machine_.AddKeyboard(keyboard);
    added->PlugIn(SimulatedKeyboard::Mode::kNormal);
  }
  if (fault && fault->arm) fault->arm(machine_, added);
}

}  // namespace ordwell
