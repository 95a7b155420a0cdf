#include "ui/qt/text_progress_widget.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QTimerEvent>

#include "ui/qt/mem_dcx.h"

namespace ordwell {

namespace {

// Colours are 0x00BBGGRR, red in the low byte.
QColor ToQColor(Colour colour) {
  return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

Colour ToColour(const QColor& colour) {
  return static_cast<Colour>(colour.red()) |
         static_cast<Colour>(colour.green()) << 8 |
         static_cast<Colour>(colour.blue()) << 16;
}

QRect ToQRect(const Rect& rect) {
  return QRect(QPoint(rect.left, rect.top),
               QPoint(rect.right - 1, rect.bottom - 1));
}

// A sunken flat edge: a shadow line outside a face line; returns the area
// inside it.
QRect DrawSunkenFlatEdge(QPainter& dc, const QRect& rect,
                         const QPalette& palette) {
  dc.fillRect(rect, palette.color(QPalette::Dark));
  dc.fillRect(rect.adjusted(1, 1, -1, -1), palette.color(QPalette::Button));
  return rect.adjusted(2, 2, -2, -2);
}

}  // namespace

TextProgressWidget::TextProgressWidget(QWidget* parent, uint32_t style)
    : QWidget(parent), control_(*this, style) {
  // The paint covers every pixel it draws; an erase first would flicker,
  // and with an empty range the control leaves its area as it was.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
}

intptr_t TextProgressWidget::SendMessage(uint32_t message, uintptr_t wParam,
                                         intptr_t lParam) {
  return control_.HandleMessage(message, wParam, lParam);
}

// A stage can end before the next marquee step would paint it; repainting
// here puts every stage text on the screen.
void TextProgressWidget::SetWindowText(const QString& text) {
  windowText_ = text;
  repaint();
}

void TextProgressWidget::paintEvent(QPaintEvent* event) {
  if (!control_.Paintable()) return;
  QPainter target(this);
  CMemDCX mem(*this, target, event->rect());
  QPainter& dc = mem.dc();

  const QColor barColour = ToQColor(control_.BarColour());
  const QColor backgroundColour = ToQColor(control_.BackgroundColour());
  const QColor textColour = ToQColor(control_.TextColour());
  const QColor barTextColour = ToQColor(control_.BarTextColour());
  dc.setFont(font());

  const QRect client = DrawSunkenFlatEdge(dc, rect(), palette());
  const QFontMetrics metrics(font());
  const QString text = QString::fromStdString(
      control_.DrawnText(windowText_.toStdString()));
  const Extent extent{metrics.horizontalAdvance(text), metrics.height()};
  const ProgressLayout layout = control_.Layout(
      {client.left(), client.top(), client.right() + 1, client.bottom() + 1},
      extent);

  // A position outside the range leaves the bar cut off at the border.
  const QRect front = ToQRect(layout.front) & client;
  const QRect bar = ToQRect(layout.bar) & client;
  const QRect rest = ToQRect(layout.rest) & client;
  if (layout.frontDrawn) dc.fillRect(front, backgroundColour);
  dc.fillRect(bar, barColour);
  if (layout.restDrawn) dc.fillRect(rest, backgroundColour);
  if (text.isEmpty()) return;

  // The text changes colour where the bar's edge crosses it.
  const auto drawTextIn = [&](const QRect& part, const QColor& colour) {
    dc.save();
    dc.setClipRect(part);
    dc.setPen(colour);
    dc.translate(layout.text.x, layout.text.y);
    if (control_.Vertical()) dc.rotate(-90);  // runs upwards
    dc.drawText(0, metrics.ascent(), text);
    dc.restore();
  };
  if (layout.frontDrawn) drawTextIn(front, textColour);
  drawTextIn(bar, barTextColour);
  if (layout.restDrawn) drawTextIn(rest, textColour);
}

void TextProgressWidget::timerEvent(QTimerEvent* event) {
  for (const auto& [id, qtId] : qtTimerOf_) {
    if (qtId == event->timerId()) {
      control_.HandleMessage(WM_TIMER, static_cast<uintptr_t>(id), 0);
      return;
    }
  }
  QWidget::timerEvent(event);
}

void TextProgressWidget::Redraw() { repaint(); }

void TextProgressWidget::StartTimer(int id, uint32_t intervalMs) {
  StopTimer(id);
  qtTimerOf_[id] = startTimer(static_cast<int>(intervalMs));
}

void TextProgressWidget::StopTimer(int id) {
  const auto timer = qtTimerOf_.find(id);
  if (timer == qtTimerOf_.end()) return;
  killTimer(timer->second);
  qtTimerOf_.erase(timer);
}

Colour TextProgressWidget::SystemColour(int index) {
  switch (index) {
    case COLOR_WINDOW: return ToColour(palette().color(QPalette::Base));
    case COLOR_WINDOWTEXT: return ToColour(palette().color(QPalette::WindowText));
    case COLOR_HIGHLIGHT: return ToColour(palette().color(QPalette::Highlight));
    case COLOR_BTNFACE: return ToColour(palette().color(QPalette::Button));
    default: return 0;
  }
}

}  // namespace ordwell
