// @file Dialog boxes from templates: placement in dialog units, WM_INITDIALOG and the focus, the push
// button and the keyboard of IsDialogMessage; the screen DC's view of the composed screen.
#include "recorder.h"

#include "platform/win/dialog.h"

#include <gtest/gtest.h>

namespace {

// A dialog procedure is a plain function with no object to reach the log through. The pointer must
// be set before a box is created, because WM_INITDIALOG arrives during the creation.
TLog* g_dialogLog = nullptr;

// TRUE for WM_INITDIALOG lets the dialog code put the focus on the control named in wParam.
// WM_COMMAND is only recorded and nothing here destroys the box, so a command leaves it open.
BOOL RecordingProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG || msg == WM_COMMAND) g_dialogLog->push_back({dialog, msg, wParam, lParam});
  return msg == WM_INITDIALOG || msg == WM_COMMAND;
}

// A box like the print progress box: caption, two centred labels and a default push button.
DLGTEMPLATE Box() {
  // Positions and sizes are in dialog units. The labels run from -29 to 129, past both sides of
  // the 101-unit box, so their centred text falls at 50, as does the button's middle (26 + 48 /
  // 2). The button carries IDCANCEL, so a click, Escape and closing the box all report the same
  // id.
  return {WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
          49,
          38,
          101,
          53,
          "Box",
          {{"static", "Label", -1, -29, 4, 158, 8, SS_CENTER | WS_VISIBLE | WS_GROUP},
           {"static", "  0% ", 100, -29, 19, 158, 8, SS_CENTER | WS_VISIBLE | WS_GROUP},
           {"button", "Stop", IDCANCEL, 26, 34, 48, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE}}};
}

struct DialogBox : ::testing::Test {
  TVirtualDisplay display;
  TLog log;
  TRecorder owner{nullptr, log, {20, 10, 420, 310}};
  HWND box = 0;

  void SetUp() override {
    g_dialogLog = &log;
    ASSERT_TRUE(owner.Create());
    box = CreateDialogIndirect(1, Box(), owner.GetHandle(), RecordingProc);
    ASSERT_NE(box, 0u);
    display.Advance(0);
    // Drops the WM_INITDIALOG of the fixture's own box, so that tests can expect exactly one
    // record for what they do themselves.
    log.clear();
  }
  void TearDown() override { g_dialogLog = nullptr; }
  TPoint Centre(HWND hwnd) const {
    TRect r;
    GetWindowRect(hwnd, r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
};

TEST_F(DialogBox, DialogUnitsPlaceTheBoxOnItsOwnerAndTheControlsInItsClientArea) {
  // A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
  // height: 8 / 4 = 16 / 8 = 2 pixels each way. Hence (49, 38) becomes (98, 76), and the frame
  // adds 8 pixels in each direction and the caption 19 in height.
  EXPECT_EQ(GetDialogBaseUnits(), MAKELPARAM(8, 16));
  TRect r;
  ASSERT_TRUE(GetWindowRect(box, r));
  // (49, 38) dialog units from the owner's client origin; a client of 101 x 53 units inside the frame
  // and caption.
  EXPECT_EQ(r, (TRect{20 + 98, 10 + 76, 20 + 98 + 202 + 8, 10 + 76 + 106 + 8 + 19}));
  TRect client;
  ASSERT_TRUE(GetClientRect(box, client));
  EXPECT_EQ(client, (TRect{0, 0, 202, 106}));
  const HWND button = GetDlgItem(box, IDCANCEL);
  ASSERT_TRUE(GetWindowRect(button, r));
  TPoint origin{0, 0};
  ClientToScreen(box, origin);
  // The template's 26, 34, 48, 14 doubled, then moved from client to screen coordinates.
  EXPECT_EQ(r, (TRect{52, 68, 52 + 96, 68 + 28}.Offset(origin.x, origin.y)));
  EXPECT_EQ(GetWindowText(GetDlgItem(box, 100)), "  0% ");
  EXPECT_EQ(GetDlgCtrlID(button), IDCANCEL);
  EXPECT_EQ(GetDlgItem(box, 55), 0u);
}

TEST_F(DialogBox, InitDialogNamesTheFirstTabStopWhichTakesTheFocusAndTheBoxShowsItsCaption) {
  g_dialogLog = &log;
  // A second box is needed because the log no longer holds the first one's WM_INITDIALOG.
  HWND second = CreateDialogIndirect(1, Box(), owner.GetHandle(), RecordingProc);
  ASSERT_EQ(log.size(), 1u);
  // The labels have no WS_TABSTOP, so wParam names the button. The last 0 is the creation
  // parameter, which CreateDialogIndirect does not take.
  EXPECT_EQ(log[0], (TRecord{second, WM_INITDIALOG, GetDlgItem(second, IDCANCEL), 0}));
  EXPECT_EQ(GetFocus(), GetDlgItem(second, IDCANCEL));
  EXPECT_TRUE(IsWindowVisible(second));
  display.Advance(0);
  TRect r;
  GetWindowRect(second, r);
  // The active caption bar is dark blue, the client white, the button grey.
  EXPECT_EQ(display.ScreenColor(r.right - 10, r.top + 10), RGB(0, 0, 128));
  // The first label starts 4 units, 8 pixels, down, so (4, 4) shows the bare client.
  TPoint client{4, 4};
  ClientToScreen(second, client);
  EXPECT_EQ(display.ScreenColor(client.x, client.y), RGB(255, 255, 255));
  GetWindowRect(GetDlgItem(second, IDCANCEL), r);
  EXPECT_EQ(display.ScreenColor(r.left + 5, r.bottom - 5), RGB(192, 192, 192));
  DestroyWindow(second);
}

TEST_F(DialogBox, AClickOnTheButtonSendsItsCommandAndAPressDraggedOffItSendsNone) {
  const HWND button = GetDlgItem(box, IDCANCEL);
  display.Click(Centre(button));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], (TRecord{box, WM_COMMAND, WPARAM(MAKELPARAM(IDCANCEL, BN_CLICKED)), LPARAM(button)}));
  log.clear();
  display.MouseDown(Centre(button));
  // (0, 0) is outside the owner as well as the button; releasing there cancels the press.
  display.MouseMove({0, 0});
  display.MouseUp({0, 0});
  EXPECT_TRUE(log.empty());
}

