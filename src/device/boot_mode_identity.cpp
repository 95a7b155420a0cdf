/*
 * Recognises the boot-mode keyboard in two ways. The first compares its attributes against a table
 * of vendor and product pairs, one of which also fixes the version. The second compares a fixed
 * prefix of the hardware id, ignoring case, and bounds the id's total length. A description is
 * trimmed and upper-cased before it is searched for HID.
 */
#include "device/boot_mode_identity.h"

#include "engine/wide_text.h"

namespace ordwell {

namespace {

struct BootIdentity {
  uint16_t vendorId;
  uint16_t productId;
  bool versionMatters;
  uint16_t versionNumber;
};

constexpr BootIdentity kBootIdentities[] = {
    {0x6E29, 0x3B17, true, 0x0101},
    {0x5A3D, 0x9D40, false, 0},
};

// The boot-mode hardware ids; only the part before the revision digits is
// compared, and nothing may follow the revision.
constexpr std::u16string_view kHardwareIdA = u"HID\\Vid_6E29&Pid_3B17&Rev_0101";
constexpr std::u16string_view kHardwareIdB = u"HID\\Vid_5A3D&Pid_9D40&Rev_0102";
// Counted from the references: "HID\" is 4 characters, "Vid_xxxx&" 9, "Pid_xxxx&" 9 and "Rev_" 4,
// giving 26; kFullLength adds the four revision digits.
constexpr size_t kComparedLength = 26;  // up to and including "REV_"
constexpr size_t kFullLength = 30;

bool PrefixMatches(std::u16string_view upperId, std::u16string_view reference) {
  return upperId.size() >= kComparedLength &&
         upperId.substr(0, kComparedLength) ==
             AsciiUpper(reference.substr(0, kComparedLength));
}

}  // namespace

bool IsBootModeDevice(const HidAttributes& attributes) {
  for (const BootIdentity& identity : kBootIdentities) {
    if (attributes.vendorId == identity.vendorId &&
        attributes.productId == identity.productId &&
        (!identity.versionMatters ||
         attributes.versionNumber == identity.versionNumber))
      return true;
  }
  return false;
}

bool MatchesBootHardwareId(std::u16string_view hardwareId) {
  const std::u16string upper = AsciiUpper(hardwareId);
  if (!PrefixMatches(upper, kHardwareIdA) && !PrefixMatches(upper, kHardwareIdB))
    return false;
  // Example: "hid\vid_6e29&pid_3b17&rev_0200" upper-cases to 30 characters and matches reference
  // A's prefix, so it passes with another revision; 31 or more characters fail.
  return upper.size() <= kFullLength;
}

std::u16string NormalizeDescription(std::u16string_view description) {
  return AsciiUpper(TrimWhitespace(description));
}

bool DescriptionNamesHid(std::u16string_view normalizedDescription) {
  return normalizedDescription.find(u"HID") != std::u16string_view::npos;
}

}  // namespace ordwell
