/*
 * A small window whose look depends on two fields, colour_ and band_. The message handlers change
 * them and invalidate, and Paint draws from them, so a change shows at the next paint.
 */
#include "program_frame.h"

#include "platform/sys/dialogs.h"
#include "platform/sys/files.h"

TProgramFrame::TProgramFrame(std::string_view title) : TFrameWindow(nullptr, title) {
  Attr.Style = WS_POPUP;
  Attr.W = 640;
  Attr.H = 480;
}

// Destroyed here, while this class's overrides still apply; in the base destructor they no longer
// would.
TProgramFrame::~TProgramFrame() { Destroy(); }

LRESULT TProgramFrame::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
  case WM_CREATE:
    SetTimer(BandTimer, 500);
    break;
  case WM_TIMER:
    if (wParam != BandTimer) break;
    // A window timer repeats, so it is stopped at its first tick: the band appears once and stays.
    KillTimer(BandTimer);
    band_ = true;
    Invalidate(false);
    return 0;
  case WM_LBUTTONDOWN: {
    const TPoint p = MAKEPOINT(lParam);
    if (p.x < 320) {
      colour_ = colour_ == 249 ? 250 : 249;
      Invalidate(false);
    } else if (p.y >= 240) {
      if (MessageBox(GetHandle(), "Close?", "Test", MB_YESNO) == IDYES) CloseWindow();
    } else {
      TOpenSaveData data;
      data.DefExt = "txt";
      if (GetSaveFileName(GetHandle(), data)) {
        const std::string text = "saved";
        WriteFileAtomically(data.FileName, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
      }
    }
    return 0;
  }
  default:
    break;
  }
  return TFrameWindow::WindowProc(msg, wParam, lParam);
}

void TProgramFrame::Paint(TDC& dc, bool, const TRect&) {
  dc.FillRect(GetClientRect(), TBrush(PALETTEINDEX(colour_)));
  if (band_) dc.FillRect({0, 0, 640, 20}, TBrush(PALETTEINDEX(255)));
}
