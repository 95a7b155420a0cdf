#pragma once
// The scan of the libusb bus list for the keyboard in normal mode.
#include <vector>

#include "engine/device_profile.h"
#include "engine/update_context.h"
#include "platform/usb_lib.h"

namespace ordwell {

// The first device of each bus whose ids are the profile's pair ({device, 0})
// or else its compatible pair ({device, 1}), in bus order.
std::vector<FoundKeyboard> ScanForKeyboards(
    const std::vector<UsbBusEntry>& busses, const DeviceProfile& profile);

}  // namespace ordwell
