/*
 * Message numbers for the progress control and for the dialog's own progress notice. The PBM_
 * values are the standard Windows progress-bar messages. The TPC_ values are the control's private
 * messages at kWmUser + 100 to + 108. WM_FLASH_PROGRESS comes just after them.
 */
#pragma once
// Messages of the text progress control (control 1003) and the dialog's own
// progress message.
#include <cstdint>

namespace ordwell {

inline constexpr uint32_t kWmUser = 0x0400;
// At 1134 it lies above TPC_SETMARQUEESIZE (1132), so the dialog's own message never shares a
// number with one of the control's.
inline constexpr uint32_t WM_FLASH_PROGRESS = kWmUser + 110;  // 1134

inline constexpr uint32_t PBM_SETRANGE = 0x0401;
inline constexpr uint32_t PBM_SETPOS = 0x0402;
inline constexpr uint32_t PBM_DELTAPOS = 0x0403;
inline constexpr uint32_t PBM_SETSTEP = 0x0404;
inline constexpr uint32_t PBM_STEPIT = 0x0405;
inline constexpr uint32_t PBM_SETRANGE32 = 0x0406;
inline constexpr uint32_t PBM_GETRANGE = 0x0407;
inline constexpr uint32_t PBM_GETPOS = 0x0408;
inline constexpr uint32_t PBM_SETBARCOLOR = 0x0409;
inline constexpr uint32_t PBM_SETMARQUEE = 0x040A;
// This is the common-control background-colour message, which is why it lies outside the 0x04xx
// run.
inline constexpr uint32_t PBM_SETBKCOLOR = 0x2001;

inline constexpr uint32_t TPC_GETBARCOLOR = kWmUser + 100;
inline constexpr uint32_t TPC_GETBKCOLOR = kWmUser + 101;
inline constexpr uint32_t TPC_SETTEXTCOLOR = kWmUser + 102;
inline constexpr uint32_t TPC_GETTEXTCOLOR = kWmUser + 103;
inline constexpr uint32_t TPC_SETBARTEXTCOLOR = kWmUser + 104;
inline constexpr uint32_t TPC_GETBARTEXTCOLOR = kWmUser + 105;
inline constexpr uint32_t TPC_SETSHOWPERCENT = kWmUser + 106;
inline constexpr uint32_t TPC_SETTEXTALIGN = kWmUser + 107;
inline constexpr uint32_t TPC_SETMARQUEESIZE = kWmUser + 108;

}  // namespace ordwell
