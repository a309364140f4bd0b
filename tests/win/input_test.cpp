// @file Mouse and keyboard: hit testing, click and double-click sequences, capture, WM_SETCURSOR,
// cursors, focus and activation.
#include "recorder.h"

#include "messages/messages.h"
#include "platform/win/desktop.h"

#include <gtest/gtest.h>

namespace {

// Feeds mouse, keyboard, activation and palette events to recording windows and compares the log
// with the exact messages expected, in order. Most mouse tests share a scene of a frame with two
// children side by side; a test narrows what each window logs, makes the input through the
// display, and reads the log. The filter limits the log and not the handlers, so a handler can act
// on a message that is left out of it. Screen points are turned into client coordinates by hand in
// the expected values.
const std::vector<UINT> kMouse = {WM_LBUTTONDOWN, WM_LBUTTONUP,     WM_LBUTTONDBLCLK, WM_RBUTTONDOWN,
                                  WM_RBUTTONUP,   WM_RBUTTONDBLCLK, WM_MOUSEMOVE};

// The children's rectangles are relative to the frame at (100, 50), so on the screen the left one
// covers 110 to 189 and the right one 200 to 289, both from row 60 to 139. The point (120, 70),
// used throughout, is therefore (10, 10) in the left child. The display and log come first because
// the windows depend on them until they are destroyed.
struct Scene {
  TVirtualDisplay display;
  TLog log;
  TRecorder frame{nullptr, log, {100, 50, 300, 250}};
  TRecorder left{&frame, log, {10, 10, 90, 90}};
  TRecorder right{&frame, log, {100, 10, 190, 90}};
  Scene() {
    // The children are created along with the frame; the log is then emptied so that tests start
    // without the creation messages.
    frame.Create();
    display.Pump();
    log.clear();
  }
};

TEST(Input, ClicksGoToTheTopmostWindowUnderThePointerInClientCoordinates) {
  Scene s;
  s.frame.only = s.left.only = s.right.only = kMouse;
  // 115 - 100 - 10 gives 5 and 70 - 50 - 10 gives 10, the client position expected below.
  s.display.Click({100 + 15, 50 + 20});
  s.display.Click({100 + 150, 50 + 20});
  s.display.Click({100 + 95, 50 + 95}); // between the children: the frame
  // A button-up message carries 0 in its first parameter because the button is no longer held by
  // then.
  EXPECT_EQ(s.log, (TLog{{s.left.GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 10)},
                         {s.left.GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 10)},
                         {s.right.GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 10)},
                         {s.right.GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(50, 10)},
                         {s.frame.GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(95, 95)},
                         {s.frame.GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(95, 95)}}));
}

