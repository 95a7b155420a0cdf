/*
 * Checks how TextProgressWidget paints and reacts to progress-bar messages. Bar builds a widget
 * with four fixed colours and a font drawn without antialiasing. Its Paint method draws onto an
 * image filled with kUntouched, so any pixel that still holds that colour was not painted.
 * CountInColumns and InkColumns then look for colours in that image. The tests cover the fill
 * width, the border, the text colour changing where the bar ends, empty ranges, painting without
 * erasing, vertical bars, text alignment, when repaints happen and the marquee timer.
 */
#include <QImage>
#include <QTest>

#include "app/progress_control.h"
#include "ui/qt/text_progress_widget.h"

using namespace ordwell;

namespace {

// Colours as the control takes them: 0x00BBGGRR.
constexpr Colour kBlue = 0xFF0000;
constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kRed = 0x0000FF;
constexpr Colour kYellow = 0x00FFFF;
// This colour matches none of the four control colours, so a painted pixel can never be mistaken
// for an untouched one.
const QColor kUntouched(255, 0, 255);

// The border takes two pixels on each side.
constexpr int kBorder = 2;

// A control with known colours and a font drawn without antialiasing, so
// every pixel of the text has exactly the text's colour.
struct Bar {
  // The style goes straight to the widget, so a test can pass PBS_VERTICAL for a vertical bar.
  explicit Bar(QSize inner, uint32_t style = 0) : widget(nullptr, style) {
    // The widget is made larger than the inner area by the border, so the area inside the border
    // is exactly inner; an inner size of 300x16 gives a 304x20 widget.
    widget.resize(inner + QSize(2 * kBorder, 2 * kBorder));
    QFont font = widget.font();
    font.setPixelSize(16);
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias);
    widget.setFont(font);
    Send(PBM_SETBARCOLOR, 0, kBlue);
    Send(PBM_SETBKCOLOR, 0, kWhite);
    Send(TPC_SETTEXTCOLOR, 0, kRed);
    Send(TPC_SETBARTEXTCOLOR, 0, kYellow);
  }
  intptr_t Send(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return widget.SendMessage(message, wParam, lParam);
  }
  // What one paint leaves on an area that held kUntouched before.
  QImage Paint() {
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(kUntouched);
    PaintOver(image);
    return image;
  }
  // The widget is rendered over what the image already holds, so pixels the paint leaves alone
  // keep their earlier colour.
  void PaintOver(QImage& image) { widget.render(&image); }

  TextProgressWidget widget;
};

QColor Rgb(Colour colour) {
  // The low byte is red, so kYellow 0x00FFFF becomes (255, 255, 0).
  return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// Checks columns from fromX up to but not including toX, over every row.
int CountInColumns(const QImage& image, int fromX, int toX, const QColor& colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = fromX; x < toX; ++x)
      if (image.pixelColor(x, y) == colour) ++count;
  return count;
}

// Columns [first, last] that hold at least one pixel of colour; {-1, -1}
// when none does.
std::pair<int, int> InkColumns(const QImage& image, const QColor& colour) {
  int first = -1;
  int last = -1;
  for (int x = 0; x < image.width(); ++x) {
    for (int y = 0; y < image.height(); ++y) {
      if (image.pixelColor(x, y) != colour) continue;
      if (first < 0) first = x;
      last = x;
      // Once a column has one pixel of the colour, the rest of that column is skipped; first is
      // set only once, and last moves on to each later column that has the colour.
      break;
    }
  }
  return {first, last};
}

}  // namespace

class TextProgressWidgetTest : public QObject {
  Q_OBJECT
 private slots:
  void barCoversItsShareOfTheInnerWidth() {
    Bar bar(QSize(300, 16));
    bar.Send(TPC_SETSHOWPERCENT, 0, 0);
    // The range runs from wParam 0 to lParam 285, and PBM_SETPOS takes the position in wParam; the
    // fill starts at the left inner edge, kBorder.
    bar.Send(PBM_SETRANGE32, 0, 285);
    bar.Send(PBM_SETPOS, 143, 0);
    const QImage image = bar.Paint();
    const int middle = image.height() / 2;
    // trunc(300 * 143 / 285) = trunc(150.52...) = 150
    for (int x = kBorder; x < kBorder + 150; ++x)
      QCOMPARE(image.pixelColor(x, middle), Rgb(kBlue));
    for (int x = kBorder + 150; x < kBorder + 300; ++x)
      QCOMPARE(image.pixelColor(x, middle), Rgb(kWhite));
  }

