// @file The composed screen: surfaces in Z order, children clipped to their parents, borders, hidden
// and minimised windows, BringWindowToTop, geometry.
#include "recorder.h"

#include <gtest/gtest.h>

namespace {

// TRect corners are relative to the parent's client area: nested, at (20, 0) in low, starts at
// (30, 10) on the screen and is cut at x = 60. High and low overlap from (40, 40) to (60, 60). The
// display and log are declared first because members are destroyed in reverse order and the
// windows use both.
struct Stack {
  TVirtualDisplay display;
  TLog log;
  TRecorder frame{nullptr, log, {0, 0, 100, 100}};
  TRecorder low{&frame, log, {10, 10, 60, 60}};
  TRecorder high{&frame, log, {40, 40, 90, 90}};
  TRecorder nested{&low, log, {20, 0, 70, 30}}; // reaches beyond its parent's right edge
  Stack() {
    frame.fill = 1;
    low.fill = 2;
    high.fill = 3;
    nested.fill = 4;
    // Creating the frame creates its children too, so the fills are set before Pump paints them.
    frame.Create();
    display.Pump();
  }
};

TEST(Composition, LaterSiblingsLieOnTopAndChildrenAreClippedToTheirParents) {
  Stack s;
  struct Probe {
    TPoint at;
    BYTE expected;
  };
  // (55, 35) lies above high's top edge at 40, so nested shows there. At (62, 15) nested would
  // reach on to x = 80 if low did not end at 60.
  const Probe probes[] = {
      {{5, 5}, 1},   {{15, 15}, 2}, {{45, 45}, 3}, // high covers low
      {{25, 15}, 2}, {{35, 15}, 4}, {{55, 35}, 4}, // nested inside low
      {{62, 15}, 1},                               // nested beyond low is cut off
      {{65, 65}, 3}, {{95, 95}, 1}, {{200, 200}, BYTE(NearestHardwareIndex(GetSysColor(COLOR_BACKGROUND)))},
  };
  for (const Probe& p : probes)
    EXPECT_EQ(s.display.ScreenPixel(p.at.x, p.at.y), p.expected)
        << p.at.x << "," << p.at.y << " " << SaveScreenForReport(s.display, "zorder");
}

TEST(Composition, BringWindowToTopChangesTheOrderWithoutRepainting) {
  Stack s;
  s.low.paints.clear();
  // Only the composition changes: the overlap with high turns from 3 to 2 with no paint recorded
  // for low. (65, 65) is outside low and stays 3.
  s.low.BringWindowToTop();
  s.display.Pump();
  EXPECT_EQ(s.display.ScreenPixel(45, 45), 2); // low now above high
  EXPECT_EQ(s.display.ScreenPixel(55, 55), 2);
  EXPECT_EQ(s.display.ScreenPixel(65, 65), 3);
  EXPECT_TRUE(s.low.paints.empty());
}

TEST(Composition, HidingAChildShowsAndRepaintsWhatLiesBelow) {
  Stack s;
  s.low.paints.clear();
  s.frame.paints.clear();
  // This uncovers two windows: (45, 45) belongs to low and (85, 85) to the frame.
  s.high.ShowWindow(SW_HIDE);
  s.display.Pump();
  EXPECT_EQ(s.display.ScreenPixel(45, 45), 2);
  EXPECT_EQ(s.display.ScreenPixel(85, 85), 1);
  EXPECT_FALSE(s.frame.paints.empty());
  EXPECT_FALSE(s.low.paints.empty());
  EXPECT_FALSE(s.high.IsWindowVisible());
  s.high.ShowWindow(SW_SHOW);
  s.display.Pump();
  EXPECT_EQ(s.display.ScreenPixel(45, 45), 3);
}

TEST(Composition, BorderAndGeometry) {
  TVirtualDisplay display;
  TLog log;
  TRecorder popup(nullptr, log, {50, 40, 150, 100}, WS_POPUP | WS_VISIBLE | WS_BORDER);
  TRecorder child(&popup, log, {10, 5, 30, 25});
  popup.fill = 5;
  ASSERT_TRUE(popup.Create());
  display.Pump();
  // The border takes one pixel on each side, so 100 x 60 outside leaves 98 x 58 inside, and the
  // child starts at x = 50 + 1 + 10 = 61, y = 40 + 1 + 5 = 46.
  EXPECT_EQ(popup.GetClientRect(), (TRect{0, 0, 98, 58}));
  EXPECT_EQ(popup.GetWindowRect(), (TRect{50, 40, 150, 100}));
  EXPECT_EQ(child.GetWindowRect(), (TRect{61, 46, 81, 66}));
  EXPECT_EQ(child.ClientToScreen({0, 0}), (TPoint{61, 46}));
  EXPECT_EQ(child.ScreenToClient({61, 46}), (TPoint{0, 0}));
  EXPECT_EQ(display.ScreenColor(50, 40), RGB(0, 0, 0));
  EXPECT_EQ(display.ScreenColor(149, 99), RGB(0, 0, 0));
  EXPECT_EQ(display.ScreenPixel(51, 41), 5);
}

TEST(Composition, MovingAChildWithRepaintRepaintsTheUncoveredPlace) {
  Stack s;
  s.frame.paints.clear();
  // MoveWindow takes a width and height, not a right and bottom edge. The frame's first paint must
  // be exactly the place high has left.
  s.high.MoveWindow(0, 0, 20, 20, true);
  s.display.Pump();
  EXPECT_EQ(s.display.ScreenPixel(5, 5), 3);
  EXPECT_EQ(s.display.ScreenPixel(85, 85), 1);
  ASSERT_FALSE(s.frame.paints.empty());
  EXPECT_EQ(s.frame.paints.front(), (TRect{40, 40, 90, 90}));
  // Without repaint nothing is asked to paint.
  s.frame.paints.clear();
  s.high.MoveWindow(50, 50, 20, 20, false);
  s.display.Pump();
  EXPECT_TRUE(s.frame.paints.empty());
}

TEST(Composition, AMinimisedWindowIsNotShownAndRestoringRepaintsIt) {
  Stack s;
  SendMessage(s.frame.GetHandle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(s.frame.IsIconic());
  // Read without a Pump: minimising takes the frame off the screen at once.
  EXPECT_EQ(s.display.ScreenPixel(5, 5), NearestHardwareIndex(GetSysColor(COLOR_BACKGROUND)));
  s.low.paints.clear();
  s.frame.ShowWindow(SW_RESTORE);
  s.display.Pump();
  EXPECT_FALSE(s.frame.IsIconic());
  EXPECT_FALSE(s.low.paints.empty());
  EXPECT_EQ(s.display.ScreenPixel(5, 5), 1);
}

TEST(Composition, AFrameCreatedMinimisedIsRestoredByShowNormal) {
  TVirtualDisplay display;
  TLog log;
  TRecorder frame(nullptr, log, {0, 0, 50, 50}, WS_POPUP | WS_MINIMIZE);
  ASSERT_TRUE(frame.Create());
  EXPECT_TRUE(frame.IsIconic());
  EXPECT_FALSE(frame.IsWindowVisible());
  // The style lacks WS_VISIBLE, so this one call must both restore and show.
  frame.ShowWindow(SW_SHOWNORMAL);
  EXPECT_FALSE(frame.IsIconic());
  EXPECT_TRUE(frame.IsWindowVisible());
}

} // namespace

namespace {

TEST(Composition, HugeOrNegativeSizesAreBounded) {
  TVirtualDisplay display;
  TLog log;
  TRecorder frame(nullptr, log, {0, 0, 100, 100});
  TRecorder huge(&frame, log, {0, 0, 100000, 90000});
  TRecorder negative(&frame, log, {50, 50, 40, 40});
  ASSERT_TRUE(frame.Create());
  EXPECT_EQ(huge.GetClientRect(), (TRect{0, 0, 4096, 4096}));
  // The width is 40 - 50 = -10 and becomes 0. MoveWindow below keeps the same limits, each
  // direction by itself.
  EXPECT_EQ(negative.GetClientRect(), (TRect{0, 0, 0, 0}));
  huge.MoveWindow(0, 0, -5, 1 << 30);
  EXPECT_EQ(huge.GetClientRect(), (TRect{0, 0, 0, 4096}));
  display.Pump();
}

} // namespace
