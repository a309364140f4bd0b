// @file The part picker.
#include "editor/face_part.h"

#include "editor/editor_state.h"
#include "editor/portrait_compose.h"
#include "images/draw.h"
#include "messages/messages.h"

#include <algorithm>

// Lays out the drawings of one category as a grid and draws the visible rows into a page image. On
// creation LayOut computes the cells and the grid, SetupWindow makes an image of that size and
// DrawPage fills it; scrolling only redraws the same image from another row. The grid counts and
// the image are also published in the shared Picker values, from which the canvas takes a picked
// cell. A double-click is turned back into a cell index by the same grid arithmetic.
TFacePart::TFacePart(TWindow* parent, const TPalette& palette, std::string_view baseDir, const std::string& archiveName)
    : TPickerWindow(parent, palette, baseDir, archiveName) {}

TFacePart::~TFacePart() { Destroy(); }

void TFacePart::LayOut() {
  category_ = std::clamp(CurrentCategory, 0, PartCategoryCount - 1);
  const TPartCategory& info = PartCategories[std::size_t(category_)];
  count_ = info.drawingCount;
  cellWidth_ = info.width;
  cellHeight_ = info.height;
  PickerColumns = std::max(WindowWidth / cellWidth_, 1);
  // Rounded up, so a partly filled last row counts: 30 drawings in 4 columns give 7 + 1 = 8 rows.
  PickerRows = count_ / PickerColumns + (count_ % PickerColumns != 0 ? 1 : 0);
  // At least one row, even when a cell is taller than the window, and no more rows than the
  // category fills.
  PickerVisibleRows = std::clamp(WindowHeight / cellHeight_, 1, std::max(PickerRows, 1));
  PickerPageCells = PickerColumns * PickerVisibleRows;
  SetScrollRange(SB_VERT, 0, std::max(PickerRows - PickerVisibleRows, 0), false);
  SetScrollPos(SB_VERT, 0, false);
  // Centres the grid: 4 columns of 70 take 280 of 297 pixels, so the left margin is 17 / 2 = 8.
  pageOrigin_ = {(WindowWidth - cellWidth_ * PickerColumns) / 2, (WindowHeight - cellHeight_ * PickerVisibleRows) / 2};
  firstRow_ = 0;
}

void TFacePart::SetupWindow() {
  page_ = CreateCompatibleBitmap(TClientDC(GetHandle()), cellWidth_ * PickerColumns, cellHeight_ * PickerVisibleRows);
  PickerPageImage = page_;
  TWindow::SetupWindow();
}

LRESULT TFacePart::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
  case WM_CREATE: {
    // Must come first, since SetupWindow sizes the page image from the cells and grid set here.
    LayOut();
    const LRESULT result = TPickerWindow::WindowProc(msg, wParam, lParam);
    if (result == -1) return result;
    DrawPage(0, PickerPageCells);
    BringWindowToTop();
    ShowWindow(SW_SHOW);
    Invalidate(false);
    return result;
  }
  case WM_VSCROLL:
    OnVScroll(wParam, lParam);
    return 0;
  case WM_LBUTTONDBLCLK:
    OnLButtonDblClk(MAKEPOINT(lParam));
    return 0;
  case WM_DESTROY:
    FreePage();
    return TPickerWindow::WindowProc(msg, wParam, lParam);
  default:
    return TPickerWindow::WindowProc(msg, wParam, lParam);
  }
}

void TFacePart::FreePage() {
  // The shared image is dropped only while it is still this window's page, so one published by
  // another picker stays.
  if (PickerPageImage == page_) PickerPageImage.Delete();
  page_.Delete();
}

void TFacePart::DrawPage(int first, int count) {
  if (!page_) return;
  const TWaitCursor wait;
  TBitmapDC page(page_, drawings_.Palette());
  page.FillRect(GetClientRect(), TBrush(PALETTERGB(255, 255, 255)));
  // k counts drawings from 0 while their numbers start at 1, hence k + 1 in the limit and in the
  // load.
  for (int k = first; k < first + count && k + 1 <= count_; ++k) {
    const TBitmap drawing = drawings_.LoadPart(category_, k + 1);
    if (!drawing) continue;
    // The place within the page, not the category: with first = 8 and 4 columns, k = 13 is cell 5,
    // in column 1 of row 1.
    const int cell = k - first;
    DrawBitmapPart(page, cellWidth_ * (cell % PickerColumns), cellHeight_ * (cell / PickerColumns), cellWidth_,
                   cellHeight_, drawing, 0, 0, SRCCOPY);
  }
}

void TFacePart::OnVScroll(WPARAM code, LPARAM lParam) {
  const int requested = RequestedScrollPosition(code, lParam, GetScrollPos(SB_VERT), PickerVisibleRows);
  SetScrollPos(SB_VERT, requested);
  const int b = GetScrollPos(SB_VERT);
  if (b == firstRow_ || b < 0 || b > PickerRows - PickerVisibleRows) return;
  firstRow_ = b;
  // Scrolling moves by whole rows, so row 2 of a 4-column grid starts at index 8.
  DrawPage(b * PickerColumns, PickerPageCells);
  Invalidate(false);
}

void TFacePart::OnLButtonDblClk(TPoint point) {
  // Clicks in the margin pick nothing; with an origin of 8 and a width of 280, x runs from 8 to
  // 287.
  if (point.x < pageOrigin_.x || point.x > pageOrigin_.x + cellWidth_ * PickerColumns - 1 || point.y < pageOrigin_.y ||
      point.y > pageOrigin_.y + cellHeight_ * PickerVisibleRows - 1) {
    return;
  }
  PickerFirstRow = GetScrollPos(SB_VERT);
  const int row = (point.y - pageOrigin_.y) / cellHeight_, column = (point.x - pageOrigin_.x) / cellWidth_;
  int index = row * PickerColumns + column;
  const int remaining = count_ - PickerFirstRow * PickerColumns;
  // A blank cell after the last drawing picks that last drawing. With 30 drawings, 4 columns and
  // first row 5, 10 remain, so index 11 becomes 9. The index stays relative to the visible page.
  if (index >= remaining) index = remaining - 1;
  ::SendMessage(CanvasWindowHandle, PM_SELECTPART, WPARAM(category_), LPARAM(index));
}