  void borderIsSunkenAndFlat() {
    Bar bar(QSize(100, 16));
    const QImage image = bar.Paint();
    const QPalette palette = bar.widget.palette();
    const int middle = image.height() / 2;
    const QRgb shadow = palette.color(QPalette::Dark).rgb();
    const QRgb face = palette.color(QPalette::Button).rgb();
    // Each side has a Dark outer line with a Button line inside it; the top is checked only at its
    // outer line, and the bottom only at its inner line.
    QCOMPARE(image.pixel(0, middle), shadow);
    QCOMPARE(image.pixel(1, middle), face);
    QCOMPARE(image.pixel(image.width() - 1, middle), shadow);
    QCOMPARE(image.pixel(image.width() - 2, middle), face);
    QCOMPARE(image.pixel(50, 0), shadow);
    QCOMPARE(image.pixel(50, image.height() - 2), face);
  }

  void textChangesColourWhereTheBarEdgeCrossesIt() {
    Bar bar(QSize(300, 24));
    bar.Send(TPC_SETSHOWPERCENT, 0, 0);
    bar.widget.SetWindowText(QStringLiteral("MMMMMMMMMMMM"));
    bar.Send(PBM_SETPOS, 50, 0);
    const QImage image = bar.Paint();
    // No range is set, so this expects a default range of 0 to 100: position 50 puts the bar's
    // edge at 150 of the 300 inner columns.
    const int edge = kBorder + 150;
    // Text over the bar must use only the bar-text colour (yellow), and text past the edge only
    // the text colour (red).
    QVERIFY(CountInColumns(image, kBorder, edge, Rgb(kYellow)) > 0);
    QCOMPARE(CountInColumns(image, kBorder, edge, Rgb(kRed)), 0);
    QVERIFY(CountInColumns(image, edge, kBorder + 300, Rgb(kRed)) > 0);
    QCOMPARE(CountInColumns(image, edge, kBorder + 300, Rgb(kYellow)), 0);
  }

  void positionZeroDrawsTextInTextColourOnly() {
    Bar bar(QSize(300, 24));
    bar.widget.SetWindowText(QStringLiteral("Updating: "));
    bar.Send(PBM_SETPOS, 0, 0);
    const QImage image = bar.Paint();
    // At position 0 there is no bar, so there is neither blue fill nor yellow bar text.
    QCOMPARE(CountInColumns(image, 0, image.width(), Rgb(kBlue)), 0);
    QCOMPARE(CountInColumns(image, 0, image.width(), Rgb(kYellow)), 0);
    QVERIFY(CountInColumns(image, 0, image.width(), Rgb(kRed)) > 0);
  }

  void emptyOrReversedRangePaintsNothing_data() {
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    // An empty range (low equals high) and a reversed one (low above high).
    QTest::newRow("empty") << 40 << 40;
    QTest::newRow("reversed") << 100 << 0;
  }
  void emptyOrReversedRangePaintsNothing() {
    QFETCH(int, low);
    QFETCH(int, high);
    Bar bar(QSize(100, 16));
    bar.widget.SetWindowText(QStringLiteral("Finish"));
    bar.Send(PBM_SETRANGE32, static_cast<uintptr_t>(low), high);
    const QImage image = bar.Paint();
    // Every pixel keeps kUntouched, so not even the border or the text is drawn.
    QCOMPARE(CountInColumns(image, 0, image.width(), kUntouched),
             image.width() * image.height());
  }

  // A paint that draws nothing leaves the last picture in place: the
  // background is never erased first.
  void backgroundIsNotErased() {
    Bar bar(QSize(100, 16));
    bar.Send(PBM_SETPOS, 30, 0);
    // With this attribute Qt does not clear the widget before the paint event, which is what lets
    // the earlier picture survive.
    QVERIFY(bar.widget.testAttribute(Qt::WA_OpaquePaintEvent));
    QImage image = bar.Paint();
    const QImage before = image;
    // The range 7 to 7 is empty, so the second paint draws nothing over the first picture.
    bar.Send(PBM_SETRANGE32, 7, 7);
    bar.PaintOver(image);
    QCOMPARE(image, before);
  }

