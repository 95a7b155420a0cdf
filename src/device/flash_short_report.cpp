// The protocol of boot-mode devices with any other output report length:
// 40 pages of 256 bytes from 0x1800, each erased, selected and filled in
// numbered packets that fit an 8-byte report.
#include <algorithm>

#include "device/flash_commands.h"
#include "engine/ordwell_dlg.h"

namespace ordwell {

namespace {

constexpr int kPageCount = 40;
constexpr uint32_t kFirstAddress = 0x1800;
// Packets 0..50 carry 5 bytes each, packet 51 the page's last byte.
constexpr int kFullPackets = 51;
constexpr int kPacketBytes = 5;
constexpr int kLastPacket = 51;
// One more than the 41 steps posted.
constexpr int kBarMaximum = 42;

// Status bits lie in byte 1 of the reply, the echoed number in byte 2.
constexpr uint8_t kErasedBit = 0x01;
constexpr uint8_t kWrittenBit = 0x02;

void ClearCommand() { std::fill_n(CommandBuffer.begin(), 8, uint8_t{0}); }

}  // namespace

int COrdwellDlg::FlashShortReport() {
  PrepareFlashBar(*this, kBarMaximum);
  int step = 0;
  uint32_t position = kFirstAddress;

  for (int page = 0; page < kPageCount; ++page) {
    if (running == 0) return 0;

    /* erase page */
    ClearCommand();
    CommandBuffer[0] = static_cast<uint8_t>(page);
    if (!port.SendCommand(CMD_ERASE, 1))
      return FlashFailure(*this, "更新: 发送擦除指令失败",
                          "Send erase command failed !\n (Error code SCD:4)");
    if (!(ReplyBuffer[1] & kErasedBit))
      return FlashFailure(*this, "更新: 返回擦除指令失败",
                          "Return to erase page failed !\n (Error code SCD:5)");
    if (ReplyBuffer[2] != page)
      return FlashFailure(*this, "更新: 返回擦除指令页不符合",
                          "Return to erase page inconformity !\n (Error code SCD:6)");

    /* select page: accepted on its echo alone */
    ClearCommand();
    CommandBuffer[0] = static_cast<uint8_t>(page);
    if (!port.SendCommand(CMD_WRITE, 1))
      return FlashFailure(*this, "更新: 发送编程页指令失败",
                          "Send Programming Page command failed !\n (Error code SCD:7)");
    if (ReplyBuffer[2] != page)
      return FlashFailure(*this, "更新: 返回编程页指令失败",
                          "Return to Programming Page inconformity !\n (Error code SCD:8)");

    /* data packets */
    ClearCommand();
    for (int packet = 0; packet < kFullPackets; ++packet) {
      CommandBuffer[0] = static_cast<uint8_t>(packet);
      std::copy_n(firmware.bytes.begin() + position, kPacketBytes,
                  CommandBuffer.begin() + 1);
      position += kPacketBytes;
      if (!port.SendCommand(CMD_DATA, kPacketBytes + 1))
        return FlashFailure(*this, "更新: 发送数据失败",
                            "Send update data failed !\n (Error code SCD:9)");
      if (!(ReplyBuffer[1] & kWrittenBit))
        return FlashFailure(*this, "更新: 返回数据指令失败",
                            "Return the data command failed !\n (Error code SCD:10)");
      if (ReplyBuffer[2] != packet)
        return FlashFailure(*this, "更新: 返回数据包数不符合",
                            "Return the packet number inconformity !\n (Error code SCD:11)");
    }

    /* the page's last byte */
    ClearCommand();
    CommandBuffer[0] = kLastPacket;
    CommandBuffer[1] = firmware.bytes[position++];
    if (!port.SendCommand(CMD_DATA, 2))
      return FlashFailure(*this, "更新: 发送第51包数据失败",
                          "Send update data failed(2) !\n (Error code SCD:12)");
    if (!(ReplyBuffer[1] & kWrittenBit))
      return FlashFailure(*this, "更新: 返回第51包数据失败",
                          "The last return the data command failed !\n (Error code SCD:13)");
    if (ReplyBuffer[2] != kLastPacket)
      return FlashFailure(*this, "更新: 返回第51包数据包数不符合",
                          "The last return the packet number inconformity !\n (Error code SCD:14)");

    PostFlashStep(*this, ++step);
  }

  /* complete: no stop check, no reply */
  ClearCommand();
  if (!port.SendCommand(CMD_COMPLETE, 0)) return CompleteCommandFailure(*this);
  PostFlashStep(*this, ++step);
  port.Close();
  return 1;
}

}  // namespace ordwell
