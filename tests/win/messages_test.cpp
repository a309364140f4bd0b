// @file Window life cycle, sending and posting, handles of destroyed windows, and paint scheduling.
#include "messages/messages.h"
#include "recorder.h"

#include <gtest/gtest.h>

namespace {

// Creates TRecorder windows on a virtual display and checks which messages reach them, in what
// order, and which pixels their paints change. A recorder appends each message it is set to record
// to a log shared by the test's windows, then lets the test's handler answer or pass it on to
// TWindow. Posted messages and pending paints run when the test pumps the display, while sent
// messages and UpdateWindow act before they return. The display and the log are declared before
// the windows, because a recorder's destructor calls Destroy, which still logs WM_DESTROY. Tests
// often pump and clear first, so the traffic of creation stays out of the comparison.
std::vector<UINT> Only(const TLog& log, std::initializer_list<UINT> messages) {
  std::vector<UINT> out;
  for (const TRecord& r : log)
    if (std::find(messages.begin(), messages.end(), r.msg) != messages.end()) out.push_back(r.msg);
  return out;
}

TEST(Windows, CreationRunsCreateThenSetupWhichCreatesTheChildrenThenSize) {
  TVirtualDisplay display;
  TLog log;
  TRecorder frame(nullptr, log, {0, 0, 200, 100});
  TRecorder child(&frame, log, {10, 10, 60, 40});
  // Only the frame is created explicitly; the child gets its handle because the frame creates its
  // children during its own creation.
  ASSERT_TRUE(frame.Create());
  ASSERT_TRUE(child.GetHandle());
  std::vector<TRecord> lifecycle;
  for (const TRecord& r : log)
    if (r.msg == WM_CREATE || r.msg == WM_SIZE) lifecycle.push_back(r);
  ASSERT_EQ(lifecycle.size(), 4u);
  EXPECT_EQ(lifecycle[0], (TRecord{frame.GetHandle(), WM_CREATE, 0, 0}));
  EXPECT_EQ(lifecycle[1], (TRecord{child.GetHandle(), WM_CREATE, 0, 0}));
  // WM_SIZE carries width and height, not corners: {10, 10, 60, 40} gives 60 - 10 = 50 and 40 - 10
  // = 30. It precedes the frame's own WM_SIZE because the child is finished while the frame is
  // still being set up.
  EXPECT_EQ(lifecycle[2], (TRecord{child.GetHandle(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(50, 30)}));
  EXPECT_EQ(lifecycle[3], (TRecord{frame.GetHandle(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(200, 100)}));
}

TEST(Windows, ACreateAnsweredMinusOneFailsAndLeavesNoWindow) {
  TVirtualDisplay display;
  TLog log;
  TRecorder w(nullptr, log, {0, 0, 10, 10});
  w.handler = [](UINT msg, WPARAM, LPARAM, bool& handled) -> LRESULT {
    // The -1 counts for WM_CREATE alone; for other messages handled stays false, so the recorder
    // drops the result and asks TWindow.
    handled = msg == WM_CREATE;
    return -1;
  };
  EXPECT_FALSE(w.Create());
  EXPECT_EQ(w.GetHandle(), 0u);
}

TEST(Windows, AChildWithoutAParentWindowIsNotCreated) {
  TVirtualDisplay display;
  TLog log;
  TRecorder frame(nullptr, log, {0, 0, 100, 100});
  TRecorder child(&frame, log, {0, 0, 10, 10});
  // The frame object exists but was never created, so the child has no parent handle to attach to.
  EXPECT_FALSE(child.Create());
}

TEST(Windows, DestroySendsDestroyToTheWindowThenItsChildrenAndKillsEveryHandle) {
  TVirtualDisplay display;
  TLog log;
  TRecorder frame(nullptr, log, {0, 0, 200, 100});
  TRecorder child(&frame, log, {0, 0, 50, 50});
  TRecorder grandchild(&child, log, {0, 0, 10, 10});
  ASSERT_TRUE(frame.Create());
  // The handles are copied first because GetHandle answers 0 once the windows are destroyed.
  const HWND f = frame.GetHandle(), c = child.GetHandle(), g = grandchild.GetHandle();
  log.clear();
  frame.Destroy();
  // Comparing the whole log proves both the order, parent before child before grandchild, and that
  // nothing else was recorded during the destruction.
  EXPECT_EQ(log, (TLog{{f, WM_DESTROY, 0, 0}, {c, WM_DESTROY, 0, 0}, {g, WM_DESTROY, 0, 0}}));
  for (HWND h : {f, c, g})
    EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(frame.GetHandle(), 0u);
  EXPECT_EQ(grandchild.GetHandle(), 0u);
}

TEST(Windows, AMessageToADestroyedWindowDoesNothingAndAnswersZero) {
  TVirtualDisplay display;
  TLog log;
  // Held by pointer so that the object can be freed in mid-test while its old handle value stays
  // at hand.
  auto w = std::make_unique<TRecorder>(nullptr, log, TRect{0, 0, 10, 10});
  w->handler = [](UINT msg, WPARAM, LPARAM, bool& handled) -> LRESULT {
    // Answering 42 while the window lives shows that the later 0 comes from the dead handle and
    // not from this handler.
    handled = msg == WM_USER + 1;
    return 42;
  };
  ASSERT_TRUE(w->Create());
  const HWND hwnd = w->GetHandle();
  EXPECT_EQ(SendMessage(hwnd, WM_USER + 1, 0, 0), 42);
  // Not pumped before the window goes, so the message is still queued when its target disappears.
  ASSERT_TRUE(PostMessage(hwnd, WM_USER + 2, 0, 0));
  w.reset(); // window and object gone; the posted message must not reach freed memory
  EXPECT_EQ(SendMessage(hwnd, WM_USER + 1, 0, 0), 0);
  EXPECT_FALSE(PostMessage(hwnd, WM_USER + 1, 0, 0));
  EXPECT_FALSE(InvalidateRect(hwnd, nullptr, true));
  EXPECT_FALSE(DestroyWindow(hwnd));
  TClientDC dc(hwnd);
  dc.PatBlt(0, 0, 5, 5, BLACKNESS); // draws nothing and does not crash
  display.Advance(100);
  EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const TRecord& r) { return r.msg == WM_USER + 2; }));
}

