/*
 * Drives CTextProgressCtrl only through HandleMessage and checks its replies, stored position,
 * drawn text, resolved colours and paint layout. FakeHost stands in for the window: it counts
 * redraws, keeps running timers by id and answers system colours from a map that tests may change.
 * Several tests send a sequence of messages to one control, so each step's expected value depends
 * on the state left by the steps before it.
 */
#include "app/progress_control.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace ordwell {
namespace {

class FakeHost : public ProgressControlHost {
 public:
  void Redraw() override { ++redraws; }
  void StartTimer(int id, uint32_t ms) override { timers[id] = ms; }
  void StopTimer(int id) override { timers.erase(id); }
  // at() throws for any colour index not in the map, so asking for an unlisted colour fails the
  // test.
  Colour SystemColour(int index) override { return systemColours.at(index); }

  int redraws = 0;
  std::map<int, uint32_t> timers;
  std::map<int, Colour> systemColours{{COLOR_WINDOW, 0xFFFFFF},
                                      {COLOR_WINDOWTEXT, 0x000000},
                                      {COLOR_HIGHLIGHT, 0xD77800},
                                      {COLOR_BTNFACE, 0xF0F0F0}};
};

struct Fixture : ::testing::Test {
  intptr_t Send(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0) {
    return ctrl.HandleMessage(message, wParam, lParam);
  }
  // The 32-bit range message takes the low end in wParam and the high end in lParam.
  void SetRange32(int32_t low, int32_t high) {
    Send(PBM_SETRANGE32, static_cast<uintptr_t>(low), high);
  }
  void MarqueeOn(int size) {
    Send(TPC_SETMARQUEESIZE, static_cast<uintptr_t>(size));
    Send(PBM_SETMARQUEE, 1, 30);
  }