TEST_F(DialogBox, IsDialogMessageTurnsEscapeAndEnterIntoCommandsAndLeavesOtherWindowsAlone) {
  const HWND button = GetDlgItem(box, IDCANCEL);
  struct TCase {
    WPARAM key;
    HWND to;
  };
  // Escape stands for IDCANCEL whichever control has the focus, while Enter presses the default
  // button. Here that is the same button, so both keys expect the same record.
  for (const TCase c : {TCase{VK_ESCAPE, box}, TCase{VK_RETURN, button}}) {
    log.clear();
    MSG msg{c.to, WM_KEYDOWN, c.key, 1, 0, {}};
    EXPECT_TRUE(IsDialogMessage(box, msg));
    ASSERT_EQ(log.size(), 1u) << c.key;
    EXPECT_EQ(log[0], (TRecord{box, WM_COMMAND, WPARAM(IDCANCEL), LPARAM(button)})) << c.key;
  }
  log.clear();
  // Addressed to the owner, which is neither the box nor one of its controls. FALSE tells a
  // message loop to dispatch the message itself.
  MSG other{owner.GetHandle(), WM_KEYDOWN, VK_ESCAPE, 1, 0, {}};
  EXPECT_FALSE(IsDialogMessage(box, other));
  EXPECT_TRUE(log.empty());
}

TEST_F(DialogBox, ClosingTheBoxIsTheCancelCommandAndLeavesItOpen) {
  SendMessage(box, WM_CLOSE, 0, 0);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].msg, UINT(WM_COMMAND));
  EXPECT_EQ(LOWORD(LPARAM(log[0].wParam)), IDCANCEL);
  EXPECT_TRUE(IsWindow(box));
}

TEST_F(DialogBox, NewItemTextIsShownAtTheNextPaint) {
  const HWND label = GetDlgItem(box, 100);
  TRect r;
  GetWindowRect(label, r);
  // Counts the black text pixels inside the label's screen rectangle; "100% done" has more glyphs
  // than "  0% ", so a repaint must raise the count.
  auto blackPixels = [&] {
    const TBitmap screen = display.Screen();
    const BYTE black = NearestHardwareIndex(RGB(0, 0, 0));
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        count += screen.Pixel(x, y) == black;
    return count;
  };
  const int before = blackPixels();
  EXPECT_GT(before, 0);
  ASSERT_TRUE(SetDlgItemText(box, 100, "100% done"));
  EXPECT_EQ(GetWindowText(label), "100% done");
  display.Advance(0);
  EXPECT_GT(blackPixels(), before);
}

TEST(ScreenDC, ReadsTheScreenAsTheWindowsShowItNowNotAsLastPresented) {
  TVirtualDisplay display;
  TLog log;
  TRecorder window(nullptr, log, {10, 10, 110, 60});
  window.fill = 249;
  ASSERT_TRUE(window.Create());
  display.Advance(0);
  {
    // Draws straight into the window after the last Advance, with no further one before the screen
    // is read: a copy kept from the last presentation would still give 249.
    TClientDC dc(window.GetHandle());
    dc.FillRect({0, 0, 100, 50}, TBrush(PALETTEINDEX(250)));
  }
  TScreenDC screen;
  // A COLORREF holds red in the low byte, then green, then blue.
  EXPECT_EQ(screen.GetPixel(20, 20), HardwarePalette()[250].peRed | (HardwarePalette()[250].peGreen << 8) |
                                         (DWORD{HardwarePalette()[250].peBlue} << 16));
  TMemoryDC memory(screen);
  TBitmap copy = CreateCompatibleBitmap(screen, 4, 4);
  memory.SelectObject(copy);
  // Copy pixel (n, n) is screen pixel (8 + n, 8 + n): (0, 0) falls outside the window, which
  // starts at (10, 10), and (3, 3), screen (11, 11), inside it.
  ASSERT_TRUE(memory.BitBlt(0, 0, 4, 4, screen, 8, 8, SRCCOPY));
  EXPECT_EQ(copy.Pixel(0, 0), NearestHardwareIndex(GetSysColor(COLOR_BACKGROUND))); // (8, 8): the desktop
  EXPECT_EQ(copy.Pixel(3, 3), 250);
}

} // namespace
