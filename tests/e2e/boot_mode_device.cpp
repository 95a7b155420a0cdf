/*
 * Emulates the keyboard's boot firmware for the end-to-end runs. Handle counts each report,
 * refuses one of the wrong length or id, and otherwise dispatches on the report length: 64 bytes
 * go to the framed protocol, any other length to the plain one. Both protocols change the emulated
 * flash only through ErasePage and Program, and record each breach through Refuse, which numbers
 * it by the command count. The plain protocol keeps state between reports: a page must be selected
 * before data packets land in it. The complete command marks the run done and gets no reply.
 */
#include "boot_mode_device.h"

#include <algorithm>

namespace ordwell::e2e {
namespace {

constexpr size_t kFramedReportLength = 64;
constexpr size_t kPageSize = 256;

// 64-byte protocol: pages and addresses from the start of the application.
constexpr uint32_t kFramedBase = 0x0C00;
// 52 pages of 256 bytes from 0x0C00 end exactly at 0x4000, the end of code memory.
constexpr unsigned kFramedPages = 52;
// A full write fills report offsets 5 to 62, so the last byte of the report must stay zero.
constexpr size_t kMaxFramedData = 58;

// Short protocol: 40 pages from 0x1800, 51 packets of 5 bytes and a last one
// of 1 byte each.
constexpr uint32_t kShortBase = 0x1800;
// 40 pages from 0x1800 also end at 0x4000.
constexpr unsigned kShortPages = 40;
// Packets 0 to 50 carry 5 bytes each, 255 in all, and packet 51 carries the page's last byte.
constexpr unsigned kLastPacket = 51;
constexpr size_t kPacketData = 5;

constexpr uint8_t kStatusErased = 0x01;
constexpr uint8_t kStatusWritten = 0x02;

}  // namespace

BootModeDevice::BootModeDevice(size_t reportLength)
    : reportLength_(reportLength) {
  // Whatever an earlier firmware left: not blank, so an unerased page or a
  // skipped byte shows in the comparison with the image.
  for (size_t i = 0; i < memory_.size(); ++i) {
    // A fixed pattern, so runs are repeatable, that varies from byte to byte.
    memory_[i] = static_cast<uint8_t>((i * 0x9E) ^ (i >> 7) ^ 0x5A);
  }
}

std::vector<uint8_t> BootModeDevice::Handle(std::span<const uint8_t> report) {
  // Counted before any check, so refused reports also advance the number used in violation
  // messages.
  ++commands_;
  if (report.size() != reportLength_ || report[0] != kReportId) {
    // The size test short-circuits before report[0] is read, and an empty report is shown with id
    // -1.
    Refuse("report of " + std::to_string(report.size()) + " bytes with id " +
           std::to_string(report.empty() ? -1 : report[0]));
    // The all-zero reply has the status bits clear in either protocol's layout.
    return std::vector<uint8_t>(reportLength_, 0);
  }
  return reportLength_ == kFramedReportLength ? HandleFramed(report)
                                              : HandlePlain(report);
}

std::vector<uint8_t> BootModeDevice::HandleFramed(
    std::span<const uint8_t> report) {
  const uint8_t command = report[1];
  const size_t length = report[2];
  uint8_t status = 0;
  switch (command) {
    case kCmdErase:
      // The length byte must be 1, the page below 52, and every byte after the page number zero.
      if (length != 1 || report[3] >= kFramedPages || !ZeroFrom(report, 4)) {
        status = Refuse("erase");
      } else {
        ErasePage(kFramedBase + report[3] * kPageSize);
        status = kStatusErased;
      }
      break;
    case kCmdWrite: {
      // The length byte counts the data after the two address bytes.
      const uint32_t address = report[3] << 8 | report[4];
      if (length == 0 || length > kMaxFramedData || address < kFramedBase ||
          address + length > kCodeMemorySize || !ZeroFrom(report, 5 + length)) {
        status = Refuse("write");
      } else {
        Program(address, report.subspan(5, length));
        status = kStatusWritten;
      }
      break;
    }
    case kCmdComplete:
      // A malformed complete is recorded but still ends the run, and it still gets no reply.
      if (length != 0 || !ZeroFrom(report, 3)) Refuse("complete");
      completed_ = true;
      return {};
    default:
      status = Refuse("command");
  }
  // The framed reply echoes the command at [1] and puts the status at [2].
  std::vector<uint8_t> reply(reportLength_, 0);
  reply[0] = kReportId;
  reply[1] = command;
  reply[2] = status;
  return reply;
}

std::vector<uint8_t> BootModeDevice::HandlePlain(
    std::span<const uint8_t> report) {
  const uint8_t command = report[1];
  // The page number for erase and select, or the packet number for data.
  const uint8_t number = report.size() > 2 ? report[2] : 0;
  uint8_t status = 0;
  switch (command) {
    case kCmdErase:
      if (number >= kShortPages || !ZeroFrom(report, 3)) {
        status = Refuse("erase");
      } else {
        ErasePage(kShortBase + number * kPageSize);
        status = kStatusErased;
      }
      break;
    case kCmdWrite:
      // In the plain protocol the write command only selects the page that data packets fill.
      if (number >= kShortPages || !ZeroFrom(report, 3)) {
        status = Refuse("select page");
      } else {
        selectedPage_ = number;
        status = kStatusWritten;
      }
      break;
    case kCmdData: {
      const size_t data = number == kLastPacket ? 1 : kPacketData;
      // selectedPage_ stays -1 until a page is selected, and the report must be long enough for
      // the packet's data.
      if (selectedPage_ < 0 || number > kLastPacket ||
          report.size() < 3 + data || !ZeroFrom(report, 3 + data)) {
        status = Refuse("data packet");
      } else {
        // Page 39, packet 50: 0x1800 + 39 * 256 + 250 = 0x3FFA.
        Program(kShortBase + selectedPage_ * kPageSize + number * kPacketData,
                report.subspan(3, data));
        status = kStatusWritten;
      }
      break;
    }
    case kCmdComplete:
      if (!ZeroFrom(report, 2)) Refuse("complete");
      completed_ = true;
      return {};
    default:
      status = Refuse("command");
  }
  // The plain reply puts the status at [1] and echoes the number at [2].
  std::vector<uint8_t> reply(reportLength_, 0);
  reply[0] = kReportId;
  reply[1] = status;
  reply[2] = number;
  return reply;
}

void BootModeDevice::ErasePage(uint32_t base) {
  // Erased flash reads 0xFF.
  std::fill_n(memory_.begin() + base, kPageSize, 0xFF);
}

// Flash cells only lose bits when written; erasing brings them back.
void BootModeDevice::Program(uint32_t address, std::span<const uint8_t> data) {
  // AND-ing clears only the bits written as 0, so writing 0xFF over unerased memory leaves it
  // unchanged.
  for (size_t i = 0; i < data.size(); ++i) memory_[address + i] &= data[i];
}

bool BootModeDevice::ZeroFrom(std::span<const uint8_t> report, size_t offset) {
  // An offset past the end fails; an offset at the end passes, since an empty range is all zero.
  return offset <= report.size() &&
         std::all_of(report.begin() + offset, report.end(),
                     [](uint8_t byte) { return byte == 0; });
}

uint8_t BootModeDevice::Refuse(const std::string& what) {
  // Messages read like "command 3: bad erase", numbered from 1.
  violations_.push_back("command " + std::to_string(commands_) + ": bad " +
                        what);
  // Zero is the status with every bit clear, which callers return as the reply status.
  return 0;
}

}  // namespace ordwell::e2e
