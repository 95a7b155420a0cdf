// The protocol of boot-mode devices with 64-byte output reports: erase 52
// pages, then write the image from 0x0C00 in addressed 58-byte packets.
#include <algorithm>

#include "device/flash_commands.h"
#include "engine/ordwell_dlg.h"

namespace ordwell {

namespace {

constexpr int kPageCount = 52;
constexpr uint32_t kFirstAddress = 0x0C00;
constexpr int kPacketCount = 229;
constexpr int kPacketBytes = 58;
// The last packet stops two bytes short of the image's end.
constexpr uint32_t kLastAddress = 0x3FE2;
constexpr int kLastPacketBytes = 28;
// Two more than the 283 steps posted.
constexpr int kBarMaximum = 285;

constexpr uint8_t kErasedBit = 0x01;
constexpr uint8_t kWrittenBit = 0x02;

// The framed layout needs both report lengths at 64.
int Send(CUsbPort& port, int command, int length, bool excludeAddress) {
  if (port.m_outputReportLength == 64 && port.m_inputReportLength == 64)
    return port.SendFramedCommand(command, length, excludeAddress);
  return port.SendCommand(command, length);
}

// Address high byte, low byte, then the image bytes from the address.
void StageWrite(const FirmwareImage& firmware, uint32_t address, int count) {
  CommandBuffer[0] = static_cast<uint8_t>(address >> 8);
  CommandBuffer[1] = static_cast<uint8_t>(address & 0xFF);
  std::copy_n(firmware.bytes.begin() + address, count, CommandBuffer.begin() + 2);
}

}  // namespace

int COrdwellDlg::FlashAllSpeed() {
  PrepareFlashBar(*this, kBarMaximum);
  int step = 0;

  /* erase pages */
  for (int page = 0; page < kPageCount; ++page) {
    if (running == 0) return 0;
    ReplyBuffer.fill(0);
    CommandBuffer[0] = static_cast<uint8_t>(page);
    if (!Send(port, CMD_ERASE, 1, false))
      return FlashFailure(*this, "更新: 发送擦除指令失败_全速设备",
                          "Send erase command failed _AllSpeed!\n (Error code SCDAS:1)");
    if (!(ReplyBuffer[2] & kErasedBit))
      return FlashFailure(*this, "更新: 返回擦除指令失败_全速设备",
                          "Return to erase page failed  _AllSpeed!\n (Error code SCDAS:2)");
    PostFlashStep(*this, ++step);
  }

  /* write image */
  std::fill_n(CommandBuffer.begin(), 64, uint8_t{0});
  uint32_t address = kFirstAddress;
  for (int packet = 0; packet < kPacketCount; ++packet) {
    if (running == 0) return 0;
    StageWrite(firmware, address, kPacketBytes);
    address += kPacketBytes;
    if (!Send(port, CMD_WRITE, kPacketBytes + 2, true))
      return FlashFailure(*this, "更新: 发送写入页指令失败 _全速设备",
                          "Send write command failed _AllSpeed!\n (Error code SCDAS:3)");
    if (!(ReplyBuffer[2] & kWrittenBit))
      return FlashFailure(*this, "更新: 返回写入指令失败 _全速设备",
                          "Return to write command failed _AllSpeed!\n (Error code SCDAS:4)");
    PostFlashStep(*this, ++step);
  }

  /* last packet */
  if (running == 0) return 0;
  StageWrite(firmware, kLastAddress, kLastPacketBytes);
  if (!Send(port, CMD_WRITE, kLastPacketBytes + 2, true))
    return FlashFailure(*this, "更新: 发送写入指令失败 _全速设备",
                        "Send write command failed _AllSpeed!\n (Error code SCDAS:5)");
  if (!(ReplyBuffer[2] & kWrittenBit))
    return FlashFailure(*this, "更新: 返回写入指令失败 _全速设备",
                        "Return to write command failed _AllSpeed!\n (Error code SCDAS:6)");
  PostFlashStep(*this, ++step);

  /* complete: no stop check, no reply; the port stays open */
  std::fill_n(CommandBuffer.begin(), 64, uint8_t{0});
  if (!Send(port, CMD_COMPLETE, 0, false)) return CompleteCommandFailure(*this);
  PostFlashStep(*this, ++step);
  return 1;
}

}  // namespace ordwell
