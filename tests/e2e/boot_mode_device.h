#pragma once
// The keyboard's boot firmware as the flashing tool sees it: a 16 KiB code
// memory and the command set of its report protocol. With 64-byte reports it
// takes framed commands (length byte after the command) and writes at
// addresses from 0x0C00; with short reports it takes plain commands, selects
// a page from 0x1800 and fills it with numbered 5-byte packets. Every report
// is checked byte for byte; what does not fit the protocol is recorded and
// answered with the status bits clear.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ordwell::e2e {

inline constexpr size_t kCodeMemorySize = 0x4000;
inline constexpr uint8_t kReportId = 0x01;
inline constexpr uint8_t kCmdErase = 0x01;
inline constexpr uint8_t kCmdWrite = 0x02;
inline constexpr uint8_t kCmdData = 0x03;
inline constexpr uint8_t kCmdComplete = 0x05;

class BootModeDevice {
 public:
  // reportLength counts the report id byte; 64 selects the framed protocol.
  explicit BootModeDevice(size_t reportLength);

  // Takes one output report and gives the input report to answer with, or
  // nothing for the complete command.
  std::vector<uint8_t> Handle(std::span<const uint8_t> report);

  bool Completed() const { return completed_; }
  size_t Commands() const { return commands_; }
  const std::array<uint8_t, kCodeMemorySize>& Memory() const {
    return memory_;
  }
  const std::vector<std::string>& Violations() const { return violations_; }

 private:
  std::vector<uint8_t> HandleFramed(std::span<const uint8_t> report);
  std::vector<uint8_t> HandlePlain(std::span<const uint8_t> report);
  void ErasePage(uint32_t base);
  void Program(uint32_t address, std::span<const uint8_t> data);
  bool ZeroFrom(std::span<const uint8_t> report, size_t offset);
  uint8_t Refuse(const std::string& what);

  size_t reportLength_;
  std::array<uint8_t, kCodeMemorySize> memory_;
  int selectedPage_ = -1;
  bool completed_ = false;
  size_t commands_ = 0;
  std::vector<std::string> violations_;
};

}  // namespace ordwell::e2e