TEST(Input, DoubleClickSequencesForBothButtons) {
  struct Case {
    TMouseButton button;
    std::vector<UINT> sequence;
  };
  const Case cases[] = {
      {TMouseButton::Left, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
      {TMouseButton::Right, {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, WM_RBUTTONUP}},
  };
  for (const Case& c : cases) {
    Scene s;
    s.left.only = kMouse;
    s.display.DoubleClick({120, 70}, c.button);
    EXPECT_EQ(Messages(s.log, s.left.GetHandle()), c.sequence);
    // A third click right after is a new single click.
    s.log.clear();
    s.display.Click({120, 70}, c.button);
    // The first two entries of the sequence are a plain press and release. The second press of a
    // double click must not serve as the first press of another one.
    EXPECT_EQ(Messages(s.log, s.left.GetHandle()), (std::vector<UINT>(c.sequence.begin(), c.sequence.begin() + 2)));
  }
}

TEST(Input, ASecondPressIsADoubleClickOnlyWithinTimeDistanceWindowAndClassStyle) {
  struct Case {
    const char* what;
    DWORD pause;
    TPoint second;
    bool dblclks;
    bool expectDouble;
  };
  // Both limits are inclusive: 500 ms and two pixels in either direction still count, while 501 ms
  // or three pixels do not. The last case fails on the class style alone, with no pause and no
  // movement.
  const Case cases[] = {
      {"quick, same place", 100, {120, 70}, true, true}, {"at the time limit", 500, {120, 70}, true, true},
      {"too late", 501, {120, 70}, true, false},         {"two pixels away", 0, {122, 72}, true, true},
      {"three pixels away", 0, {123, 70}, true, false},  {"without CS_DBLCLKS", 0, {120, 70}, false, false},
  };
  for (const Case& c : cases) {
    Scene s;
    // The window already exists at this point, so the style has to count when the press is judged
    // and not just at creation.
    if (!c.dblclks) s.left.ClassStyle = 0;
    s.left.only = {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK};
    s.display.Click({120, 70});
    // Moves the clock between the clicks without any other input, so the pause is the time that is
    // judged.
    s.display.Stall(c.pause);
    s.display.Click(c.second);
    // Releases are not logged, so the last entry is the second press.
    EXPECT_EQ(Messages(s.log).back(), c.expectDouble ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) << c.what;
  }
  // A press in another window is never a double click.
  Scene s;
  s.left.only = s.right.only = {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK};
  s.display.Click({189, 70});
  s.display.Click({201, 70});
  EXPECT_EQ(Messages(s.log), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
}

// Presses that the windowing system timed: a double click is judged by its times, not by when the program,
// busy between them, took them in.
TEST(Input, PressesTimedByTheWindowingSystemAreJudgedByThoseTimes) {
  struct Case {
    const char* what;
    DWORD secondAt;  // the second press's time on the windowing system's clock
    DWORD takenLate; // how long the program was busy before it took the second press in
    bool expectDouble;
  };
  const Case cases[] = {
      {"80 ms apart, taken 600 ms late", 80, 600, true},
      {"600 ms apart, taken at once", 600, 0, false},
      {"at the limit", 500, 0, true},
  };
  for (const Case& c : cases) {
    Scene s;
    s.left.only = {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK};
    // Queues the event directly, with a host time of its own, instead of going through the
    // display's click helpers, which take no such time.
    const auto press = [](DWORD hostTime, TInputEvent::Kind kind) {
      TInputEvent e;
      e.kind = kind;
      e.screen = {120, 70};
      // The large offset keeps the host times far away from the virtual clock, so a mix-up of the
      // two clocks would give the wrong answer.
      e.hostTime = 1'000'000 + hostTime;
      QueueInput(e);
    };
    press(0, TInputEvent::Down);
    press(40, TInputEvent::Up);
    s.display.Pump();
    // The virtual clock is made to disagree with the host times. In the first case it moves 600 ms
    // while the presses are 80 ms apart, which is a double click; in the second it stands still
    // while they are 600 ms apart, which is not.
    s.display.Stall(c.takenLate);
    press(c.secondAt, TInputEvent::Down);
    press(c.secondAt + 40, TInputEvent::Up);
    s.display.Pump();
    EXPECT_EQ(Messages(s.log).back(), c.expectDouble ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) << c.what;
  }
}

TEST(Input, CaptureKeepsTheMouseWhileThePointerLeavesTheWindow) {
  Scene s;
  s.left.only = s.right.only = s.frame.only = kMouse;
  // The capture is taken while the press is being handled, so the very next move already goes to
  // the left child. It is let go during the release, which therefore still arrives there.
  s.left.handler = [&s](UINT msg, WPARAM, LPARAM, bool&) -> LRESULT {
    if (msg == WM_LBUTTONDOWN) s.left.SetCapture();
    if (msg == WM_LBUTTONUP) ReleaseCapture();
    return 0;
  };
  s.display.MouseDown({120, 70});
  s.display.MouseMove({250, 70}); // over the right child
  s.display.MouseMove({50, 20});  // outside every window
  s.display.MouseUp({250, 70});
  s.display.MouseMove({250, 70}); // released: the right child again
  // Captured moves stay relative to the left child's origin at (110, 60): x = 250 gives 140,
  // beyond its width of 80, and (50, 20) gives (-60, -40). The coordinates are signed, so negative
  // values must survive the packing.
  EXPECT_EQ(s.log, (TLog{{s.left.GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10)},
                         {s.left.GetHandle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(140, 10)},
                         {s.left.GetHandle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM_POINT({-60, -40})},
                         {s.left.GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(140, 10)},
                         {s.right.GetHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(50, 10)}}));
  EXPECT_EQ(GetCapture(), 0u);
}

TEST(Input, SetCursorGoesToTheWindowUnderThePointerBeforeEachMouseMessageButNotUnderCapture) {
  Scene s;
  s.left.only = {WM_SETCURSOR, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP};
  // The frame logs the same messages, so a WM_SETCURSOR that was passed up to the parent would
  // appear as an extra entry.
  s.frame.only = s.left.only;
  s.left.handler = [&s](UINT msg, WPARAM, LPARAM, bool&) -> LRESULT {
    // The capture is never released in this test, so the last move comes under capture.
    if (msg == WM_LBUTTONDOWN) s.left.SetCapture();
    return 0;
  };
  s.display.MouseMove({120, 70});
  s.display.MouseDown({120, 70});
  s.display.MouseMove({125, 70});
  const HWND l = s.left.GetHandle();
  // The second parameter of WM_SETCURSOR packs the hit code with the mouse message that follows
  // it. The final move has no such entry before it because of the capture.
  EXPECT_EQ(s.log, (TLog{{l, WM_SETCURSOR, l, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)},
                         {l, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10)},
                         {l, WM_SETCURSOR, l, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)},
                         {l, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10)},
                         {l, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(15, 10)}}));
}