TEST(Windows, HandlesOfDestroyedWindowsAreNeverReused) {
  TVirtualDisplay display;
  TLog log;
  TRecorder w(nullptr, log, {0, 0, 10, 10});
  ASSERT_TRUE(w.Create());
  const HWND first = w.GetHandle();
  w.Destroy();
  // The same object gets a second window. The old handle has to stay dead, or a stale copy of it
  // would address the new window.
  ASSERT_TRUE(w.Create());
  EXPECT_NE(w.GetHandle(), first);
  EXPECT_FALSE(IsWindow(first));
}

TEST(Windows, AWindowMayDestroyItselfInItsOwnHandler) {
  TVirtualDisplay display;
  TLog log;
  TRecorder w(nullptr, log, {0, 0, 10, 10});
  w.handler = [&w](UINT msg, WPARAM, LPARAM, bool& handled) -> LRESULT {
    if (msg == WM_USER) {
      // Only the window goes here; the TRecorder lives on the test's stack, so returning through
      // its WindowProc stays valid. Setting handled keeps the message from going on to TWindow
      // afterwards.
      w.Destroy();
      handled = true;
    }
    return 0;
  };
  ASSERT_TRUE(w.Create());
  const HWND hwnd = w.GetHandle();
  PostMessage(hwnd, WM_USER, 0, 0);
  // Posted while the window still exists, so it is already queued when the first message destroys
  // the window, and it must then be dropped.
  PostMessage(hwnd, WM_USER + 1, 0, 0);
  display.Pump();
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(Only(log, {WM_USER, WM_USER + 1}), (std::vector<UINT>{WM_USER}));
}

