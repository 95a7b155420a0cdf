/*
 * Buffers one paint. The constructor makes an image of rect, scaled by the owner's pixel ratio and
 * filled with its background colour. The destructor ends the off-screen painter and draws the
 * image onto the target at rect's corner.
 */
#include "ui/qt/mem_dcx.h"

#include <QWidget>

namespace ordwell {

CMemDCX::CMemDCX(QWidget& owner, QPainter& target, const QRect& rect)
    : target_(target), rect_(rect) {
  const qreal ratio = owner.devicePixelRatioF();
  image_ = QImage(rect.size() * ratio, QImage::Format_ARGB32_Premultiplied);
  image_.setDevicePixelRatio(ratio);
  image_.fill(owner.palette().color(owner.backgroundRole()));
  painter_.begin(&image_);
  // Shifts drawing so owner coordinates land in the image: rect's top-left draws at the image
  // origin (0, 0).
  painter_.translate(-rect.topLeft());
}

CMemDCX::~CMemDCX() {
  painter_.end();
  target_.drawImage(rect_.topLeft(), image_);
}

}  // namespace ordwell
