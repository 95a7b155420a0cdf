#pragma once
// The progress control drawn in character cells: one cell a pixel of a
// control one cell high, the bar in reverse video and the text over it.
#include <string>

#include "app/progress_control.h"

namespace ordwell {

// Cells between the bar's brackets.
inline constexpr int kTerminalBarWidth = 40;

// The control as one terminal line (escape sequences included, no line
// end), laid out for width cells; windowText is the control's stage text.
std::string RenderTerminalBar(const CTextProgressCtrl& control,
                              const std::string& windowText, int width);

}  // namespace ordwell
