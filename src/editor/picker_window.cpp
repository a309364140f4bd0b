// @file The picker area.
#include "editor/picker_window.h"

#include "editor/portrait_compose.h"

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
  if (msg == WM_SIZE) {
    TWindow::WindowProc(msg, wParam, lParam);
    Invalidate(false);
    return 0;
  }
  return TWindow::WindowProc(msg, wParam, lParam);
}

void TPickerWindow::Paint(TDC& dc, bool, const TRect&) {
  if (!page_) return;
  TBitmapDC page(page_, drawings_.Palette());
  dc.BitBlt(pageOrigin_.x, pageOrigin_.y, page_.Width(), page_.Height(), page, 0, 0, SRCCOPY);
}

int RequestedScrollPosition(WPARAM code, LPARAM lParam, int p, int pageRows) {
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
    return p;
  }
}
