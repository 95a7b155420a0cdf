#pragma once
// Command bytes of the boot-mode device (report offset 1), and the step
// routines that both flash protocols share.
#include <cstdint>
#include <string>

namespace ordwell {

class COrdwellDlg;

inline constexpr int CMD_ERASE = 0x01;
inline constexpr int CMD_WRITE = 0x02;
inline constexpr int CMD_DATA = 0x03;  // short reports only
inline constexpr int CMD_COMPLETE = 0x05;

// Marquee off, position 0, percentage on, range 0..maximum.
void PrepareFlashBar(COrdwellDlg& dialog, int maximum);

// Posts the step count as the bar's new position; does not wait.
void PostFlashStep(COrdwellDlg& dialog, int step);

// Logs the line, shows the box with the error icon, and returns 0 for the
// routine to return.
int FlashFailure(COrdwellDlg& dialog, const std::string& logLine,
                 const std::string& boxText);

// The failure of the complete command, the same in both protocols.
int CompleteCommandFailure(COrdwellDlg& dialog);

}  // namespace ordwell
