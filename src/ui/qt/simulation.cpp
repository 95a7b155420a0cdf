/*
 * Builds a modelled machine at real clock speed with the program's embedded resources, then plugs
 * in one simulated keyboard. The keyboard's identity is read from the embedded profile and its
 * delays come from the options.
 */
#include "ui/qt/simulation.h"

#include "engine/device_profile.h"
#include "platform/embedded_payload.h"

namespace ordwell {

namespace {

constexpr uint16_t kProfileId = 163;

MachineOptions RealSpeed() {
  MachineOptions options;
  options.clockMode = ModelClock::Mode::kRealSpeed;
  return options;
}

}  // namespace

// Members are initialised in declaration order, resources_ then machine_ then platform_, and
// platform_ depends on the two before it.
Simulation::Simulation(const SimulationOptions& options)
    : resources_(EmbeddedPayload(), ProcessResourceLanguage()),
      machine_(RealSpeed()),
      platform_(machine_.platform(resources_)) {
  // The keyboard is the one the carried profile names, whichever language
  // variant this process picks.
  DeviceProfile profile;
  // Without that resource the keyboard gets the ids of a default DeviceProfile.
  if (const auto bytes = resources_.Find("INI", kProfileId))
    ParseDeviceProfile(*bytes, profile);
  KeyboardOptions keyboard;
  keyboard.vendorId = static_cast<uint16_t>(profile.VendorId);
  keyboard.productId = static_cast<uint16_t>(profile.ProductId);
  keyboard.version = static_cast<uint16_t>(profile.ProductVersion);
  keyboard.replyDelayMs = options.replyDelayMs;
  keyboard.rebootDelayMs = options.rebootDelayMs;
  machine_.AddKeyboard(keyboard).PlugIn(SimulatedKeyboard::Mode::kNormal);
}

}  // namespace ordwell
