#pragma once
// Dialog units to pixels, the way Windows lays out a dialog template.
//
// A dialog's base units come from its font: the horizontal one is the
// average width of the 52 letters "A".."Z", "a".."z" rounded to the nearest
// pixel ((extent / 26 + 1) / 2), the vertical one the font's height. One
// horizontal dialog unit is a quarter of the horizontal base unit, one
// vertical unit an eighth of the vertical one. Each edge of a rectangle is
// converted on its own, rounding to the nearest pixel, so a control's size
// is the difference of its converted edges (MapDialogRect).
#include <QFont>
#include <QRect>

namespace ordwell {

struct DialogBaseUnits {
  int x = 0;
  int y = 0;
};

// The font of our dialog templates: 8-point "MS Shell Dlg"; where that face
// is missing, the system's substitute for it.
QFont DialogTemplateFont();

DialogBaseUnits BaseUnitsOf(const QFont& font);

// x * numerator / denominator rounded to the nearest integer (MulDiv).
int MulDiv(int x, int numerator, int denominator);

// A rectangle given in dialog units (left, top, width, height) in pixels.
QRect MapDialogRect(const DialogBaseUnits& units, int x, int y, int width,
                    int height);

}  // namespace ordwell