TEST(Queue, PostedMessagesArriveInPostingOrderAndSentOnesAtOnce) {
  TVirtualDisplay display;
  TLog log;
  TRecorder a(nullptr, log, {0, 0, 10, 10}), b(nullptr, log, {20, 0, 30, 10});
  // Limiting both recorders to the test's own messages keeps creation traffic out, which the check
  // for an empty log before pumping relies on.
  a.only = b.only = {WM_USER + 1, WM_USER + 2, WM_USER + 3, WM_USER + 9};
  a.handler = [&b](UINT msg, WPARAM, LPARAM, bool&) -> LRESULT {
    if (msg == WM_USER + 1) SendMessage(b.GetHandle(), WM_USER + 9, 0, 0); // runs inside this handler
    return 0;
  };
  ASSERT_TRUE(a.Create() && b.Create());
  PostMessage(a.GetHandle(), WM_USER + 1, 1, 0);
  PostMessage(b.GetHandle(), WM_USER + 2, 2, 0);
  PostMessage(a.GetHandle(), WM_USER + 3, 3, 0);
  EXPECT_TRUE(log.empty());
  display.Pump();
  // The wParams 1, 2, 3 mark the posting order across both windows. The sent message falls between
  // 1 and 2, since the recorder logs a message before it calls the handler that sends the next.
  EXPECT_EQ(log, (TLog{{a.GetHandle(), WM_USER + 1, 1, 0},
                       {b.GetHandle(), WM_USER + 9, 0, 0},
                       {b.GetHandle(), WM_USER + 2, 2, 0},
                       {a.GetHandle(), WM_USER + 3, 3, 0}}));
}

TEST(Queue, AMessagePostedWhileInputWaitsIsTakenBeforeTheInput) {
  TVirtualDisplay display;
  TLog log;
  TRecorder w(nullptr, log, {0, 0, 100, 100});
  w.only = {WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_USER};
  w.handler = [&w](UINT msg, WPARAM, LPARAM, bool&) -> LRESULT {
    if (msg == WM_LBUTTONDOWN) {
      SetCursorPos(50, 50); // queues a mouse move
      w.PostMessage(WM_USER);
    }
    return 0;
  };
  ASSERT_TRUE(w.Create());
  display.Pump();
  log.clear();
  // No Pump follows, so the press, the posted message and the queued move must all have been
  // handled by the time MouseDown returns.
  display.MouseDown({10, 10});
  EXPECT_EQ(Messages(log), (std::vector<UINT>{WM_LBUTTONDOWN, WM_USER, WM_MOUSEMOVE}));
}

TEST(Queue, LParamCarriesPointersAndPackedPoints) {
  TVirtualDisplay display;
  std::string text = "hint";
  const LPARAM pointer = PointerToLParam(&text);
  EXPECT_EQ(LParamToPointer<std::string>(pointer), &text);
  // A negative coordinate must survive the packing: -3 is stored as the 16 bits 0xFFFD and has to
  // be read back signed, not as 65533.
  const LPARAM packed = MAKELPARAM_POINT({-3, 700});
  EXPECT_EQ(MAKEPOINT(packed), (TPoint{-3, 700}));
  EXPECT_EQ(LOWORD(MAKELPARAM(0x1234, 0xABCD)), 0x1234);
  // 0xABCD has its top bit set, so this also fails if the high word is sign-extended.
  EXPECT_EQ(HIWORD(MAKELPARAM(0x1234, 0xABCD)), 0xABCD);
}

