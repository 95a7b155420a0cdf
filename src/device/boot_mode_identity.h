#pragma once
// How the keyboard in boot mode is recognised: by the attributes of its HID
// interface when the port opens it, and by its first hardware id and
// description when the lookup looks through the HID class.
#include <string>
#include <string_view>

#include "platform/hid_devices.h"

namespace ordwell {

// 0x6E29:0x3B17 at version 0x0101 only, or 0x5A3D:0x9D40 at any version.
bool IsBootModeDevice(const HidAttributes& attributes);

// "HID\VID_6E29&PID_3B17&REV_" or "HID\VID_5A3D&PID_9D40&REV_" in any case,
// then at most the four revision characters: the revision is not compared.
bool MatchesBootHardwareId(std::u16string_view hardwareId);

// The description as the log shows it: trimmed and upper-cased.
std::u16string NormalizeDescription(std::u16string_view description);

// Whether a normalized description names HID.
bool DescriptionNamesHid(std::u16string_view normalizedDescription);

}  // namespace ordwell
