#pragma once
// The output reports of the flash commands: report id, command byte, then
// the payload either as it is (plain) or behind a length byte (framed).
#include <cstddef>
#include <cstdint>
#include <span>

namespace ordwell {

enum class ReportLayout { kPlain, kFramed };

// Report bytes a payload of payloadLength bytes needs in the layout.
size_t ReportSizeNeeded(ReportLayout layout, size_t payloadLength);

// Writes the whole report: zeroes, then id, command, (length byte,) payload.
// report must hold ReportSizeNeeded bytes. With excludeAddress the length
// byte leaves out the payload's two leading address bytes.
void BuildCommandReport(std::span<uint8_t> report, ReportLayout layout,
                        int command, std::span<const uint8_t> payload,
                        bool excludeAddress);

}  // namespace ordwell