TEST(Painting, PaintsComeOnlyWhenNothingElseIsQueued) {
  TVirtualDisplay display;
  TLog log;
  TRecorder w(nullptr, log, {0, 0, 40, 40});
  ASSERT_TRUE(w.Create());
  display.Pump();
  log.clear();
  // Invalidated before the two posts, so a paint taken in order of request would come first.
  w.Invalidate(false);
  PostMessage(w.GetHandle(), WM_USER, 0, 0);
  PostMessage(w.GetHandle(), WM_USER + 1, 0, 0);
  display.Pump();
  EXPECT_EQ(Only(log, {WM_USER, WM_USER + 1, WM_PAINT}), (std::vector<UINT>{WM_USER, WM_USER + 1, WM_PAINT}));
}

TEST(Painting, ValidateRectDropsAPendingPaint) {
  TVirtualDisplay display;
  TLog log;
  TRecorder w(nullptr, log, {0, 0, 40, 40});
  ASSERT_TRUE(w.Create());
  display.Pump();
  w.paints.clear();
  w.Invalidate(true);
  w.Validate();
  display.Pump();
  EXPECT_TRUE(w.paints.empty());

  // A part validated leaves the rest to paint.
  w.InvalidateRect({0, 0, 40, 20}, false);
  // Takes rows 0 to 9 out of the invalid rows 0 to 19, which leaves {0, 10, 40, 20}.
  w.ValidateRect({0, 0, 40, 10});
  display.Pump();
  EXPECT_EQ(w.paints, (std::vector<TRect>{{0, 10, 40, 20}}));
}

TEST(Painting, UpdateWindowPaintsAtOnce) {
  TVirtualDisplay display;
  TLog log;
  TRecorder w(nullptr, log, {0, 0, 40, 40});
  ASSERT_TRUE(w.Create());
  display.Pump();
  w.paints.clear();
  w.InvalidateRect({5, 5, 15, 15}, false);
  // The check follows without a Pump, so the paint must have run inside this call.
  w.UpdateWindow();
  EXPECT_EQ(w.paints, (std::vector<TRect>{{5, 5, 15, 15}}));
  w.UpdateWindow(); // nothing invalid: no paint
  display.Pump();
  EXPECT_EQ(w.paints.size(), 1u);
}

TEST(Painting, AnAreaInvalidatedAgainWhilePaintingIsPaintedNextTime) {
  TVirtualDisplay display;
  TLog log;
  TRecorder w(nullptr, log, {0, 0, 40, 40});
  ASSERT_TRUE(w.Create());
  display.Pump();
  w.paints.clear();
  int paints = 0;
  w.paint = [&w, &paints](TDC&, bool, const TRect& rect) {
    // The new area must outlive the paint in progress, so it may not be cleared when that paint
    // ends. The counter limits this to the first paint; otherwise every paint would ask for
    // another.
    if (++paints == 1) w.InvalidateRect(rect, false);
  };
  w.InvalidateRect({5, 5, 15, 15}, false);
  display.Pump();
  EXPECT_EQ(w.paints, (std::vector<TRect>{{5, 5, 15, 15}, {5, 5, 15, 15}}));
}

TEST(Painting, EraseComesBeforePaintWhenAskedAndTellsPaintWhetherItWasDone) {
  // A marker that the paint callback writes to the log itself, so that the call of Paint takes its
  // place in the sequence among the real messages.
  constexpr UINT kPaintCalled = 0xFFFF;
  struct Case {
    bool invalidateWithErase;
    bool eraseAnswersDone;
    std::vector<UINT> sequence;
    bool paintErase;
  };
  // Paint is told to erase only in the second case, where an erase was asked for and the handler
  // answered 0. An answer of 1 means it is done, and without a request WM_ERASEBKGND is not sent
  // at all.
  const Case cases[] = {
      {true, true, {WM_PAINT, WM_ERASEBKGND, kPaintCalled}, false},
      {true, false, {WM_PAINT, WM_ERASEBKGND, kPaintCalled}, true},
      {false, true, {WM_PAINT, kPaintCalled}, false},
  };
  for (const Case& c : cases) {
    TVirtualDisplay display;
    TLog log;
    TRecorder w(nullptr, log, {0, 0, 40, 40});
    w.only = {WM_PAINT, WM_ERASEBKGND};
    ASSERT_TRUE(w.Create());
    display.Pump();
    // Set after the first Pump, so the paint that follows creation does not run through it.
    w.handler = [&c](UINT msg, WPARAM, LPARAM, bool& handled) -> LRESULT {
      handled = msg == WM_ERASEBKGND;
      return c.eraseAnswersDone ? 1 : 0;
    };
    bool erase = false;
    w.paint = [&](TDC&, bool e, const TRect&) {
      erase = e;
      log.push_back({w.GetHandle(), kPaintCalled, 0, 0});
    };
    log.clear();
    w.Invalidate(c.invalidateWithErase);
    display.Pump();
    EXPECT_EQ(Messages(log), c.sequence) << c.invalidateWithErase << c.eraseAnswersDone;
    EXPECT_EQ(erase, c.paintErase);
  }
}