TEST(Input, DefaultSetCursorShowsTheWindowsOwnCursorWithoutAskingTheParent) {
  Scene s;
  s.frame.only = {WM_SETCURSOR};
  s.left.SetWindowCursor(LoadCursor(1, HANDCURS));
  s.display.MouseMove({120, 70});
  EXPECT_EQ(s.display.ShownCursor(), HANDCURS);
  EXPECT_TRUE(Messages(s.log, s.frame.GetHandle()).empty()); // the frame was not asked
  // The right child was given no cursor, and the arrow replaces the left child's hand as soon as
  // the pointer is over it.
  s.display.MouseMove({250, 70});
  EXPECT_EQ(s.display.ShownCursor(), IDC_ARROW);
  // A handler that sets a cursor on mouse moves keeps it.
  s.right.handler = [](UINT msg, WPARAM, LPARAM, bool&) -> LRESULT {
    // WM_SETCURSOR comes before the move and sets the window's own cursor, so a cursor chosen
    // while the move is handled is the one that stays.
    if (msg == WM_MOUSEMOVE) SetCursor(LoadCursor(0, IDC_SIZEWE));
    return 0;
  };
  s.display.MouseMove({251, 70});
  EXPECT_EQ(s.display.ShownCursor(), IDC_SIZEWE);
}

TEST(Input, AWindowWithoutACursorLeavesTheShownCursorAsItIs) {
  Scene s;
  s.left.SetWindowCursor(LoadCursor(1, HANDCURS));
  // The failed load gives a handle of 0, which differs from a window whose cursor was never set:
  // that one shows the arrow.
  s.right.SetWindowCursor(LoadCursor(1, "nosuch")); // an unknown cursor resource: no cursor
  s.display.MouseMove({250, 70});
  EXPECT_EQ(s.display.ShownCursor(), IDC_ARROW); // not hidden
  s.display.MouseMove({120, 70});
  EXPECT_EQ(s.display.ShownCursor(), HANDCURS);
  // The second visit tells "left as it is" from "set to the arrow": the hand brought along from
  // the left child must still be shown.
  s.display.MouseMove({250, 70});
  EXPECT_EQ(s.display.ShownCursor(), HANDCURS);
}

