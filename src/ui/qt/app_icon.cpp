/*
 * Turns the bytes of ICON 134 into a QIcon using Qt's image readers; missing or undecodable bytes
 * give an empty icon.
 */
#include "ui/qt/app_icon.h"

#include <QPixmap>

namespace ordwell {

namespace {

constexpr uint16_t kIconId = 134;

}  // namespace

QIcon LoadAppIcon(Resources& resources) {
  const auto bytes = resources.Find("ICON", kIconId);
  if (!bytes) return {};
  QPixmap picture;
  if (!picture.loadFromData(bytes->data(), static_cast<uint>(bytes->size())))
    return {};
  return QIcon(picture);
}

}  // namespace ordwell
