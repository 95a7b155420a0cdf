/*
 * Lays out a flash command's output report: zero-filled, then report id and command byte, and in
 * the framed layout a one-byte count before the payload.
 */
#include "device/command_report.h"

#include <algorithm>

#include "device/usb_port.h"

namespace ordwell {

size_t ReportSizeNeeded(ReportLayout layout, size_t payloadLength) {
  return payloadLength + (layout == ReportLayout::kFramed ? 3 : 2);
}

void BuildCommandReport(std::span<uint8_t> report, ReportLayout layout,
                        int command, std::span<const uint8_t> payload,
                        bool excludeAddress) {
  std::fill(report.begin(), report.end(), uint8_t{0});
  report[0] = kFlashReportId;
  report[1] = static_cast<uint8_t>(command);
  size_t offset = 2;
  if (layout == ReportLayout::kFramed) {
    // Example: a 60-byte payload (2 address bytes plus 58 data bytes) with excludeAddress writes a
    // count of 58.
    const size_t counted = excludeAddress ? payload.size() - 2 : payload.size();
    report[offset++] = static_cast<uint8_t>(counted);
  }
  std::copy(payload.begin(), payload.end(), report.begin() + offset);
}

}  // namespace ordwell