TEST(Input, CursorsLoadByIdAndByName) {
  TVirtualDisplay display;
  // Standard cursors are asked for with instance 0 and come back as their own identifiers; an
  // unknown identifier or name gives 0.
  EXPECT_EQ(LoadCursor(0, IDC_WAIT), IDC_WAIT);
  EXPECT_EQ(LoadCursor(0, IDC_SIZENS), IDC_SIZENS);
  EXPECT_EQ(LoadCursor(0, HCURSOR(12345)), 0u);
  // The lower-case name finds the same cursor as the identifier.
  EXPECT_EQ(LoadCursor(1, "handcurs"), HANDCURS);
  EXPECT_EQ(LoadCursor(1, "nosuch"), 0u);
  const HCURSOR old = SetCursor(IDC_WAIT);
  // SetCursor returns the cursor it replaces, which on a fresh display is the arrow.
  EXPECT_EQ(old, IDC_ARROW);
  EXPECT_EQ(GetCursor(), IDC_WAIT);
}

TEST(Input, SetCursorPosMovesThePointerAndMakesAMouseMove) {
  Scene s;
  s.left.only = {WM_MOUSEMOVE};
  // The position changes at once, as the next two checks show, but the move message waits for the
  // pump. In the left child (130, 80) is (20, 20).
  SetCursorPos(130, 80);
  EXPECT_EQ(GetCursorPos(), (TPoint{130, 80}));
  EXPECT_EQ(s.display.PointerPosition(), (TPoint{130, 80}));
  s.display.Pump();
  EXPECT_EQ(s.log, (TLog{{s.left.GetHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(20, 20)}}));
}

TEST(Input, HiddenAndDisabledWindowsAreSkippedByHitTesting) {
  Scene s;
  s.frame.only = s.left.only = {WM_LBUTTONDOWN};
  s.left.EnableWindow(false);
  // The disabled child is passed over and the frame below gets the click in its own coordinates:
  // (120 - 100, 70 - 50) is (20, 20).
  s.display.Click({120, 70});
  // Enabled again before it is hidden, so that hiding alone explains the second result.
  s.left.EnableWindow(true);
  s.left.ShowWindow(SW_HIDE);
  s.display.Stall(1000); // not a double click
  s.display.Click({120, 70});
  EXPECT_EQ(s.log, (TLog{{s.frame.GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20)},
                         {s.frame.GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20)}}));
  EXPECT_EQ(WindowFromPoint({120, 70}), s.frame.GetHandle());
  EXPECT_EQ(WindowFromPoint({5, 5}), 0u);
}

TEST(Input, TheBorderOfAWindowGetsTheBorderHitCodeAndNoClientMouseMessages) {
  Scene s;
  // The scene's frame already exists when this pop-up is built, so it has to be created
  // separately. Its rectangle is in screen coordinates, unlike those of the children.
  TRecorder popup(&s.frame, s.log, {20, 20, 60, 60}, WS_POPUP | WS_VISIBLE | WS_BORDER);
  ASSERT_TRUE(popup.Create());
  s.display.Pump();
  s.log.clear();
  popup.only = {WM_SETCURSOR, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK};
  const HWND p = popup.GetHandle();
  s.display.MouseMove({20, 30}); // the left border
  s.display.Click({59, 30});     // the right border
  // This press lies one pixel from the one before, in the same window and with no pause, yet it
  // must be a plain press: one on the border does not start a double click. The border is one
  // pixel wide, so the client area starts at (21, 21) and (58, 30) becomes (37, 9).
  s.display.Click({58, 30});     // the client area next to it: a single click
  EXPECT_EQ(s.log, (TLog{{p, WM_SETCURSOR, p, MAKELPARAM(HTBORDER, WM_MOUSEMOVE)},
                         {p, WM_SETCURSOR, p, MAKELPARAM(HTBORDER, WM_LBUTTONDOWN)},
                         {p, WM_SETCURSOR, p, MAKELPARAM(HTBORDER, WM_LBUTTONUP)},
                         {p, WM_SETCURSOR, p, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)},
                         {p, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(37, 9)},
                         {p, WM_SETCURSOR, p, MAKELPARAM(HTCLIENT, WM_LBUTTONUP)},
                         {p, WM_LBUTTONUP, 0, MAKELPARAM(37, 9)}}));
  EXPECT_EQ(s.display.ShownCursor(), IDC_ARROW);
}