TEST(Painting, DefaultEraseFillsWithTheBackgroundColour) {
  TVirtualDisplay display;
  TLog log;
  TRecorder w(nullptr, log, {0, 0, 20, 20});
  // Replaces the recorder's default fill, so the pixel can only get its colour from the erase.
  w.paint = [](TDC&, bool, const TRect&) {};
  w.SetBkgndColor(RGB(255, 0, 0));
  ASSERT_TRUE(w.Create());
  display.Pump();
  EXPECT_EQ(display.ScreenColor(10, 10), RGB(255, 0, 0)) << SaveScreenForReport(display, "erase");
}

TEST(Painting, APaintTouchesOnlyItsInvalidRegion) {
  TVirtualDisplay display;
  TLog log;
  TRecorder w(nullptr, log, {0, 0, 40, 40});
  w.fill = 1;
  ASSERT_TRUE(w.Create());
  display.Pump();
  // Paint fills the whole rectangle it is given, so an index 1 that remains inside the bounding
  // rectangle shows that clipping, not the callback, protected it.
  w.fill = 2;
  w.paints.clear();
  w.InvalidateRect({0, 0, 10, 10}, false);
  w.InvalidateRect({30, 30, 40, 40}, false);
  display.Pump();
  // One paint with the bounding rectangle; the pixels between the two parts keep what they had.
  EXPECT_EQ(w.paints, (std::vector<TRect>{{0, 0, 40, 40}}));
  EXPECT_EQ(w.Surface().Pixel(5, 5), 2);
  EXPECT_EQ(w.Surface().Pixel(35, 35), 2);
  EXPECT_EQ(w.Surface().Pixel(20, 20), 1);
  EXPECT_EQ(w.Surface().Pixel(35, 5), 1);
}