  FakeHost host;
  CTextProgressCtrl ctrl{host};
};

using ProgressControl = Fixture;

// --- message table: results ---

struct ResultCase {
  const char* name;
  uint32_t message;
  uintptr_t wParam;
  intptr_t lParam;
  intptr_t result;
};

TEST_F(ProgressControl, MessageResultsFromAFreshControl) {
  // A fresh control starts with range 0..100, position 0, step 10, percent shown and alignment 1.
  // After range 3..285 and position 50, delta 7 gives 57. Set step returns the old 10, and step it
  // returns 57 before moving on by 4. The packed range holds the high end in the upper 16 bits.
  const ResultCase cases[] = {
      {"erase does nothing and says so", WM_ERASEBKGND, 0, 0, 1},
      {"set range returns the old range packed", PBM_SETRANGE, 0,
       (285 << 16) | 3, 100 << 16},
      {"set pos returns the old position", PBM_SETPOS, 50, 0, 0},
      {"delta pos returns the old position", PBM_DELTAPOS, 7, 0, 50},
      {"get pos", PBM_GETPOS, 0, 0, 57},
      {"set step returns the old step", PBM_SETSTEP, 4, 0, 10},
      {"step it returns the old position", PBM_STEPIT, 0, 0, 57},
      {"get range minimum", PBM_GETRANGE, 1, 0, 3},
      {"get range maximum", PBM_GETRANGE, 0, 0, 285},
      {"set bar colour returns the stored default", PBM_SETBARCOLOR, 0,
       0x0000FF, static_cast<intptr_t>(kClrDefault)},
      {"set background colour returns the stored default", PBM_SETBKCOLOR,
       0, 0x00FF00, static_cast<intptr_t>(kClrDefault)},
      {"set text colour returns the stored default", TPC_SETTEXTCOLOR, 0,
       0x111111, static_cast<intptr_t>(kClrDefault)},
      {"set bar text colour returns the stored default", TPC_SETBARTEXTCOLOR,
       0, 0x222222, static_cast<intptr_t>(kClrDefault)},
      {"get bar colour", TPC_GETBARCOLOR, 0, 0, 0x0000FF},
      {"get background colour", TPC_GETBKCOLOR, 0, 0, 0x00FF00},
      {"get text colour", TPC_GETTEXTCOLOR, 0, 0, 0x111111},
      {"get bar text colour", TPC_GETBARTEXTCOLOR, 0, 0, 0x222222},
      {"show percent returns the old flag", TPC_SETSHOWPERCENT, 0, 0, 1},
      {"show percent again", TPC_SETSHOWPERCENT, 1, 0, 0},
      {"text align returns the old alignment", TPC_SETTEXTALIGN, 2, 0, 1},
      {"marquee size returns the new size", TPC_SETMARQUEESIZE, 10, 0, 10},
      {"marquee returns its wParam", PBM_SETMARQUEE, 1, 30, 1},
      {"marquee off returns its wParam", PBM_SETMARQUEE, 0, 0, 0},
      {"an unknown message is left alone", 0x7777, 1, 2, 0},
  };
  // Rows run in order on one control: each result depends on the rows before.
  for (const auto& c : cases)
    EXPECT_EQ(Send(c.message, c.wParam, c.lParam), c.result) << c.name;
}

TEST_F(ProgressControl, RangeMessagesCutTheOldRangeTo16BitsAndFillThePair) {
  // The old range -5..0x12345 is packed from the low 16 bits of each end: 0xFFFB for -5 and 0x2345
  // for the high end, giving 0x2345FFFB.
  SetRange32(-5, 0x12345);
  EXPECT_EQ(Send(PBM_SETRANGE, 0, (200 << 16) | 0),
            static_cast<intptr_t>(0x2345FFFB));
  PbRange pair;
  // With a pointer in lParam both ends are written to the pair, and wParam 1 still picks the
  // minimum as the result.
  EXPECT_EQ(Send(PBM_GETRANGE, 1, reinterpret_cast<intptr_t>(&pair)), 0);
  EXPECT_EQ(pair.iLow, 0);
  EXPECT_EQ(pair.iHigh, 200);
}

TEST_F(ProgressControl, RangeChangesNeitherRedrawNorMoveThePosition) {
  Send(PBM_SETPOS, 80);
  const int redraws = host.redraws;
  // Neither range message redraws or clamps. The position stays at 80, above the new maximum of
  // 10, until the next set pos clamps it and redraws once.
  SetRange32(0, 50);
  Send(PBM_SETRANGE, 0, 10 << 16);
  EXPECT_EQ(host.redraws, redraws);
  EXPECT_EQ(ctrl.Position(), 80);
  Send(PBM_SETPOS, 80);
  EXPECT_EQ(ctrl.Position(), 10);
  EXPECT_EQ(host.redraws, redraws + 1);
}

// --- clamp and step ---

struct ClampCase {
  const char* name;
  bool marquee;
  int marqueeSize;
  int32_t rangeMin, rangeMax;
  int32_t requested;
  int32_t stored;
};

TEST_F(ProgressControl, PositionClamp) {
  // Outside marquee the position is clamped to the range. In marquee the upper limit is the
  // maximum plus a block that scales with the range: size 10 adds 10 to 0..100 but 28 to 0..285,
  // so a request of 400 is stored as 313.
  const ClampCase cases[] = {
      {"normal: above the maximum", false, 10, 0, 100, 150, 100},
      {"normal: below the minimum", false, 10, 20, 100, 5, 20},
      {"normal: inside", false, 10, 0, 100, 42, 42},
      {"marquee: runs past the end by the block", true, 10, 0, 100, 150, 110},
      {"marquee: default block of 20", true, 20, 0, 100, 150, 120},
      {"marquee: rounded limit", true, 10, 0, 285, 400, 313},
      {"marquee: below the minimum", true, 10, 20, 100, -3, 20},
  };
  // A fresh host and control for each case keep marquee state from carrying into the next case.
  for (const auto& c : cases) {
    FakeHost host;
    CTextProgressCtrl ctrl(host);
    ctrl.HandleMessage(PBM_SETRANGE32, static_cast<uintptr_t>(c.rangeMin),
                       c.rangeMax);
    ctrl.HandleMessage(TPC_SETMARQUEESIZE,
                       static_cast<uintptr_t>(c.marqueeSize), 0);
    if (c.marquee) ctrl.HandleMessage(PBM_SETMARQUEE, 1, 30);
    ctrl.HandleMessage(PBM_SETPOS, static_cast<uintptr_t>(c.requested), 0);
    EXPECT_EQ(ctrl.Position(), c.stored) << c.name;
  }
}

struct StepCase {
  const char* name;
  int32_t position, step;
  int32_t after;
};

TEST_F(ProgressControl, StepWrapsAroundTheRange) {
  // With range 0..100, a step that leaves the range is wrapped by the range's width. So 95 + 10 =
  // 105 becomes 5, and 5 - 10 = -5 becomes 95, while landing exactly on 100 is kept.
  const StepCase cases[] = {
      {"past the maximum wraps to the start", 95, 10, 5},
      {"below the minimum wraps to the end", 5, -10, 95},
      {"exactly the maximum stays", 90, 10, 100},
      {"inside", 40, 10, 50},
  };
  for (const auto& c : cases) {
    Send(PBM_SETPOS, static_cast<uintptr_t>(c.position));
    Send(PBM_SETSTEP, static_cast<uintptr_t>(c.step));
    Send(PBM_STEPIT);
    EXPECT_EQ(ctrl.Position(), c.after) << c.name;
  }
}

// The delta of INT32_MAX saturates at the maximum. The step then wraps without overflow: 2 *
// INT32_MAX minus the range width 2^32 - 1 leaves -1, which is INT32_MIN + INT32_MAX. That lies
// just below the middle, so the drawn percent of 49.99... rounds to 50%.
TEST_F(ProgressControl, ExtremeArgumentsSaturateInsteadOfOverflowing) {
  SetRange32(INT32_MIN, INT32_MAX);
  Send(PBM_SETPOS, static_cast<uintptr_t>(INT32_MAX));
  Send(PBM_DELTAPOS, static_cast<uintptr_t>(INT32_MAX));
  EXPECT_EQ(ctrl.Position(), INT32_MAX);
  Send(PBM_SETSTEP, static_cast<uintptr_t>(INT32_MAX));
  Send(PBM_STEPIT);
  EXPECT_EQ(ctrl.Position(), INT32_MIN + INT32_MAX);
  EXPECT_EQ(ctrl.DrawnText(""), "50%");
}

// --- marquee ---

TEST_F(ProgressControl, MarqueeSweepsToTheBlockPastTheEndAndBack) {
  Send(TPC_SETMARQUEESIZE, 10);
  EXPECT_TRUE(ctrl.ShowPercent());
  // Turning marquee on hides the percent and starts the marquee timer at the lParam interval of 30
  // ms.
  Send(PBM_SETMARQUEE, 1, 30);
  EXPECT_TRUE(ctrl.Marquee());
  EXPECT_FALSE(ctrl.ShowPercent());
  EXPECT_EQ(host.timers.at(kMarqueeTimerId), 30u);

  std::vector<int32_t> seen;
  // With block 10 on 0..100 the position moves by one per tick. It climbs to 110 at tick 109, then
  // falls as 219 minus the tick, reaching 0 at tick 219 and turning upwards again.
  for (int tick = 0; tick < 221; ++tick) {
    Send(WM_TIMER, kMarqueeTimerId);
    seen.push_back(ctrl.Position());
  }
  EXPECT_EQ(seen[0], 1);
  EXPECT_EQ(seen[109], 110);
  EXPECT_EQ(seen[110], 109);
  EXPECT_EQ(seen[218], 1);
  EXPECT_EQ(seen[219], 0);
  EXPECT_EQ(seen[220], 1);  // turned again at the start

  Send(WM_TIMER, 7);  // another timer of the window
  EXPECT_EQ(ctrl.Position(), 1);

  Send(PBM_SETMARQUEE, 0, 0);
  EXPECT_FALSE(ctrl.Marquee());
  EXPECT_FALSE(ctrl.ShowPercent());  // leaving marquee does not bring it back
  EXPECT_TRUE(host.timers.empty());
}

// --- text ---

TEST_F(ProgressControl, DrawnText) {
  // 143 of 285 is about 50.2% and is drawn as 50%. The prefix goes before the number, and with
  // percent off only the prefix is left.
  SetRange32(0, 285);
  Send(PBM_SETPOS, 143);
  EXPECT_EQ(ctrl.DrawnText(""), "50%");
  SetRange32(0, 100);
  Send(PBM_SETPOS, 42);
  EXPECT_EQ(ctrl.DrawnText("Updating: "), "Updating: 42%");
  Send(TPC_SETSHOWPERCENT, 0);
  EXPECT_EQ(ctrl.DrawnText("Updating: "), "Updating: ");
  EXPECT_EQ(ctrl.DrawnText(""), "");
}

// --- colours ---

TEST_F(ProgressControl, DefaultColoursResolveToTheCurrentSystemColours) {
  // Default colours are looked up on every request: bar from COLOR_HIGHLIGHT, background from
  // COLOR_BTNFACE, text from COLOR_WINDOWTEXT and bar text from COLOR_WINDOW. A changed system
  // colour therefore shows at once.
  EXPECT_EQ(Send(TPC_GETBARCOLOR), 0xD77800);
  EXPECT_EQ(Send(TPC_GETBKCOLOR), 0xF0F0F0);
  EXPECT_EQ(Send(TPC_GETTEXTCOLOR), 0x000000);
  EXPECT_EQ(Send(TPC_GETBARTEXTCOLOR), 0xFFFFFF);

  host.systemColours[COLOR_HIGHLIGHT] = 0x00AA00;  // the user changed them
  EXPECT_EQ(ctrl.BarColour(), 0x00AA00u);

  Send(PBM_SETBARCOLOR, 0, 0x123456);
  EXPECT_EQ(ctrl.BarColour(), 0x123456u);
  // Setting kClrDefault returns the colour it replaces and makes the bar follow the system colour
  // again.
  EXPECT_EQ(Send(PBM_SETBARCOLOR, 0, static_cast<intptr_t>(kClrDefault)),
            0x123456);
  EXPECT_EQ(ctrl.BarColour(), 0x00AA00u);
}

// --- painting geometry ---

struct LayoutCase {
  const char* name;
  uint32_t style;
  int marqueeSize;  // 0: normal style
  int32_t rangeMax, position;
  int32_t align;
  Rect client;
  Extent text;
  ProgressLayout expected;
};

TEST_F(ProgressControl, LayoutOfFrontBarRestAndText) {
  const Rect h{2, 2, 102, 22};   // 100 x 20
  // In vertical style the bar grows up from the bottom, and the text is placed with width and
  // height swapped. The expected y is the text's lower edge: centred at (100 - 30) / 2 + 30 = 65,
  // bottom at 100 - 3 = 97, top at 2 + 30 = 32, with x = (20 - 10) / 2 = 5.
  const Rect v{0, 0, 20, 100};   // 20 x 100
  const Extent t{30, 10};
  // Horizontal client 100 x 20 at (2, 2), text 30 x 10. A position of 143 of 285 fills trunc(14300
  // / 285) = 50 px. The text sits at x = 2 + 35 = 37 and y = 2 + 5 = 7 when centred, at x = 4 on
  // the left and at x = 102 - 30 - 3 = 69 on the right, and alignment 5 centres like 1. In
  // marquee, bar is the 10 px block ending at the position, front lies before it and rest after
  // it, and a side left empty is not drawn.
  const LayoutCase cases[] = {
      {"normal: 143 of 285 covers trunc(100 * 143 / 285)", 0, 0, 285, 143, 1,
       h, t, {h, false, {2, 2, 52, 22}, {52, 2, 102, 22}, true, {37, 7}}},
      {"normal: position 0 leaves the bar empty", 0, 0, 100, 0, 1, h, t,
       {h, false, {2, 2, 2, 22}, {2, 2, 102, 22}, true, {37, 7}}},
      {"normal: full", 0, 0, 100, 100, 1, h, t,
       {h, false, {2, 2, 102, 22}, {102, 2, 102, 22}, true, {37, 7}}},
      {"text at the left", 0, 0, 100, 0, 0, h, t,
       {h, false, {2, 2, 2, 22}, {2, 2, 102, 22}, true, {4, 7}}},
      {"text at the right", 0, 0, 100, 0, 2, h, t,
       {h, false, {2, 2, 2, 22}, {2, 2, 102, 22}, true, {69, 7}}},
      {"odd alignment value centres", 0, 0, 100, 0, 5, h, t,
       {h, false, {2, 2, 2, 22}, {2, 2, 102, 22}, true, {37, 7}}},
      {"marquee: block in the middle", 0, 10, 100, 50, 1, h, t,
       {{2, 2, 42, 22}, true, {42, 2, 52, 22}, {52, 2, 102, 22}, true,
        {37, 7}}},
      {"marquee: block entering at the start", 0, 10, 100, 5, 1, h, t,
       {h, false, {2, 2, 7, 22}, {7, 2, 102, 22}, true, {37, 7}}},
      {"marquee: block past the end", 0, 10, 100, 110, 1, h, t,
       {{2, 2, 102, 22}, true, {102, 2, 102, 22}, h, false, {37, 7}}},
      {"vertical normal: bar grows upwards", PBS_VERTICAL, 0, 100, 25, 1, v,
       t, {v, false, {0, 75, 20, 100}, {0, 0, 20, 75}, true, {5, 65}}},
      {"vertical text at the bottom", PBS_VERTICAL, 0, 100, 25, 0, v, t,
       {v, false, {0, 75, 20, 100}, {0, 0, 20, 75}, true, {5, 97}}},
      {"vertical text at the top", PBS_VERTICAL, 0, 100, 25, 2, v, t,
       {v, false, {0, 75, 20, 100}, {0, 0, 20, 75}, true, {5, 32}}},
      {"vertical marquee: front below, rest above", PBS_VERTICAL, 10, 100, 50,
       1, v, t,
       {{0, 60, 20, 100}, true, {0, 50, 20, 60}, {0, 0, 20, 50}, true,
        {5, 65}}},
      {"vertical marquee: block at the bottom", PBS_VERTICAL, 10, 100, 5, 1, v,
       t, {v, false, {0, 95, 20, 100}, {0, 0, 20, 95}, true, {5, 65}}},
      {"vertical marquee: block past the top", PBS_VERTICAL, 10, 100, 110, 1,
       v, t, {{0, 0, 20, 100}, true, {0, 0, 20, 0}, v, false, {5, 65}}},
  };
  for (const auto& c : cases) {
    FakeHost host;
    CTextProgressCtrl ctrl(host, c.style);
    ctrl.HandleMessage(PBM_SETRANGE32, 0, c.rangeMax);
    if (c.marqueeSize != 0) {
      ctrl.HandleMessage(TPC_SETMARQUEESIZE,
                         static_cast<uintptr_t>(c.marqueeSize), 0);
      ctrl.HandleMessage(PBM_SETMARQUEE, 1, 30);
    }
    ctrl.HandleMessage(TPC_SETTEXTALIGN, static_cast<uintptr_t>(c.align), 0);
    ctrl.HandleMessage(PBM_SETPOS, static_cast<uintptr_t>(c.position), 0);
    const ProgressLayout got = ctrl.Layout(c.client, c.text);
    // front and rest are compared only when expected to be drawn, since their rectangles are not
    // fixed otherwise.
    EXPECT_EQ(got.frontDrawn, c.expected.frontDrawn) << c.name;
    if (c.expected.frontDrawn) {
      EXPECT_EQ(got.front, c.expected.front) << c.name;
    }
    EXPECT_EQ(got.bar, c.expected.bar) << c.name;
    EXPECT_EQ(got.restDrawn, c.expected.restDrawn) << c.name;
    if (c.expected.restDrawn) {
      EXPECT_EQ(got.rest, c.expected.rest) << c.name;
    }
    EXPECT_EQ(got.text, c.expected.text) << c.name;
  }
}

// A fresh 0..100 range is paintable, but a range whose ends are equal or reversed is not.
TEST_F(ProgressControl, AnEmptyOrReversedRangeIsNotPainted) {
  EXPECT_TRUE(ctrl.Paintable());
  SetRange32(50, 50);
  EXPECT_FALSE(ctrl.Paintable());
  SetRange32(60, 50);
  EXPECT_FALSE(ctrl.Paintable());
}

}  // namespace
}  // namespace ordwell
