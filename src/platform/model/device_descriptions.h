#pragma once
// Tree entries of the modelled devices, as the system would add them: the
// keyboard in either mode and the machine's other USB devices.
#include <memory>
#include <string>
#include <vector>

#include "platform/model/device_tree.h"
#include "platform/model/keyboard_options.h"
#include "platform/model/model_clock.h"

namespace ordwell {

// Positions in NormalModeDevices: the USB device comes first; the node
// whose upper-filter list matters is the next one of a composite keyboard.
inline constexpr size_t kUsbDeviceIndex = 0;
size_t FirstInterfaceIndex(const KeyboardOptions& options);

// A keyboard in normal mode; number makes its paths unique on the machine.
std::vector<DeviceSpec> NormalModeDevices(const KeyboardOptions& options, int number,
                                          ModelClock& clock);
// The keyboard in boot mode: its USB device, then its HID collection, which
// leads to boot.
std::vector<DeviceSpec> BootModeDevices(const KeyboardOptions& options, int number,
                                        std::shared_ptr<HidEndpoint> boot);
// A root hub on each bus and a mouse on bus 0.
std::vector<DeviceSpec> BackgroundDevices(int busCount, ModelClock& clock);

// "{a5dcbf10-6530-11d2-901f-00c04fb951ed}"
std::string GuidText(const Guid& guid);

}  // namespace ordwell
