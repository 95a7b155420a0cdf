/*
 * Walks a HID report descriptor item by item, keeping the global state with its push/pop stack,
 * the first local usage since the last main item, and the collection depth. Each input, output or
 * feature item adds its bits to the running total for its report id and kind, and the first
 * top-level collection fixes the usage. At the end the totals become byte lengths as Windows
 * reports them. Any item the kernel would reject makes the whole parse fail.
 */
#include "platform/linux/hid_report_descriptor.h"

#include <array>
#include <vector>

namespace ordwell {
namespace {

// Item types and tags of the short items that matter here.
constexpr uint8_t kTypeMain = 0;
constexpr uint8_t kTypeGlobal = 1;
constexpr uint8_t kTypeLocal = 2;
constexpr uint8_t kMainInput = 0x8;
constexpr uint8_t kMainOutput = 0x9;
constexpr uint8_t kMainCollection = 0xA;
constexpr uint8_t kMainFeature = 0xB;
constexpr uint8_t kMainEndCollection = 0xC;
constexpr uint8_t kGlobalUsagePage = 0x0;
constexpr uint8_t kGlobalReportSize = 0x7;
constexpr uint8_t kGlobalReportId = 0x8;
constexpr uint8_t kGlobalReportCount = 0x9;
constexpr uint8_t kGlobalPush = 0xA;
constexpr uint8_t kGlobalPop = 0xB;
constexpr uint8_t kLocalUsage = 0x0;
constexpr uint8_t kLongItem = 0xFE;

// The kernel's own limits: a descriptor beyond them never gets a node.
constexpr uint32_t kMaxReportSize = 256;
constexpr uint32_t kMaxReportCount = 12288;
constexpr size_t kMaxPushDepth = 4;
// 0xFFFE data bytes plus the id byte make 0xFFFF, the largest value a uint16_t length holds.
constexpr uint64_t kMaxReportBits = 8 * 0xFFFEull;  // plus the id byte: 16 bits

struct Globals {
  uint32_t usagePage = 0;
  uint32_t reportSize = 0;
  uint32_t reportCount = 0;
  uint32_t reportId = 0;
};

enum Kind { kInput, kOutput, kFeature, kKinds };

// Indexed by kind and then report id; id 0 collects the reports of a descriptor that has no Report
// ID item.
struct Reports {
  std::array<std::array<uint64_t, 256>, kKinds> bits{};
  std::array<std::array<bool, 256>, kKinds> present{};
};

// Rounds each report's bits up to bytes, takes the longest and adds the id byte. For example,
// input reports of 7 bits under one id and 20 bits under another give 3 + 1 = 4; the result is 0
// when no report of the kind exists.
uint16_t ByteLength(const Reports& reports, Kind kind) {
  uint64_t longest = 0;
  bool any = false;
  for (size_t id = 0; id < 256; ++id) {
    if (!reports.present[kind][id]) continue;
    any = true;
    longest = std::max(longest, (reports.bits[kind][id] + 7) / 8);
  }
  return any ? static_cast<uint16_t>(longest + 1) : 0;
}

}  // namespace

std::optional<HidReportLengths> ParseHidReportDescriptor(
    std::span<const uint8_t> descriptor) {
  HidReportLengths result;
  Reports reports;
  Globals globals;
  std::vector<Globals> pushed;
  // the first local Usage since the last main item
  uint32_t firstUsage = 0;
  bool usageSeen = false;
  uint32_t depth = 0;
  bool topLevelSeen = false;

  for (size_t at = 0; at < descriptor.size();) {
    const uint8_t prefix = descriptor[at];
    // A long item is the 0xFE prefix, a data-size byte, a tag byte and that many data bytes; it is
    // skipped whole.
    if (prefix == kLongItem) {
      if (at + 1 >= descriptor.size()) return std::nullopt;
      const size_t next = at + 3 + descriptor[at + 1];
      if (next > descriptor.size()) return std::nullopt;
      at = next;
      continue;
    }
    // The low two bits give 0, 1 or 2 data bytes, and 3 stands for 4; the data is little-endian.
    const size_t size = (prefix & 3) == 3 ? 4 : (prefix & 3);
    if (at + 1 + size > descriptor.size()) return std::nullopt;
    uint32_t data = 0;
    for (size_t i = 0; i < size; ++i)
      data |= static_cast<uint32_t>(descriptor[at + 1 + i]) << (8 * i);
    const uint8_t type = (prefix >> 2) & 3;
    const uint8_t tag = prefix >> 4;
    at += 1 + size;

    if (type == kTypeMain) {
      Kind kind = kKinds;
      if (tag == kMainInput) kind = kInput;
      if (tag == kMainOutput) kind = kOutput;
      if (tag == kMainFeature) kind = kFeature;
      if (kind != kKinds) {
        uint64_t& bits = reports.bits[kind][globals.reportId];
        // Report Size 8 with Report Count 7 adds 56 bits. Both factors are capped, so the product
        // stays far below 2^64, and the sum is checked against the cap after every item.
        bits += uint64_t{globals.reportSize} * globals.reportCount;
        if (bits > kMaxReportBits) return std::nullopt;
        reports.present[kind][globals.reportId] = true;
      } else if (tag == kMainCollection) {
        // Only the first collection opened at depth zero sets the usage; later top-level
        // collections and nested ones leave it alone.
        if (depth == 0 && !topLevelSeen) {
          topLevelSeen = true;
          const uint32_t usage = firstUsage;
          // a four-byte usage carries its own page in the high half
          result.usagePage = static_cast<uint16_t>(
              usage > 0xFFFF ? usage >> 16 : globals.usagePage);
          result.usage = static_cast<uint16_t>(usage);
        }
        ++depth;
      } else if (tag == kMainEndCollection) {
        if (depth == 0) return std::nullopt;
        --depth;
      }
      // Local items apply to one main item only, so the captured usage is cleared after each.
      firstUsage = 0;
      usageSeen = false;
    } else if (type == kTypeGlobal) {
      switch (tag) {
        case kGlobalUsagePage:
          globals.usagePage = data;
          break;
        case kGlobalReportSize:
          if (data > kMaxReportSize) return std::nullopt;
          globals.reportSize = data;
          break;
        case kGlobalReportId:
          if (data == 0 || data > 255) return std::nullopt;
          globals.reportId = data;
          // Any Report ID item marks the device as numbering its reports, even one whose id is
          // later popped away.
          result.usesReportIds = true;
          break;
        case kGlobalReportCount:
          if (data > kMaxReportCount) return std::nullopt;
          globals.reportCount = data;
          break;
        case kGlobalPush:
          if (pushed.size() == kMaxPushDepth) return std::nullopt;
          pushed.push_back(globals);
          break;
        case kGlobalPop:
          if (pushed.empty()) return std::nullopt;
          globals = pushed.back();
          pushed.pop_back();
          break;
        default:
          break;
      }
    } else if (type == kTypeLocal && tag == kLocalUsage && !usageSeen) {
      // Only the first Usage counts. A one- or two-byte usage carries just the usage id, while a
      // four-byte one keeps its page for the collection branch above.
      firstUsage = size == 4 ? data : (data & 0xFFFF);
      usageSeen = true;
    }
  }
  // A collection still open at the end is refused, just like an unmatched end.
  if (depth != 0) return std::nullopt;

  result.inputReportByteLength = ByteLength(reports, kInput);
  result.outputReportByteLength = ByteLength(reports, kOutput);
  result.featureReportByteLength = ByteLength(reports, kFeature);
  return result;
}

}  // namespace ordwell
