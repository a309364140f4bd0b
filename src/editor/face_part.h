// @file The part picker: every drawing of the current category as a scrollable grid of cells at the
// drawing's natural size; a double-click sends the cell to the canvas.
#pragma once

#include "editor/picker_window.h"

#include <string>
#include <string_view>

class TFacePart : public TPickerWindow {
public:
  // A child of `parent` in the picker area; its window shows
  // CurrentCategory each time it is created.
  TFacePart(TWindow* parent, const TPalette& palette, std::string_view baseDir, const std::string& archiveName);
  ~TFacePart() override;

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void SetupWindow() override;

  // Draws cells first to first + count - 1 into the page image; cells past the last drawing, and drawings
  // that cannot be loaded, stay white.
  void DrawPage(int first, int count);

  TPoint GridOrigin() const { return pageOrigin_; }
  int FirstRow() const { return firstRow_; }
  int Category() const { return category_; }

private:
  void LayOut();
  void OnVScroll(WPARAM code, LPARAM lParam);
  void OnLButtonDblClk(TPoint point);
  void FreePage();

  int category_ = 0;
  int count_ = 0, cellWidth_ = 0, cellHeight_ = 0;
  int firstRow_ = 0;
};