TEST(Painting, APaintDCIsClippedToItsRegionSoOtherDCsDrawingMeanwhileKeepTheirPixels) {
  TVirtualDisplay display;
  TLog log;
  TRecorder w(nullptr, log, {0, 0, 40, 40});
  w.fill = 1;
  ASSERT_TRUE(w.Create());
  display.Pump();
  // While the window paints two corners, another DC (an effect's tick, say) draws between them.
  w.paint = [&](TDC& dc, bool, const TRect& rect) {
    // This DC does not carry the paint's clip, so its square lands although it lies outside both
    // corners being painted.
    TClientDC other(w.GetHandle());
    other.FillRect({15, 15, 25, 25}, TBrush(PALETTEINDEX(3)));
    // The rectangle is the bounding box {0, 0, 40, 40}, so this fill and the calls below all reach
    // across the other DC's square. Each drawing primitive is tried because each has to respect
    // the clip.
    dc.FillRect(rect, TBrush(PALETTEINDEX(2)));
    dc.SetPixel(20, 21, PALETTEINDEX(4));
    EXPECT_EQ(dc.GetPixel(20, 20), CLR_INVALID) << "outside the region";
    dc.MoveTo(0, 20);
    dc.LineTo(40, 20);
    dc.Rectangle(12, 12, 28, 28);
    TBitmap picture(40, 40);
    std::fill_n(picture.Pixels(), 40 * 40, BYTE(5));
    // Declared after the bitmap, so it is destroyed first and does not outlive the picture
    // selected into it.
    TMemoryDC source;
    source.SelectObject(picture);
    dc.BitBlt(0, 0, 40, 40, source, 0, 0, SRCCOPY);
    dc.StretchBlt(0, 0, 40, 40, source, 0, 0, 20, 20, SRCCOPY);
    dc.PatBlt(0, 0, 40, 40, DSTINVERT);
    dc.TextOut(10, 14, "WWW");
  };
  w.InvalidateRect({0, 0, 10, 10}, false);
  w.InvalidateRect({30, 30, 40, 40}, false);
  display.Pump();
  // The blits leave 5 in the corners and DSTINVERT turns it into 250, so the drawing did reach the
  // region and was not merely suppressed everywhere.
  EXPECT_EQ(w.Surface().Pixel(5, 5), BYTE(~5));
  EXPECT_EQ(w.Surface().Pixel(35, 35), BYTE(~5));
  // Points of the other DC's square, whose last pixel is 24 because the right and bottom edges are
  // exclusive. (20, 21) is the one SetPixel aimed at.
  for (TPoint p : {TPoint{15, 15}, TPoint{20, 20}, TPoint{24, 24}, TPoint{20, 21}})
    EXPECT_EQ(w.Surface().Pixel(p.x, p.y), 3) << p.x << ", " << p.y;
  // Points on the line, on the rectangle's outline or in an unpainted corner of the bounding box;
  // they keep the 1 of the first paint.
  for (TPoint p : {TPoint{35, 5}, TPoint{5, 20}, TPoint{12, 20}, TPoint{12, 12}, TPoint{35, 20}})
    EXPECT_EQ(w.Surface().Pixel(p.x, p.y), 1) << p.x << ", " << p.y;
}

TEST(Painting, AClientDCDrawsOnTheSurfaceOutsidePainting) {
  TVirtualDisplay display;
  TLog log;
  TRecorder w(nullptr, log, {10, 10, 50, 50});
  w.fill = 0;
  ASSERT_TRUE(w.Create());
  display.Pump();
  {
    TClientDC dc(w.GetHandle());
    dc.FillRect({0, 0, 5, 5}, TBrush(PALETTEINDEX(3)));
  }
  EXPECT_EQ(w.Surface().Pixel(2, 2), 3);
  // The window starts at (10, 10), so screen (12, 12) is client (2, 2), inside the 5 by 5 fill,
  // while (16, 16) is client (6, 6), just beyond it.
  EXPECT_EQ(display.ScreenPixel(12, 12), 3);
  EXPECT_EQ(display.ScreenPixel(16, 16), 0);
}

} // namespace

namespace {

TEST(Messages, AHintIdIsSixteenBitsSoMinusOneNamesTheTextInLParam) {
  TVirtualDisplay display;
  TLog log;
  TRecorder w(nullptr, log, {0, 0, 10, 10});
  std::vector<WORD> ids;
  w.handler = [&](UINT msg, WPARAM wParam, LPARAM, bool& handled) -> LRESULT {
    if (msg == PM_HINT) ids.push_back(HintId(wParam));
    handled = msg == PM_HINT;
    return 0;
  };
  ASSERT_TRUE(w.Create());
  // WPARAM(-1) has all its bits set, and HintId must cut it to 0xFFFF to equal HINT_TEXT; likewise
  // -2 becomes 0xFFFE. An ordinary id such as 113 passes unchanged.
  SendMessage(w.GetHandle(), PM_HINT, WPARAM(-1), 0);
  SendMessage(w.GetHandle(), PM_HINT, WPARAM(-2), 0);
  SendMessage(w.GetHandle(), PM_HINT, 113, 0);
  EXPECT_EQ(ids, (std::vector<WORD>{HINT_TEXT, HINT_TEXT_REPAINT, 113}));
}

} // namespace
