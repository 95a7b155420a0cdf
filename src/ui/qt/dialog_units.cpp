/*
 * Converts dialog units to pixels. Base units are measured from a font, then each rectangle edge
 * is scaled and rounded on its own.
 */
#include "ui/qt/dialog_units.h"

#include <QFontMetrics>

namespace ordwell {

QFont DialogTemplateFont() {
  QFont font(QStringLiteral("MS Shell Dlg"), 8);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

DialogBaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const int extent = metrics.horizontalAdvance(QStringLiteral(
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // An extent of 286 pixels gives 286 / 26 = 11, then (11 + 1) / 2 = 6, which is 5.5 rounded up.
  return {(extent / 26 + 1) / 2, metrics.height()};
}

int MulDiv(int x, int numerator, int denominator) {
  // The product is formed in long long so that x * numerator cannot overflow int.
  const long long product = static_cast<long long>(x) * numerator;
  const long long half = denominator / 2;
  // Halves round away from zero: MulDiv(5, 6, 4) is (30 + 2) / 4 = 8, and MulDiv(-5, 6, 4) is (-30
  // - 2) / 4 = -8.
  return static_cast<int>((product >= 0 ? product + half : product - half) /
                          denominator);
}

QRect MapDialogRect(const DialogBaseUnits& units, int x, int y, int width,
                    int height) {
  const int left = MulDiv(x, units.x, 4);
  const int top = MulDiv(y, units.y, 8);
  const int right = MulDiv(x + width, units.x, 4);
  const int bottom = MulDiv(y + height, units.y, 8);
  return QRect(left, top, right - left, bottom - top);
}

}  // namespace ordwell