  void verticalBarFillsUpwards() {
    Bar bar(QSize(16, 100), PBS_VERTICAL);
    bar.Send(TPC_SETSHOWPERCENT, 0, 0);
    bar.Send(PBM_SETPOS, 30, 0);
    const QImage image = bar.Paint();
    const int column = image.width() / 2;
    // Position 30 of 100 over an inner height of 100 fills the bottom 30 rows, so the top 70 rows
    // stay background.
    for (int y = kBorder; y < kBorder + 70; ++y)
      QCOMPARE(image.pixelColor(column, y), Rgb(kWhite));
    for (int y = kBorder + 70; y < kBorder + 100; ++y)
      QCOMPARE(image.pixelColor(column, y), Rgb(kBlue));
  }

  void textSitsWhereTheAlignmentSays_data() {
    QTest::addColumn<int>("align");
    QTest::addColumn<int>("firstInkAtMost");
    QTest::addColumn<int>("lastInkAtLeast");
    // Inner width 300: left starts at 2 from the inner edge, right ends 3
    // before it, centred sits around the middle.
    QTest::newRow("left") << 0 << kBorder + 4 << 0;
    // The centred text must cover column 150; the 1000 and 0 in the other rows are limits that
    // never fail, leaving only one bound checked per side.
    QTest::newRow("centre") << 1 << 150 << 150;
    QTest::newRow("right") << 2 << 1000 << kBorder + 300 - 7;
  }
  void textSitsWhereTheAlignmentSays() {
    QFETCH(int, align);
    QFETCH(int, firstInkAtMost);
    QFETCH(int, lastInkAtLeast);
    Bar bar(QSize(300, 24));
    bar.widget.SetWindowText(QStringLiteral("HH"));
    bar.Send(TPC_SETSHOWPERCENT, 0, 0);
    bar.Send(TPC_SETTEXTALIGN, static_cast<uintptr_t>(align), 0);
    const auto [first, last] = InkColumns(bar.Paint(), Rgb(kRed));
    QVERIFY(first >= kBorder);
    QVERIFY(last < kBorder + 300);
    QVERIFY2(first <= firstInkAtMost, qPrintable(QString::number(first)));
    QVERIFY2(last >= lastInkAtLeast, qPrintable(QString::number(last)));
    // "HH" is narrower than 40 pixels, so a wider span would mean red ink somewhere other than the
    // text.
    QVERIFY(last - first < 40);
  }

  void eachPositionOrStageChangeRepaintsAtOnce() {
    Bar bar(QSize(100, 16));
    bar.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar.widget));
    // PaintCounter is declared later in this class, which a member function body may still use.
    PaintCounter counter;
    bar.widget.installEventFilter(&counter);
    bar.Send(PBM_SETPOS, 10, 0);
    // Each count is checked without running the event loop, so every change must repaint at once
    // rather than schedule an update.
    QCOMPARE(counter.paints, 1);
    bar.Send(PBM_STEPIT, 0, 0);
    QCOMPARE(counter.paints, 2);
    bar.widget.SetWindowText(QStringLiteral("Updating...(2/4)"));
    QCOMPARE(counter.paints, 3);
  }

  void marqueeRunsOnItsTimerUntilSwitchedOff() {
    Bar bar(QSize(100, 16));
    bar.Send(PBM_SETMARQUEE, 1, 5);
    QVERIFY(bar.widget.control().Marquee());
    // The marquee is expected to move the position forward on a timer until it reaches 5 or more.
    QTRY_VERIFY(bar.Send(PBM_GETPOS, 0, 0) >= 5);
    bar.Send(PBM_SETMARQUEE, 0, 0);
    const intptr_t stopped = bar.Send(PBM_GETPOS, 0, 0);
    // The 50 ms wait gives a timer that is still running the chance to fire and move the position.
    QTest::qWait(50);
    QCOMPARE(bar.Send(PBM_GETPOS, 0, 0), stopped);
  }

 private:
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++paints;
      // The filter returns false, so the paint event still reaches the widget after being counted.
      return false;
    }
  };
};

QTEST_MAIN(TextProgressWidgetTest)
#include "text_progress_widget_test.moc"
