#pragma once
// The keyboard's boot firmware as the flashing tool sees it: a 16 KiB code
// memory with flash semantics (erase sets 0xFF, a write can only clear
// bits), the 64-byte protocol (output report of 64 bytes) and the short one
// (any other length), their replies, and faults injected per command.
// Pure logic, no time: the keyboard around it delivers replies and faults.
//
// 64-byte protocol: erase page p (0..51) clears 0x0C00 + 256p; a write puts
// its data at its address, within 0x0C00..0x3FFD (this loader keeps the
// last two bytes to itself); framed reports (both
// lengths 64) carry a length byte counting the data, plain ones carry 58
// data bytes (fewer at the end of the region). Reply: 01, command, status
// (0x01 erased, 0x02 written, 0x00 refused).
// Short protocol: erase page p (0..39) clears 0x1800 + 256p, select page p,
// then data packets k = 0..50 (5 bytes at 5k) and 51 (1 byte at 255). Reply:
// 01, status (0x01 erased, 0x02 data taken, 0x00 otherwise), echo of the
// page or packet number.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace ordwell {

inline constexpr uint8_t kBootCmdErase = 0x01;
inline constexpr uint8_t kBootCmdWrite = 0x02;
inline constexpr uint8_t kBootCmdData = 0x03;
inline constexpr uint8_t kBootCmdComplete = 0x05;

enum class BootFault {
  kNoReply,      // the command is lost: not carried out, no reply
  kLateReply,    // carried out; the reply comes after 2000 ms
  kWrongStatus,  // carried out; the reply's two status bits are swapped
  kWrongEcho,    // carried out; the reply's echo byte is off by one
  kDisconnect,   // the device drops off the bus instead of answering
  kStallWrite,   // the output report is never taken
};

class BootLoader {
 public:
  static constexpr size_t kMemorySize = 0x4000;

  // What became of one output report: which command it was, the reply to
  // send (empty: none) and the fault to act out, if one was injected for it.
  struct Outcome {
    uint8_t command = 0;
    int occurrence = 0;  // of this command byte, from 0
    std::vector<uint8_t> reply;
    std::optional<BootFault> fault;
  };

  BootLoader(uint16_t inputReportLength, uint16_t outputReportLength);

  // Carries out one output report (byte 0 the report id).
  Outcome Receive(std::span<const uint8_t> report);
  // The occurrence-th (from 0) command of that byte meets fault.
  void InjectFault(uint8_t command, int occurrence, BootFault fault);

  // Every report received, in order, byte for byte.
  const std::vector<std::vector<uint8_t>>& received() const { return received_; }
  const std::array<uint8_t, kMemorySize>& memory() const { return memory_; }
  void SetMemory(const std::array<uint8_t, kMemorySize>& memory) { memory_ = memory; }
  // CMD_COMPLETE arrived.
  bool completed() const { return completed_; }
  bool usesShortProtocol() const { return outputLength_ != 64; }
  uint16_t inputReportLength() const { return inputLength_; }
  uint16_t outputReportLength() const { return outputLength_; }

  // The memory of a keyboard fresh from the factory: loader and an older
  // application, no byte of it 0xFF, so a write without erase shows.
  static std::array<uint8_t, kMemorySize> FactoryMemory();

 private:
  // Status and echo of a carried-out command; nullopt for no reply.
  std::optional<std::pair<uint8_t, uint8_t>> CarryOutLong(std::span<const uint8_t> r);
  std::optional<std::pair<uint8_t, uint8_t>> CarryOutShort(std::span<const uint8_t> r);
  void Erase(uint32_t from);
  // Clears the bits that data clears, if all of it lies in [first, end).
  bool Program(uint32_t address, std::span<const uint8_t> data, uint32_t first,
               uint32_t end);

  const uint16_t inputLength_;
  const uint16_t outputLength_;
  std::array<uint8_t, kMemorySize> memory_;
  std::vector<std::vector<uint8_t>> received_;
  std::map<uint8_t, int> seen_;  // commands received, by byte
  std::map<std::pair<uint8_t, int>, BootFault> faults_;
  std::optional<uint8_t> selectedPage_;
  bool completed_ = false;
};

}  // namespace ordwell
