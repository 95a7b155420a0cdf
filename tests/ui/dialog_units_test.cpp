/*
 * Checks the mapping from dialog units to pixels. A horizontal unit is a quarter of the base width
 * and a vertical unit an eighth of the base height. Each edge is rounded on its own, and the size
 * is the difference of the rounded edges. Base units come from the font.
 */
#include <QTest>

#include "ui/qt/dialog_units.h"

using ordwell::DialogBaseUnits;
using ordwell::MapDialogRect;

class DialogUnitsTest : public QObject {
  Q_OBJECT
 private slots:
  void mapsEachEdgeOnItsOwn_data() {
    QTest::addColumn<int>("baseX");
    QTest::addColumn<int>("baseY");
    QTest::addColumn<QRect>("units");
    QTest::addColumn<QRect>("pixels");
    // 6 x 13 are the base units of 8-point MS Shell Dlg at 96 dpi.
    QTest::newRow("main dialog") << 6 << 13 << QRect(0, 0, 375, 93)
                                 << QRect(0, 0, 563, 151);
    // 47 units are 70.5 pixels, but the edges 160.5 and 231 make 70.
    QTest::newRow("size is the difference of rounded edges") << 6 << 13 << QRect(107, 35, 47, 18)
                                     << QRect(161, 57, 70, 29);
    // Traced: 14 × 7 / 4 = 24.5 gives 25, 62 × 14 / 8 = 108.5 gives 109, the right edge 365 × 7 /
    // 4 = 638.75 gives 639, and the bottom 80 × 14 / 8 = 140. The size is therefore 614 by 31.
    QTest::newRow("progress bar, wider font") << 7 << 14 << QRect(14, 62, 351, 18)
                                              << QRect(25, 109, 614, 31);
  }
  void mapsEachEdgeOnItsOwn() {
    QFETCH(int, baseX);
    QFETCH(int, baseY);
    QFETCH(QRect, units);
    QFETCH(QRect, pixels);
    QCOMPARE(MapDialogRect(DialogBaseUnits{baseX, baseY}, units.x(), units.y(),
                           units.width(), units.height()),
             pixels);
  }

  void baseUnitsFollowTheFont() {
    QFont small = ordwell::DialogTemplateFont();
    QFont large = small;
    large.setPointSize(16);
    const DialogBaseUnits smallUnits = ordwell::BaseUnitsOf(small);
    const DialogBaseUnits largeUnits = ordwell::BaseUnitsOf(large);
    QVERIFY(smallUnits.x > 0);
    // The vertical base unit equals the font's line height.
    QCOMPARE(smallUnits.y, QFontMetrics(small).height());
    QVERIFY(largeUnits.x > smallUnits.x);
    QVERIFY(largeUnits.y > smallUnits.y);
  }
};

QTEST_MAIN(DialogUnitsTest)
#include "dialog_units_test.moc"