TEST(Input, KeysGoToTheFocusWindow) {
  Scene s;
  s.left.only = s.right.only = {WM_KEYDOWN, WM_SETFOCUS, WM_KILLFOCUS};
  // The frame logs key presses too, so a key that went to the parent instead of the focused child
  // would be seen.
  s.frame.only = {WM_KEYDOWN};
  s.left.SetFocus();
  s.display.KeyDown(VK_NEXT);
  s.right.SetFocus();
  s.display.KeyDown(VK_DOWN);
  const HWND l = s.left.GetHandle(), r = s.right.GetHandle();
  // The frame held the focus first, so it is named as the window that lost it. When the focus
  // moves on, the old window hears of it before the new one, and each message names the other
  // window. The 1 with a key press is its repeat count.
  EXPECT_EQ(s.log, (TLog{{l, WM_SETFOCUS, s.frame.GetHandle(), 0},
                         {l, WM_KEYDOWN, VK_NEXT, 1},
                         {l, WM_KILLFOCUS, r, 0},
                         {r, WM_SETFOCUS, l, 0},
                         {r, WM_KEYDOWN, VK_DOWN, 1}}));
}

TEST(Input, ApplicationActivationChangesReachEveryTopLevelWindow) {
  TVirtualDisplay display;
  TLog log;
  TRecorder frame(nullptr, log, {0, 0, 100, 100});
  TRecorder popup(&frame, log, {20, 20, 60, 60}, WS_POPUP | WS_VISIBLE | WS_BORDER);
  frame.only = popup.only = {WM_ACTIVATEAPP};
  ASSERT_TRUE(frame.Create()); // the popup is created with its owner
  display.Pump();
  // Creation and showing may log activation messages of their own; only the two changes made below
  // are to be compared.
  log.clear();
  display.SetApplicationActive(false);
  display.SetApplicationActive(true);
  const HWND f = frame.GetHandle(), p = popup.GetHandle();
  EXPECT_EQ(log, (TLog{{f, WM_ACTIVATEAPP, FALSE, 0},
                       {p, WM_ACTIVATEAPP, FALSE, 0},
                       {f, WM_ACTIVATEAPP, TRUE, 0},
                       {p, WM_ACTIVATEAPP, TRUE, 0}}));
  // The pop-up still counts as the owner's last active one although the frame itself is the active
  // window.
  EXPECT_EQ(GetLastActivePopup(f), p);
  EXPECT_EQ(GetActiveWindow(), f); // the frame was shown, and so activated, after its pop-up
}

TEST(Input, APaletteChangeIsSentToEveryTopLevelWindowNamingTheRealiser) {
  TVirtualDisplay display;
  TLog log;
  TRecorder frame(nullptr, log, {0, 0, 100, 100});
  TRecorder other(nullptr, log, {200, 0, 300, 100});
  frame.only = other.only = {WM_PALETTECHANGED};
  ASSERT_TRUE(frame.Create() && other.Create());
  std::vector<PALETTEENTRY> entries(256);
  for (std::size_t i = 0; i < entries.size(); ++i)
    entries[i] = {BYTE(i), BYTE(255 - i), 7, 0};
  const TPalette palette(entries);
  // WM_USER is not in the logged list, but the handler still runs for it, which lets the test
  // realise a palette from inside a handler without adding to the log.
  frame.handler = [&](UINT msg, WPARAM, LPARAM, bool&) -> LRESULT {
    if (msg == WM_USER) {
      TClientDC dc(frame.GetHandle());
      dc.SelectPalette(palette, false);
      dc.RealizePalette();
    }
    return 0;
  };
  // The change is sent, not posted, so the log is complete when this call returns. The window that
  // realised the palette is notified as well.
  frame.SendMessage(WM_USER);
  EXPECT_EQ(log, (TLog{{frame.GetHandle(), WM_PALETTECHANGED, frame.GetHandle(), 0},
                       {other.GetHandle(), WM_PALETTECHANGED, frame.GetHandle(), 0}}));
  // Realising the same palette again changes nothing and sends nothing.
  log.clear();
  frame.SendMessage(WM_USER);
  EXPECT_TRUE(log.empty());
}

