/*
 * Simulates the boot firmware's handling of output reports. Receive logs each report and counts it
 * per command byte to find any injected fault. It then hands the report to the long or short
 * protocol handler, which erases or programs memory_ and yields a status and an echo. Receive
 * turns that pair into a reply of the input report length, with the byte order set by the
 * protocol. Erase and Program apply flash rules to the one memory image, and selectedPage_ carries
 * a page chosen by a short-protocol write command over to the data packets that follow.
 */
#include "platform/model/boot_loader.h"

#include <algorithm>

namespace ordwell {

namespace {
constexpr uint8_t kReportId = 0x01;
constexpr uint8_t kStatusErased = 0x01;
constexpr uint8_t kStatusWritten = 0x02;
constexpr uint8_t kStatusRefused = 0x00;
constexpr uint32_t kPageSize = 256;
// 64-byte protocol: pages from 0x0C00, writes up to 0x3FFE.
constexpr uint32_t kLongBase = 0x0C00;
constexpr uint32_t kLongPages = 52;
constexpr uint32_t kLongEnd = 0x3FFE;
constexpr size_t kLongDataPerPacket = 58;
// Short protocol: 40 pages from 0x1800, packets of 5 bytes, the last of 1.
constexpr uint32_t kShortBase = 0x1800;
constexpr uint32_t kShortPages = 40;
constexpr uint8_t kLastPacket = 51;
constexpr size_t kPacketData = 5;
}  // namespace

BootLoader::BootLoader(uint16_t inputReportLength, uint16_t outputReportLength)
    : inputLength_(inputReportLength),
      outputLength_(outputReportLength),
      memory_(FactoryMemory()) {}

std::array<uint8_t, BootLoader::kMemorySize> BootLoader::FactoryMemory() {
  std::array<uint8_t, kMemorySize> memory{};
  for (size_t i = 0; i < memory.size(); ++i)
    memory[i] = static_cast<uint8_t>((i * 37 + 11) % 0xFF);  // never 0xFF
  return memory;
}

void BootLoader::InjectFault(uint8_t command, int occurrence, BootFault fault) {
  faults_[{command, occurrence}] = fault;
}

BootLoader::Outcome BootLoader::Receive(std::span<const uint8_t> report) {
  received_.emplace_back(report.begin(), report.end());
  Outcome outcome;
  // A report of one byte or none counts as command 0.
  outcome.command = report.size() > 1 ? report[1] : 0;
  // The count is taken before the fault lookup and before any early return, so a lost or stalled
  // command still uses up its occurrence. Faults set at occurrences 0 and 1 of erase hit the first
  // and second erase sent.
  outcome.occurrence = seen_[outcome.command]++;
  auto fault = faults_.find({outcome.command, outcome.occurrence});
  if (fault != faults_.end()) outcome.fault = fault->second;
  // These three faults skip the command entirely, leaving memory untouched and reply empty.
  // kLateReply falls through and is carried out normally.
  if (outcome.fault == BootFault::kNoReply || outcome.fault == BootFault::kDisconnect ||
      outcome.fault == BootFault::kStallWrite)
    return outcome;

  std::optional<std::pair<uint8_t, uint8_t>> answer =
      usesShortProtocol() ? CarryOutShort(report) : CarryOutLong(report);
  // No answer means Complete arrived: no reply is built, though an injected fault is still
  // reported in the outcome.
  if (!answer) return outcome;
  auto [status, echo] = *answer;
  // XOR with 0x03 turns 0x01 into 0x02 and back, and turns a refusal 0x00 into 0x03.
  if (outcome.fault == BootFault::kWrongStatus) status ^= kStatusErased | kStatusWritten;
  if (outcome.fault == BootFault::kWrongEcho) ++echo;

  outcome.reply.assign(inputLength_, 0);
  const std::array<uint8_t, 3> head =
      usesShortProtocol() ? std::array<uint8_t, 3>{kReportId, status, echo}
                          : std::array<uint8_t, 3>{kReportId, echo, status};
  // An input length under 3 cuts the head short; every byte after the head stays zero.
  std::copy_n(head.begin(), std::min<size_t>(head.size(), inputLength_),
              outcome.reply.begin());
  return outcome;
}

std::optional<std::pair<uint8_t, uint8_t>> BootLoader::CarryOutLong(
    std::span<const uint8_t> r) {
  // Reads past the end of the report give 0, so a short report fails the range checks below
  // instead of being read beyond its size.
  auto at = [&r](size_t i) -> uint8_t { return i < r.size() ? r[i] : 0; };
  const uint8_t command = at(1);
  const std::pair<uint8_t, uint8_t> refused{kStatusRefused, command};
  if (at(0) != kReportId) return refused;
  // The report is framed only when both lengths are 64. Then byte 2 is a count and the payload
  // starts one byte later.
  const bool framed = inputLength_ == 64 && outputLength_ == 64;
  const size_t payload = framed ? 3 : 2;
  switch (command) {
    case kBootCmdErase: {
      const uint8_t page = at(payload);
      // In framed form the erase's length byte must be exactly 1.
      if ((framed && at(2) != 1) || page >= kLongPages) return refused;
      Erase(kLongBase + page * kPageSize);
      return std::pair{kStatusErased, command};
    }
    case kBootCmdWrite: {
      // The address is big-endian: bytes 0x0C 0x00 give 0x0C00.
      const uint32_t address = (at(payload) << 8) | at(payload + 1);
      const size_t data = payload + 2;
      // Plain packets carry 58 bytes, fewer near the end: at 0x3FE0 the count is 0x3FFE - 0x3FE0 =
      // 30, and from 0x3FFE on it is 0, which is refused.
      const size_t count = framed ? at(2)
                           : address < kLongEnd
                               ? std::min<size_t>(kLongDataPerPacket, kLongEnd - address)
                               : 0;
      // The report must actually hold every counted data byte.
      if (count == 0 || data + count > r.size()) return refused;
      if (!Program(address, r.subspan(data, count), kLongBase, kLongEnd)) return refused;
      return std::pair{kStatusWritten, command};
    }
    case kBootCmdComplete:
      completed_ = true;
      return std::nullopt;
    default:
      return refused;
  }
}

std::optional<std::pair<uint8_t, uint8_t>> BootLoader::CarryOutShort(
    std::span<const uint8_t> r) {
  auto at = [&r](size_t i) -> uint8_t { return i < r.size() ? r[i] : 0; };
  const uint8_t command = at(1);
  const uint8_t number = at(2);
  const std::pair<uint8_t, uint8_t> refused{kStatusRefused, number};
  if (at(0) != kReportId) return refused;
  switch (command) {
    case kBootCmdErase:
      if (number >= kShortPages) return refused;
      Erase(kShortBase + number * kPageSize);
      return std::pair{kStatusErased, number};
    case kBootCmdWrite:
      // Any write command drops the earlier selection first, so an out-of-range page leaves no
      // page selected and later data packets are refused.
      selectedPage_.reset();
      if (number < kShortPages) selectedPage_ = number;
      return refused;  // a selection carries no status, only its echo
    case kBootCmdData: {
      if (!selectedPage_ || number > kLastPacket) return refused;
      const uint32_t page = kShortBase + *selectedPage_ * kPageSize;
      const size_t count = number == kLastPacket ? 1 : kPacketData;
      // Packet 3 writes offsets 15..19, packets 0..50 together cover 0..254, and packet 51 writes
      // only the last byte, 255.
      const uint32_t offset = number == kLastPacket ? kPageSize - 1 : number * kPacketData;
      if (3 + count > r.size()) return refused;
      // The bounds [page, page + 256) keep each packet inside the selected page.
      if (!Program(page + offset, r.subspan(3, count), page, page + kPageSize))
        return refused;
      return std::pair{kStatusWritten, number};
    }
    case kBootCmdComplete:
      completed_ = true;
      return std::nullopt;
    default:
      return refused;
  }
}

void BootLoader::Erase(uint32_t from) {
  // from is always a page start built from a checked page number; the highest, 0x3F00, ends
  // exactly at kMemorySize.
  std::fill_n(memory_.begin() + from, kPageSize, 0xFF);
}

bool BootLoader::Program(uint32_t address, std::span<const uint8_t> data,
                         uint32_t first, uint32_t end) {
  if (address < first || address + data.size() > end) return false;
  // AND can only clear bits: writing 0x0F over 0xF0 leaves 0x00, so data written without an erase
  // comes out altered.
  for (size_t i = 0; i < data.size(); ++i) memory_[address + i] &= data[i];
  return true;
}

}  // namespace ordwell
