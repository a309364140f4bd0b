// @file The picker area: the window at (308, 54), 297 x 250, with a vertical scroll bar, that shows one
// page image, drawn off screen from the kit's drawings. The part picker and the reference faces are both
// such windows.
#pragma once

#include "editor/drawing_source.h"
#include "platform/win/window.h"

#include <string>
#include <string_view>

class TPickerWindow : public TWindow {
public:
  static constexpr int WindowWidth = 297;
  static constexpr int WindowHeight = 250;

  // A wheel notch comes as a WM_VSCROLL of a row up or down, as from the scroll bar's arrows.
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  // Blits the page image at the page origin; the rest of the window keeps the white it was erased with.
  void Paint(TDC& dc, bool erase, const TRect& rect) override;

  const TBitmap& PageImage() const { return page_; }

protected:
  TPickerWindow(TWindow* parent, const TPalette& palette, std::string_view baseDir, const std::string& archiveName);

  TDrawingSource drawings_;
  TBitmap page_;
  TPoint pageOrigin_{0, 0};
};

// The scroll position that a WM_VSCROLL request asks for, from the current position p: a line or a page
// (`pageRows`) up or down, or the thumb's position; p for any other code.
int RequestedScrollPosition(WPARAM code, LPARAM lParam, int p, int pageRows);
