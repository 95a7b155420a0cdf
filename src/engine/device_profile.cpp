#include "engine/device_profile.h"

#include <algorithm>
#include <utility>

#include "engine/hex_digit.h"
#include "engine/ordwell_dlg.h"

namespace ordwell {

namespace {

constexpr uint16_t kProfileResourceId = 163;
constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";
constexpr size_t kMaxNumberLength = 6;  // prefix included

std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

bool HasHexPrefix(std::string_view text) {
  return text.size() >= 2 && text[0] == '0' &&
         (text[1] == 'x' || text[1] == 'X');
}

// Splits off the entry in front of the first CR LF; only CR LF separates
// entries. Without one the entry is empty, so its key is not found.
std::string_view TakeLine(std::string_view& rest) {
  const size_t end = rest.find("\r\n");
  if (end == std::string_view::npos) return {};
  const std::string_view line = rest.substr(0, end);
  rest.remove_prefix(end);
  return line;
}

// The number after key in line; text in front of the key is ignored.
bool ReadNumber(std::string_view line, std::string_view key, uint32_t& field) {
  const size_t at = line.find(key);
  if (at == std::string_view::npos) return false;
  std::string_view value = Trim(line.substr(at + key.size()));
  if (!IsHexNumberText(value) || value.size() > kMaxNumberLength) return false;
  if (HasHexPrefix(value)) value.remove_prefix(2);
  uint32_t number = 0;
  for (char c : value)
    number = number << 4 | static_cast<uint32_t>(HexDigitValue(c));
  field = number;
  return true;
}

}  // namespace

bool IsHexNumberText(std::string_view text) {
  if (HasHexPrefix(text)) text.remove_prefix(2);
  return !text.empty() && std::ranges::all_of(text, [](char c) {
    return HexDigitValue(c) >= 0;
  });
}

std::string ProfileText(std::span<const uint8_t> bytes) {
  const auto end = std::ranges::find(bytes, uint8_t{0});
  return std::string(bytes.begin(), end);
}

bool ParseDeviceProfile(std::span<const uint8_t> bytes,
                        DeviceProfile& profile) {
  const std::string text = ProfileText(bytes);
  std::string_view rest = Trim(text);

  /* the label, blanks and all */
  const std::string_view nameLine = TakeLine(rest);
  const size_t at = nameLine.find("NAME:");
  if (at == std::string_view::npos) return false;
  profile.Name = nameLine.substr(at + 5);
  if (profile.Name.empty()) return false;

  /* five numbers, one an entry */
  const std::pair<std::string_view, uint32_t DeviceProfile::*> entries[] = {
      {"MYVID:", &DeviceProfile::VendorId},
      {"MYPID:", &DeviceProfile::ProductId},
      {"MYPVN:", &DeviceProfile::ProductVersion},
      {"MYCOMPATIBLEVID:", &DeviceProfile::CompatibleVendorId},
      {"MYCOMPATIBLEPID:", &DeviceProfile::CompatibleProductId},
  };
  for (const auto& [key, field] : entries) {
    rest = Trim(rest);
    if (!ReadNumber(TakeLine(rest), key, profile.*field)) return false;
  }

  /* the last runs to the end of the text: nothing may follow its number */
  return ReadNumber(Trim(rest),
                    "MYCOMPATIBLEPVN:", profile.CompatibleProductVersion);
}

bool COrdwellDlg::ReadDeviceProfile() {
  const auto bytes = platform_.resources.Find("INI", kProfileResourceId);
  if (!bytes) return false;
  AppendLog(ProfileText(*bytes), 1, 1);
  return ParseDeviceProfile(*bytes, profile);
}

}  // namespace ordwell
