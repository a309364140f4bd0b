// @file Scroll bars: the non-client bar of WS_VSCROLL windows and the TScrollBar control, their request
// codes, repeat, thumb dragging, ranges, positions and look.
#include "recorder.h"

#include <gtest/gtest.h>

namespace {

// A 100 x 100 window at (0, 0): the bar takes x 83-99; arrows y 0-16 and 83-99; the track y 17-82 with
// a 17-pixel thumb that travels 49 pixels.
struct Bar {
  TVirtualDisplay display;
  TLog log;
  TRecorder w{nullptr, log, {0, 0, 100, 100}, WS_POPUP | WS_VISIBLE | WS_VSCROLL};
  std::vector<std::pair<WPARAM, int>> requests;
  Bar() {
    w.handler = [this](UINT msg, WPARAM wParam, LPARAM lParam, bool&) -> LRESULT {
      if (msg == WM_VSCROLL) requests.push_back({wParam, int(std::int16_t(LOWORD(lParam)))});
      return 0;
    };
    w.Create();
    w.SetScrollRange(SB_VERT, 0, 10);
    display.Pump();
  }
};

using Requests = std::vector<std::pair<WPARAM, int>>;

TEST(ScrollBars, TheBarTakesItsWidthFromTheClientAndARangeOfZeroToZeroHidesIt) {
  Bar b;
  EXPECT_EQ(b.w.GetClientRect(), (TRect{0, 0, 83, 100}));
  b.log.clear();
  b.w.SetScrollRange(SB_VERT, 0, 0);
  EXPECT_EQ(b.w.GetClientRect(), (TRect{0, 0, 100, 100}));
  EXPECT_EQ(Messages(b.log, b.w.GetHandle()).front(), WM_SIZE);
  EXPECT_EQ(b.log.front().lParam, MAKELPARAM(100, 100));
  b.display.Click({90, 5}); // no bar any more: a click in the client area
  EXPECT_TRUE(b.requests.empty());
  b.w.SetScrollRange(SB_VERT, 0, 3);
  EXPECT_EQ(b.w.GetClientRect(), (TRect{0, 0, 83, 100}));
}

TEST(ScrollBars, ClicksOnArrowsAndTrackSendTheirCodesThenEndScroll) {
  struct Case {
    int pos;
    TPoint at;
    WPARAM code;
  };
  const Case cases[] = {
      {5, {90, 5}, SB_LINEUP},
      {5, {90, 95}, SB_LINEDOWN},
      {0, {90, 60}, SB_PAGEDOWN}, // below the thumb at 17-33
      {10, {90, 30}, SB_PAGEUP},  // above the thumb at 66-82
  };
  for (const Case& c : cases) {
    Bar b;
    b.w.SetScrollPos(SB_VERT, c.pos);
    b.display.Click(c.at);
    EXPECT_EQ(b.requests, (Requests{{c.code, 0}, {SB_ENDSCROLL, 0}})) << c.at.y;
  }
}

TEST(ScrollBars, AHeldArrowRepeatsWhileThePointerStaysOnIt) {
  Bar b;
  b.display.MouseDown({90, 95});
  b.display.Advance(399);
  EXPECT_EQ(b.requests.size(), 1u);
  b.display.Advance(1);
  b.display.Advance(100);
  EXPECT_EQ(b.requests.size(), 3u);
  b.display.MouseMove({50, 50}); // off the arrow: no repeats
  b.display.Advance(300);
  EXPECT_EQ(b.requests.size(), 3u);
  b.display.MouseMove({90, 95});
  b.display.Advance(100);
  EXPECT_EQ(b.requests.size(), 4u);
  b.display.MouseUp({90, 95});
  b.display.Advance(500);
  EXPECT_EQ(b.requests,
            (Requests{{SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}));
}

TEST(ScrollBars, DraggingTheThumbTracksAndEndsWithThePosition) {
  Bar b;
  b.display.MouseDown({90, 20}); // on the thumb (17-33), 3 pixels into it
  b.display.MouseMove({90, 44}); // 24 of 49 pixels: position 5
  b.display.MouseMove({91, 44}); // the same position: nothing new
  b.display.MouseMove({90, 300});
  b.display.MouseUp({90, 300});
  EXPECT_EQ(b.requests, (Requests{{SB_THUMBTRACK, 5}, {SB_THUMBTRACK, 10}, {SB_THUMBPOSITION, 10}, {SB_ENDSCROLL, 0}}));
  EXPECT_EQ(b.w.GetScrollPos(SB_VERT), 0); // the window sets the position itself
}

TEST(ScrollBars, TheRightButtonNeitherEndsNorRestartsTracking) {
  Bar b;
  b.display.MouseDown({90, 20}); // on the thumb
  b.display.Click({90, 95}, TMouseButton::Right);
  b.display.MouseMove({90, 44});
  b.display.MouseUp({90, 44});
  EXPECT_EQ(b.requests, (Requests{{SB_THUMBTRACK, 5}, {SB_THUMBPOSITION, 5}, {SB_ENDSCROLL, 0}}));
}

TEST(ScrollBars, PositionsClampIntoTheRange) {
  Bar b;
  struct Case {
    int set, expected;
  };
  for (const Case& c : {Case{15, 10}, Case{-3, 0}, Case{7, 7}}) {
    b.w.SetScrollPos(SB_VERT, c.set);
    EXPECT_EQ(b.w.GetScrollPos(SB_VERT), c.expected) << c.set;
  }
  EXPECT_EQ(SetScrollPos(b.w.GetHandle(), SB_VERT, 2, true), 7); // answers the previous position
  b.w.SetScrollPos(SB_VERT, 9);
  b.w.SetScrollRange(SB_VERT, 0, 4);
  EXPECT_EQ(b.w.GetScrollPos(SB_VERT), 4);
  int low = -1, high = -1;
  b.w.GetScrollRange(SB_VERT, low, high);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 4);
  EXPECT_EQ(GetScrollPos(b.w.GetHandle(), SB_CTL), 0); // not a control
}

TEST(ScrollBars, TheClassicLookFromTheNearestGreys) {
  Bar b;
  b.w.SetScrollPos(SB_VERT, 10); // thumb at 66-82
  b.display.Pump();
  const COLORREF black = RGB(0, 0, 0), grey = RGB(192, 192, 192), white = RGB(255, 255, 255);
  struct Probe {
    TPoint at;
    COLORREF colour;
  };
  const Probe probes[] = {
      {{83, 50}, black}, {{99, 50}, black}, {{90, 50}, grey}, // frame and track
      {{90, 16}, black}, {{90, 83}, black},                   // arrow buttons' frames
      {{84, 1}, white},  {{91, 8}, black},                    // highlight, arrow glyph
      {{90, 66}, black}, {{84, 67}, white}, {{90, 74}, grey}, // thumb
  };
  for (const Probe& p : probes)
    EXPECT_EQ(b.display.ScreenColor(p.at.x, p.at.y), p.colour)
        << p.at.x << "," << p.at.y << " " << SaveScreenForReport(b.display, "scrollbar");
}

TEST(ScrollBars, AScrollBarControlTellsItsParentWithItsHandle) {
  TVirtualDisplay display;
  TLog log;
  TRecorder parent(nullptr, log, {0, 0, 100, 100});
  TScrollBar bar(&parent, 0, 83, 0, 17, 100);
  std::vector<std::pair<WPARAM, LPARAM>> requests;
  parent.handler = [&](UINT msg, WPARAM wParam, LPARAM lParam, bool&) -> LRESULT {
    if (msg == WM_VSCROLL) requests.push_back({wParam, lParam});
    return 0;
  };
  ASSERT_TRUE(parent.Create());
  bar.SetRange(0, 50);
  bar.SetPosition(80);
  EXPECT_EQ(bar.GetPosition(), 50);
  EXPECT_EQ(GetScrollPos(bar.GetHandle(), SB_CTL), 50);
  display.Click({90, 5});
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].first, SB_LINEUP);
  EXPECT_EQ(ScrollBarOfLParam(requests[0].second), bar.GetHandle());
  EXPECT_EQ(requests[1].first, SB_ENDSCROLL);
  EXPECT_EQ(bar.GetPosition(), 50); // the parent moves it
  bar.SetRange(0, 0);
  EXPECT_TRUE(bar.IsWindowVisible()); // a control stays, without a thumb
}

} // namespace
