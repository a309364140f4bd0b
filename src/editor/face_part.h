// @file The part picker: every drawing of the current category as a scrollable grid of cells at the
// drawing's natural size; a double-click sends the cell to the canvas.
#pragma once

#include "editor/drawing_source.h"
#include "platform/win/window.h"

#include <string>
#include <string_view>

class TFacePart : public TWindow {
public:
  static constexpr int WindowWidth = 297;
  static constexpr int WindowHeight = 250;

  // A child of `parent` at (308, 54), 297 x 250, with a vertical scroll bar; its window shows
  // CurrentCategory each time it is created.
  TFacePart(TWindow* parent, const TPalette& palette, std::string_view baseDir, const std::string& archiveName);
  ~TFacePart() override;

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void SetupWindow() override;
  void Paint(TDC& dc, bool erase, const TRect& rect) override;

  // Draws cells first to first + count - 1 into the page image; cells past the last drawing, and drawings
  // that cannot be loaded, stay white.
  void DrawPage(int first, int count);

  const TBitmap& PageImage() const { return page_; }
  TPoint GridOrigin() const { return {x0_, y0_}; }
  int FirstRow() const { return firstRow_; }
  int Category() const { return category_; }

private:
  void LayOut();
  void OnVScroll(WPARAM code, LPARAM lParam);
  void OnLButtonDblClk(TPoint point);
  void FreePage();

  TDrawingSource drawings_;
  int category_ = 0;
  int count_ = 0, cellWidth_ = 0, cellHeight_ = 0;
  int x0_ = 0, y0_ = 0, firstRow_ = 0;
  TBitmap page_;
};

// The scroll position that a WM_VSCROLL request asks for, from the current position p: a line or a page
// (`pageRows`) up or down, or the thumb's position; p for any other code.
int RequestedScrollPosition(WPARAM code, LPARAM lParam, int p, int pageRows);
