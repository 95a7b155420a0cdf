/*
 * Renders the progress control as one bracketed line of width cells. The control lays out its bar
 * and text in a width-by-1 rectangle, and cells inside the bar get reverse video. The text is
 * placed from its laid-out position, one character per cell. Reverse video is switched only at the
 * bar's edges and is always turned off before the closing bracket.
 */
#include "cli/terminal_bar.h"

#include <algorithm>
#include <vector>

namespace ordwell {

namespace {

constexpr char kReverse[] = "\x1b[7m";
constexpr char kNormal[] = "\x1b[27m";

// The text's characters, one cell each (UTF-8 sequences kept whole).
std::vector<std::string> Cells(const std::string& text) {
  std::vector<std::string> cells;
  for (const char c : text) {
    // UTF-8 continuation bytes (10xxxxxx) join the previous cell, so a multibyte character takes a
    // single cell. A continuation byte at the very start becomes a cell of its own.
    if ((static_cast<unsigned char>(c) & 0xC0) == 0x80 && !cells.empty())
      cells.back() += c;
    else
      cells.emplace_back(1, c);
  }
  return cells;
}

}  // namespace

std::string RenderTerminalBar(const CTextProgressCtrl& control,
                              const std::string& windowText, int width) {
  std::string line = "[";
  if (control.Paintable()) {
    const std::vector<std::string> text = Cells(control.DrawnText(windowText));
    const int length = static_cast<int>(text.size());
    const ProgressLayout layout = control.Layout({0, 0, width, 1}, {length, 1});
    // The bar is clamped to 0..width, so a layout reaching outside the line cannot add or shift
    // cells.
    const int barLeft = std::max(layout.bar.left, 0);
    const int barRight = std::min(layout.bar.right, width);
    bool reversed = false;
    for (int x = 0; x < width; ++x) {
      const bool inBar = x >= barLeft && x < barRight;
      if (inBar != reversed) {
        line += inBar ? kReverse : kNormal;
        reversed = inBar;
      }
      // i is the index into the text for this cell, so cells before or after the text print as
      // spaces.
      const int i = x - layout.text.x;
      line += i >= 0 && i < length ? text[static_cast<size_t>(i)] : " ";
    }
    if (reversed) line += kNormal;
  } else {
    line.append(static_cast<size_t>(width), ' ');
  }
  return line + "]";
}

}  // namespace ordwell