// The constant green makes palettes built with different arguments differ in every entry, so
// realising one after another is a real change and gets announced.
TPalette RampPalette(BYTE green) {
  std::vector<PALETTEENTRY> entries(256);
  for (std::size_t i = 0; i < entries.size(); ++i)
    entries[i] = {BYTE(i), green, BYTE(255 - i), 0};
  return TPalette(entries);
}

// The timer callback is a plain function with no context of its own, so the window and the palette
// reach it through these globals. They have to be set before the timer can fire.
HWND g_realiseIn = 0;
TPalette g_timerPalette;

void RealiseFromTimer(HWND, UINT, UINT, DWORD) {
  TClientDC dc(g_realiseIn);
  dc.SelectPalette(g_timerPalette, false);
  dc.RealizePalette();
}

TEST(Input, APaletteChangeNamesTheWindowWhoseDCRealisedWhicheverHandlerRuns) {
  TVirtualDisplay display;
  TLog log;
  TRecorder frame(nullptr, log, {0, 0, 100, 100});
  TRecorder child(&frame, log, {10, 10, 50, 50});
  TRecorder other(nullptr, log, {200, 0, 300, 100});
  frame.only = other.only = child.only = {WM_PALETTECHANGED};
  ASSERT_TRUE(frame.Create() && other.Create());
  const TPalette first = RampPalette(1), second = RampPalette(2), third = RampPalette(3);
  // Within the frame's handler, the child's DC realises: the child is named, not the frame.
  frame.handler = [&](UINT msg, WPARAM, LPARAM, bool&) -> LRESULT {
    if (msg == WM_USER) {
      // The DC is the child's while the running handler is the frame's, so the two possible
      // answers differ. The child is named but gets no message itself, because it is not a
      // top-level window.
      TClientDC dc(child.GetHandle());
      dc.SelectPalette(first, false);
      dc.RealizePalette();
    }
    return 0;
  };
  frame.SendMessage(WM_USER);
  const HWND c = child.GetHandle();
  EXPECT_EQ(log, (TLog{{frame.GetHandle(), WM_PALETTECHANGED, c, 0}, {other.GetHandle(), WM_PALETTECHANGED, c, 0}}));
  // From a window-less timer's callback, outside every handler.
  log.clear();
  g_realiseIn = other.GetHandle();
  g_timerPalette = second;
  SetTimer(0, 0, 10, RealiseFromTimer);
  // Reaches the timer's due time exactly, so the callback runs once with the second palette.
  display.Advance(10);
  const HWND o = other.GetHandle();
  EXPECT_EQ(log, (TLog{{frame.GetHandle(), WM_PALETTECHANGED, o, 0}, {o, WM_PALETTECHANGED, o, 0}}));
  // A memory DC belongs to no window, whoever's handler it realises in.
  log.clear();
  display.Advance(1000); // the timer goes on realising the same palette: nothing changes
  EXPECT_TRUE(log.empty());
  frame.handler = [&](UINT msg, WPARAM, LPARAM, bool&) -> LRESULT {
    if (msg == WM_USER) {
      TMemoryDC dc;
      dc.SelectPalette(third, false);
      dc.RealizePalette();
    }
    return 0;
  };
  // The clock does not move here, so the timer, which is still running, cannot realise its own
  // palette in between. The palette is new and the change is announced, with 0 where a window
  // would be named.
  frame.SendMessage(WM_USER);
  EXPECT_EQ(log, (TLog{{frame.GetHandle(), WM_PALETTECHANGED, 0, 0}, {o, WM_PALETTECHANGED, 0, 0}}));
  // Globals live until the program ends, so the palette is let go here while the display still
  // exists.
  g_timerPalette = TPalette();
}

} // namespace
