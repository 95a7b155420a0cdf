#pragma once
// The text progress control (control 1003) without a toolkit: its message
// table, range, position, step, marquee and colours, and where painting puts
// front, bar, rest and text. The Qt widget paints what Layout says; the
// terminal bar renders the same layout in character cells.
#include <cstdint>
#include <string>

#include "engine/progress_messages.h"

namespace ordwell {

inline constexpr uint32_t WM_PAINT = 0x000F;
inline constexpr uint32_t WM_ERASEBKGND = 0x0014;
inline constexpr uint32_t WM_TIMER = 0x0113;

// Window styles of a progress bar.
inline constexpr uint32_t PBS_VERTICAL = 0x04;
inline constexpr uint32_t PBS_MARQUEE = 0x08;

// A 32-bit RGB value (red in the low byte); kClrDefault means "the system
// colour of this role".
using Colour = uint32_t;
inline constexpr Colour kClrDefault = 0xFF000000;

// System colour indexes that the defaults stand for.
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_BTNFACE = 15;

// The marquee block runs on this timer of the control.
inline constexpr int kMarqueeTimerId = 1;

// PBM_GETRANGE fills this pair when its lParam points to one.
struct PbRange {
  int32_t iLow = 0;
  int32_t iHigh = 0;
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Extent {
  int width = 0;
  int height = 0;
};

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// Where one paint puts its parts, inside the border. Front and rest are
// filled with the background colour when drawn, the bar with the bar colour
// always; the text is drawn clipped to each part in turn.
struct ProgressLayout {
  Rect front;
  bool frontDrawn = false;
  Rect bar;
  Rect rest;
  bool restDrawn = false;
  // Where the text starts; in vertical style it runs upwards from here.
  Point text;
};

// What the control needs from the window that hosts it.
class ProgressControlHost {
 public:
  virtual ~ProgressControlHost() = default;
  // Invalidate the whole control and repaint it at once.
  virtual void Redraw() = 0;
  virtual void StartTimer(int id, uint32_t intervalMs) = 0;
  virtual void StopTimer(int id) = 0;
  // The current colour of a system colour index (COLOR_*).
  virtual Colour SystemColour(int index) = 0;
};

class CTextProgressCtrl {
 public:
  // style: PBS_VERTICAL for a vertical bar; PBS_MARQUEE is managed by
  // PBM_SETMARQUEE.
  explicit CTextProgressCtrl(ProgressControlHost& host, uint32_t style = 0);

  // One message of the table; unknown messages return 0 and do nothing
  // (WM_PAINT is the host's: it asks Paintable, DrawnText and Layout).
  intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);

  // Nothing is painted while the range is empty or reversed.
  bool Paintable() const { return rangeMin_ < rangeMax_; }
  // The window text followed, when showPercent is on, by the percentage.
  std::string DrawnText(const std::string& windowText) const;
  // The parts of one paint for the area inside the border and the measured
  // extent of DrawnText (unrotated: width along the text).
  ProgressLayout Layout(const Rect& client, const Extent& textExtent) const;

  // The four colours with defaults resolved.
  Colour BarColour() const { return Resolve(barColor_, COLOR_HIGHLIGHT); }
  Colour BackgroundColour() const {
    return Resolve(backgroundColor_, COLOR_BTNFACE);
  }
  Colour TextColour() const { return Resolve(textColor_, COLOR_WINDOWTEXT); }
  Colour BarTextColour() const { return Resolve(barTextColor_, COLOR_WINDOW); }

  int32_t Position() const { return position_; }
  bool ShowPercent() const { return showPercent_; }
  bool Marquee() const { return (style_ & PBS_MARQUEE) != 0; }
  bool Vertical() const { return (style_ & PBS_VERTICAL) != 0; }

 private:
  intptr_t SetPos(int64_t position);
  intptr_t SetRange(int32_t low, int32_t high);
  void MarqueeStep();
  int32_t MarqueeUpperLimit() const;
  double Fraction() const;
  Colour Resolve(Colour stored, int systemIndex) const;
  Colour SetColour(Colour& field, Colour value);

  ProgressControlHost& host_;
  uint32_t style_;
  bool showPercent_ = true;
  Colour barColor_ = kClrDefault;
  Colour backgroundColor_ = kClrDefault;
  Colour textColor_ = kClrDefault;
  Colour barTextColor_ = kClrDefault;
  int32_t textAlign_ = 1;
  int32_t position_ = 0;
  int32_t step_ = 10;
  int32_t rangeMin_ = 0;
  int32_t rangeMax_ = 100;
  int32_t marqueeSize_ = 20;
  // Per control rather than per class: a host with two controls keeps them
  // apart, and the dialog has one.
  int marqueeDirection_ = 1;
};

}  // namespace ordwell
