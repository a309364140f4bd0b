// @file The picker area.
#include "editor/picker_window.h"

#include "editor/portrait_compose.h"

// Supplies what the pickers have in common: the window's place and style, the source of its
// drawings, the blit of the page image and the scroll arithmetic. Derived classes create page_,
// may move pageOrigin_ and handle WM_VSCROLL themselves.
TPickerWindow::TPickerWindow(TWindow* parent, const TPalette& palette, std::string_view baseDir,
                             const std::string& archiveName)
    : TWindow(parent), drawings_(baseDir, palette, archiveName) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL;
  Attr.X = 308;
  Attr.Y = 54;
  Attr.W = WindowWidth;
  Attr.H = WindowHeight;
  SetBkgndColor(PALETTERGB(255, 255, 255));
}

LRESULT TPickerWindow::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
  case WM_SIZE:
    TWindow::WindowProc(msg, wParam, lParam);
    Invalidate(false);
    return 0;
  case WM_MOUSEWHEEL: // a row a notch, as the scroll bar's arrows
    // Three notches up become three SB_LINEUP messages, so the wheel takes the same path and
    // limits as the scroll bar.
    for (int notches = WheelNotches(wParam); notches != 0; notches += notches > 0 ? -1 : 1)
      SendMessage(WM_VSCROLL, notches > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    return 0;
  default:
    return TWindow::WindowProc(msg, wParam, lParam);
  }
}

void TPickerWindow::Paint(TDC& dc, bool, const TRect&) {
  if (!page_) return;
  TBitmapDC page(page_, drawings_.Palette());
  dc.BitBlt(pageOrigin_.x, pageOrigin_.y, page_.Width(), page_.Height(), page, 0, 0, SRCCOPY);
}

int RequestedScrollPosition(WPARAM code, LPARAM lParam, int p, int pageRows) {
  // The result may lie outside the range, such as -1 for a line up at 0; callers give it to the
  // scroll bar and read the position back.
  switch (code) {
  case SB_LINEUP:
    return p - 1;
  case SB_LINEDOWN:
    return p + 1;
  case SB_PAGEUP:
    return p - pageRows;
  case SB_PAGEDOWN:
    return p + pageRows;
  case SB_THUMBPOSITION:
  case SB_THUMBTRACK:
    return std::int16_t(LOWORD(lParam));
  default:
    // Codes such as SB_ENDSCROLL keep the position, so the callers see no change and do not
    // redraw.
    return p;
  }
}
