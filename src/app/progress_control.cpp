/*
 * Implements the text progress control's state apart from any toolkit. HandleMessage turns each
 * message into changes of range, position, step, colours, alignment and marquee, and most setters
 * ask host_.Redraw for a repaint; SetRange and PBM_SETSTEP do not. The host's paint then reads
 * Paintable, DrawnText and Layout, which turn the position into a fraction of the range and that
 * fraction into pixel rectangles. In marquee style the host's timer feeds WM_TIMER back in, and
 * MarqueeStep moves the position one unit per tick, bouncing between rangeMin_ and a limit past
 * rangeMax_.
 */
#include "app/progress_control.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace ordwell {

namespace {

// Drops the fraction; a position far outside the range must not overflow the
// conversion, so the result saturates at the ends of int.
int TruncToInt(double value) {
  constexpr double lo = std::numeric_limits<int>::min();
  constexpr double hi = std::numeric_limits<int>::max();
  // Fraction divides by zero when the range is empty, so NaN or infinity can reach here from
  // DrawnText; NaN becomes 0 and the infinities saturate.
  if (std::isnan(value)) return 0;
  if (value <= lo) return std::numeric_limits<int>::min();
  if (value >= hi) return std::numeric_limits<int>::max();
  return static_cast<int>(value);
}

// SetPos receives 64-bit sums such as position plus delta, which can leave the int32 range before
// clamping.
int32_t SaturateToInt32(int64_t value) {
  if (value < std::numeric_limits<int32_t>::min())
    return std::numeric_limits<int32_t>::min();
  if (value > std::numeric_limits<int32_t>::max())
    return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

// The legacy packed form keeps only 16 bits of each end, e.g. 0..100 gives 0x00640000.
intptr_t PackRange(int32_t low, int32_t high) {
  return static_cast<intptr_t>((static_cast<uint32_t>(high) & 0xFFFF) << 16 |
                               (static_cast<uint32_t>(low) & 0xFFFF));
}

}  // namespace

// Marquee style is stripped here so that it can only be turned on through PBM_SETMARQUEE, which
// also starts the timer it needs.
CTextProgressCtrl::CTextProgressCtrl(ProgressControlHost& host, uint32_t style)
    : host_(host), style_(style & ~PBS_MARQUEE) {}

intptr_t CTextProgressCtrl::HandleMessage(uint32_t message, uintptr_t wParam,
                                          intptr_t lParam) {
  // Message arguments are 32-bit values widened to the pointer size.
  const auto wInt = static_cast<int32_t>(wParam);
  const auto lInt = static_cast<int32_t>(lParam);
  switch (message) {
    case WM_ERASEBKGND:
      // The paint covers every pixel; erasing would only flicker.
      return 1;
    case WM_TIMER:
      // Only the marquee timer moves the control; any other timer id is ignored.
      if (wParam == kMarqueeTimerId) MarqueeStep();
      return 0;
    case PBM_SETRANGE: {
      // The ends are zero-extended 16-bit halves, e.g. lParam 0x00640000 gives 0..100; negative
      // ends need PBM_SETRANGE32.
      const auto range = static_cast<uint32_t>(lParam);
      return SetRange(static_cast<int32_t>(range & 0xFFFF),
                      static_cast<int32_t>(range >> 16));
    }
    case PBM_SETRANGE32:
      return SetRange(wInt, lInt);
    case PBM_SETPOS:
      return SetPos(wInt);
    case PBM_DELTAPOS:
      // The sum is widened so that a large delta cannot overflow before SetPos clamps it.
      return SetPos(int64_t{position_} + wInt);
    case PBM_SETSTEP: {
      const int32_t old = step_;
      step_ = wInt;
      return old;
    }
    case PBM_STEPIT: {
      // Steps past an end wrap once by the overshoot. In range 0..100, position 95 with step 10
      // gives 105 and then 5, and position 3 with step -10 gives -7 and then 93. A step larger
      // than the range still lands outside it after one wrap, and SetPos clamps the result.
      int64_t n = int64_t{position_} + step_;
      if (n < rangeMin_)
        n = rangeMax_ - (rangeMin_ - n);
      else if (n > rangeMax_)
        n = rangeMin_ + (n - rangeMax_);
      return SetPos(n);
    }
    case PBM_GETRANGE:
      if (lParam != 0) {
        auto* range = reinterpret_cast<PbRange*>(lParam);
        range->iLow = rangeMin_;
        range->iHigh = rangeMax_;
      }
      // A nonzero wParam asks for the low end, zero for the high end.
      return wParam != 0 ? rangeMin_ : rangeMax_;
    case PBM_GETPOS:
      return position_;
    case PBM_SETBARCOLOR:
      return SetColour(barColor_, static_cast<Colour>(lParam));
    case PBM_SETBKCOLOR:
      return SetColour(backgroundColor_, static_cast<Colour>(lParam));
    case PBM_SETMARQUEE:
      // Percentages stay off after the marquee stops; TPC_SETSHOWPERCENT must turn them back on.
      showPercent_ = false;
      if (wParam != 0) {
        style_ |= PBS_MARQUEE;
        // lParam is the tick interval in milliseconds, and each tick moves the block one range
        // unit.
        host_.StartTimer(kMarqueeTimerId, static_cast<uint32_t>(lParam));
      } else {
        host_.StopTimer(kMarqueeTimerId);
        style_ &= ~PBS_MARQUEE;
      }
      host_.Redraw();
      return static_cast<intptr_t>(wParam);
    case TPC_GETBARCOLOR:
      // The getters return the resolved system colour when the stored value is kClrDefault, while
      // the setters return the stored previous value, which may be kClrDefault itself.
      return BarColour();
    case TPC_GETBKCOLOR:
      return BackgroundColour();
    case TPC_SETTEXTCOLOR:
      return SetColour(textColor_, static_cast<Colour>(lParam));
    case TPC_GETTEXTCOLOR:
      return TextColour();
    case TPC_SETBARTEXTCOLOR:
      return SetColour(barTextColor_, static_cast<Colour>(lParam));
    case TPC_GETBARTEXTCOLOR:
      return BarTextColour();
    case TPC_SETSHOWPERCENT: {
      const bool old = showPercent_;
      showPercent_ = wParam != 0;
      host_.Redraw();
      return old ? 1 : 0;
    }
    case TPC_SETTEXTALIGN: {
      const int32_t old = textAlign_;
      textAlign_ = wInt;
      host_.Redraw();
      return old;
    }
    case TPC_SETMARQUEESIZE:
      marqueeSize_ = wInt;
      host_.Redraw();
      // Unlike the other setters, this returns the new size.
      return marqueeSize_;
    default:
      return 0;
  }
}

intptr_t CTextProgressCtrl::SetRange(int32_t low, int32_t high) {
  const intptr_t old = PackRange(rangeMin_, rangeMax_);
  rangeMin_ = low;
  rangeMax_ = high;
  return old;
}

// The marquee block may run past the end by its own length.
int32_t CTextProgressCtrl::MarqueeUpperLimit() const {
  // With marqueeSize_ 20 and rangeMax_ 100 this is trunc((120 × 100 + 0.5) / 100) = 120. Only
  // rangeMax_ is scaled, not the span from rangeMin_.
  return SaturateToInt32(static_cast<int64_t>(
      std::trunc(((marqueeSize_ + 100.0) * rangeMax_ + 0.5) / 100.0)));
}

intptr_t CTextProgressCtrl::SetPos(int64_t position) {
  const int32_t old = position_;
  // The lower clamp comes first, so with a reversed range the upper bound wins.
  if (position < rangeMin_) position = rangeMin_;
  const int32_t upper = Marquee() ? MarqueeUpperLimit() : rangeMax_;
  if (position > upper) position = upper;
  position_ = SaturateToInt32(position);
  host_.Redraw();
  return old;
}

void CTextProgressCtrl::MarqueeStep() {
  // Direction flips at either end before the move, so the position never steps beyond
  // MarqueeUpperLimit or below rangeMin_.
  if (marqueeDirection_ == 1 && position_ >= MarqueeUpperLimit())
    marqueeDirection_ = -1;
  if (marqueeDirection_ == -1 && position_ <= rangeMin_) marqueeDirection_ = 1;
  SetPos(int64_t{position_} + marqueeDirection_);
}

double CTextProgressCtrl::Fraction() const {
  // The denominator is positive only when Paintable holds; otherwise the result is infinite or
  // NaN.
  return (static_cast<double>(position_) - rangeMin_) /
         (static_cast<double>(rangeMax_) - rangeMin_);
}

Colour CTextProgressCtrl::Resolve(Colour stored, int systemIndex) const {
  return stored == kClrDefault ? host_.SystemColour(systemIndex) : stored;
}

Colour CTextProgressCtrl::SetColour(Colour& field, Colour value) {
  const Colour old = field;
  field = value;
  host_.Redraw();
  return old;
}

std::string CTextProgressCtrl::DrawnText(const std::string& windowText) const {
  if (!showPercent_) return windowText;
  char percent[16];
  // Rounds half up: position 2 in 0..3 gives 66.67 + 0.5, which truncates to 67. Sixteen bytes
  // hold the longest int with its sign and the '%'.
  std::snprintf(percent, sizeof percent, "%d%%",
                TruncToInt(Fraction() * 100 + 0.5));
  return windowText + percent;
}

ProgressLayout CTextProgressCtrl::Layout(const Rect& client,
                                         const Extent& textExtent) const {
  const double fraction = Fraction();
  // The fields in order are front, frontDrawn, bar, rest, restDrawn and text. All parts start as
  // the whole client area and are narrowed below.
  ProgressLayout out{client, true, client, client, true, {}};
  if (!Vertical()) {
    // Example: client 0..200, range 0..100, position 60 gives end 120. Without marquee the bar is
    // 0..120 and the rest is 120..200.
    const int end = client.left + TruncToInt(client.Width() * fraction);
    out.bar.right = end;
    if (!Marquee()) {
      out.frontDrawn = false;
      out.rest.left = end;
    } else {
      // In marquee style the block trails end by marqueeSize_ percent of the width, rounded. With
      // size 20 and width 200 the block is 40, so the bar is 80..120 and the front is 0..80. At
      // position 110, end is 220, so the bar is cut to 180..200 and the rest is not drawn.
      const int block = (client.Width() * marqueeSize_ + 50) / 100;
      out.bar.left = end - block;
      if (out.bar.left > client.left) {
        out.front.right = out.bar.left;
      } else {
        out.frontDrawn = false;
        out.bar.left = client.left;
      }
      if (end < client.right) {
        out.rest.left = end;
      } else {
        out.restDrawn = false;
        out.bar.right = client.right;
      }
    }
  } else {
    // Vertical bars grow upward from the bottom edge, and the marquee block hangs below top; the
    // clipping mirrors the horizontal case.
    const int top = client.bottom - TruncToInt(client.Height() * fraction);
    out.bar.top = top;
    if (!Marquee()) {
      out.frontDrawn = false;
      out.rest.bottom = top;
    } else {
      const int block = (client.Height() * marqueeSize_ + 50) / 100;
      out.bar.bottom = top + block;
      if (out.bar.bottom < client.bottom) {
        out.front.top = out.bar.bottom;
      } else {
        out.frontDrawn = false;
        out.bar.bottom = client.bottom;
      }
      if (top > client.top) {
        out.rest.bottom = top;
      } else {
        out.restDrawn = false;
        out.bar.top = client.top;
      }
    }
  }

  const int w = textExtent.width;
  const int h = textExtent.height;
  if (!Vertical()) {
    switch (textAlign_) {
      case 0: out.text.x = client.left + 2; break;
      // Right alignment leaves 3 pixels and left alignment 2; any value other than 0 or 2 centres
      // the text.
      case 2: out.text.x = client.right - w - 3; break;
      default: out.text.x = client.left + (client.Width() - w) / 2; break;
    }
    out.text.y = client.top + (client.Height() - h) / 2;
  } else {
    // The text is rotated, so its height spans the width.
    out.text.x = client.left + (client.Width() - h) / 2;
    switch (textAlign_) {
      case 0: out.text.y = client.bottom - 3; break;
      case 2: out.text.y = client.top + 2 + w; break;
      // The start point is the bottom of the upward-running text, so centring adds its length w
      // back.
      default: out.text.y = client.top + (client.Height() - w) / 2 + w; break;
    }
  }
  return out;
}

}  // namespace ordwell
