#pragma once
// An off-screen picture for one paint: everything is drawn into an image of
// the area being painted, and the image reaches the widget in one transfer
// when the object goes, so the widget never shows a half-drawn state.
#include <QImage>
#include <QPainter>
#include <QRect>

class QWidget;

namespace ordwell {

class CMemDCX {
 public:
  // target paints on owner; rect is the area being painted, in owner's
  // coordinates. The image starts out in owner's background colour.
  CMemDCX(QWidget& owner, QPainter& target, const QRect& rect);
  ~CMemDCX();
  CMemDCX(const CMemDCX&) = delete;
  CMemDCX& operator=(const CMemDCX&) = delete;

  // Draws off-screen, in owner's coordinates.
  QPainter& dc() { return painter_; }

 private:
  QPainter& target_;
  QRect rect_;
  QImage image_;
  QPainter painter_;
};

}  // namespace ordwell
