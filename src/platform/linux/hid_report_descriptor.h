#pragma once
// What the HID class on Windows reads from a report descriptor for the caps
// of a top-level collection: its usage, and the byte length of the largest
// report of each kind plus one byte for the report id, also when the device
// numbers no reports.
#include <cstdint>
#include <optional>
#include <span>

namespace ordwell {

struct HidReportLengths {
  uint16_t usagePage = 0;  // of the first top-level collection
  uint16_t usage = 0;
  uint16_t inputReportByteLength = 0;  // 0 when there is no report of a kind
  uint16_t outputReportByteLength = 0;
  uint16_t featureReportByteLength = 0;
  bool usesReportIds = false;
};

// nullopt for a descriptor the kernel would refuse too: a truncated item,
// report id 0, unbalanced collections, a pop without a push, sizes out of
// range.
std::optional<HidReportLengths> ParseHidReportDescriptor(
    std::span<const uint8_t> descriptor);

}  // namespace ordwell
