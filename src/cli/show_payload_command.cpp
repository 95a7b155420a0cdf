// ordwell-cli --show-payload: the embedded device profile and a summary of
// the firmware image, in the language variant this process chooses.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "cli/cli_commands.h"
#include "engine/device_profile.h"
#include "engine/hex_image.h"
#include "platform/embedded_payload.h"

namespace ordwell::cli {

namespace {

// One row of the payload listing: a resource type and numeric id, plus a description of what that
// resource holds.
struct PayloadItem {
  const char* type;
  uint16_t id;
  const char* content;
};

// Rows print in this order. A missing resource is only listed as missing, since just the INI and
// HEX entries decide the exit code.
constexpr PayloadItem kPayload[] = {
    {"HEX", 158, "firmware image (Intel HEX)"},
    {"INI", 163, "device profile"},
    {"DLL", 165, "USB access library"},
    {"SYS", 160, "filter driver, 32-bit"},
    {"SYS", 161, "filter driver, 64-bit"},
};

// Views the resource bytes as characters, without copying, for the HEX text parser.
std::string_view AsText(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Prints the name, then each numeric field as at least four hex digits after a 25-column label.
// Returns false when the INI resource is absent or does not parse.
bool ShowProfile(Resources& resources) {
  const auto bytes = resources.Find("INI", 163);
  DeviceProfile profile;
  if (!bytes || !ParseDeviceProfile(*bytes, profile)) {
    std::puts("\nprofile: missing or damaged");
    return false;
  }
  std::printf("\nprofile:\n  Name                      %s\n",
              profile.Name.c_str());
  const std::pair<const char*, uint32_t> numbers[] = {
      {"VendorId", profile.VendorId},
      {"ProductId", profile.ProductId},
      {"ProductVersion", profile.ProductVersion},
      {"CompatibleVendorId", profile.CompatibleVendorId},
      {"CompatibleProductId", profile.CompatibleProductId},
      {"CompatibleProductVersion", profile.CompatibleProductVersion},
  };
  for (const auto& [name, value] : numbers)
    std::printf("  %-25s 0x%04X\n", name, value);
  return true;
}

bool ShowImage(Resources& resources) {
  const auto bytes = resources.Find("HEX", 158);
  auto image = std::make_unique<FirmwareImage>();
  image->Fill(0xFF);
  // The empty callback means parse warnings are not shown here, only success or failure.
  if (!bytes || ParseHexImage(AsText(*bytes), *image, {}) != 1) {
    std::puts("\nfirmware image: missing or unreadable");
    return false;
  }
  const auto& data = image->bytes;
  // count_if returns a signed difference type, hence %td in the format below.
  const auto used =
      std::ranges::count_if(data, [](uint8_t b) { return b != 0xFF; });
  std::printf("\nfirmware image: %u bytes, %td of them other than FF\n",
              image->size, used);
  // Code runs that only short stretches of FF separate are shown as one;
  // longer stretches are unused code space.
  constexpr size_t kUnusedRun = 0x20;
  std::puts("  code in use:");
  // The outer loop skips FF bytes. At a non-FF byte a range starts, and the inner loop extends it
  // while the gap since the last non-FF byte is at most 0x20. For example, code at 0x0000-0x000F
  // and again at 0x002F gives one range, with 0x1F FF bytes between. Code at 0x0030 instead gives
  // two ranges, because 0x20 FF bytes come between.
  for (size_t at = 0; at < data.size();) {
    if (data[at] == 0xFF) {
      ++at;
      continue;
    }
    const size_t first = at;
    size_t last = at;
    for (; at < data.size() && at - last <= kUnusedRun; ++at)
      if (data[at] != 0xFF) last = at;
    std::printf("    0x%04zX-0x%04zX\n", first, last);
  }
  return true;
}

}  // namespace

int RunShowPayload(Arguments arguments) {
  if (!arguments.empty()) {
    std::fputs("ordwell-cli: --show-payload takes no operands\n", stderr);
    return kExitUsage;
  }
  ResourceTable resources(EmbeddedPayload(), ProcessResourceLanguage());
  // Any language the table chose other than United States is reported as the neutral variant.
  std::printf("payload (%s variant):\n",
              resources.language() == ResourceLanguage::kUnitedStates
                  ? "English United States"
                  : "English neutral");
  for (const PayloadItem& item : kPayload) {
    const auto bytes = resources.Find(item.type, item.id);
    if (bytes)
      std::printf("  %s %u  %6zu bytes  %s\n", item.type, item.id,
                  bytes->size(), item.content);
    else
      std::printf("  %s %u  missing       %s\n", item.type, item.id,
                  item.content);
  }
  // Both parts are shown even when the profile fails, and either failure gives exit code 1.
  const bool profileRead = ShowProfile(resources);
  const bool imageRead = ShowImage(resources);
  return profileRead && imageRead ? kExitOk : kExitFailed;
}

}  // namespace ordwell::cli
