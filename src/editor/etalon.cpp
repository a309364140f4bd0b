// @file The reference faces.
#include "editor/etalon.h"

#include "editor/bitblt_window.h"
#include "editor/catalogue.h"
#include "editor/editor_state.h"
#include "editor/portrait_compose.h"
#include "images/draw.h"
#include "messages/messages.h"

#include <algorithm>

// Shows one reference face at a time and turns mouse actions over it into messages to the parent
// and the canvas. Window creation and WM_VSCROLL both lead to LoadFace, which sets the face index,
// the hot spots, the portrait path and the page image together, so the spots that the mouse
// handlers search belong to the face on screen. The page image is made in SetupWindow and deleted
// on WM_DESTROY, so it belongs to the window and not to the object's whole life.
TEtalon::TEtalon(TWindow* parent, const TPalette& palette, std::string_view baseDir, const std::string& archiveName)
    : TPickerWindow(parent, palette, baseDir, archiveName) {}

// Destroy is called here because the object is still a TEtalon; from a base destructor, virtual
// calls would no longer reach this class's WindowProc.
TEtalon::~TEtalon() { Destroy(); }

void TEtalon::SetupWindow() {
  page_ = CreateCompatibleBitmap(TClientDC(GetHandle()), ReferencePictureWidth, ReferencePictureHeight);
  TWindow::SetupWindow();
}

LRESULT TEtalon::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
  case WM_CREATE: {
    PickerColumns = 1;
    PickerRows = ReferenceFaceCount;
    PickerVisibleRows = 1;
    PickerPageCells = 1;
    // Scroll positions count from 0 and faces from 1, so position 3 is face 4.
    SetScrollRange(SB_VERT, 0, ReferenceFaceCount - 1, false);
    SetScrollPos(SB_VERT, 0, false);
    const LRESULT result = TPickerWindow::WindowProc(msg, wParam, lParam);
    // A result of -1 makes window creation fail, so nothing is loaded or shown.
    if (result == -1) return result;
    // LoadFace draws only into an existing page image; run before the base handling, it would set
    // the spots and paths but leave the picture out.
    LoadFace(0);
    BringWindowToTop();
    ShowWindow(SW_SHOW);
    Invalidate(false);
    return result;
  }
  case WM_ERASEBKGND:
    // Nonzero tells Windows that the background is done, which avoids a white flash before the
    // page is blitted.
    return 1;
  case WM_VSCROLL:
    OnVScroll(wParam, lParam);
    return 0;
  case WM_MOUSEMOVE:
    OnMouseMove(MAKEPOINT(lParam));
    return 0;
  case WM_LBUTTONDBLCLK:
    OnLButtonDblClk(MAKEPOINT(lParam));
    return 0;
  case WM_RBUTTONDOWN:
    ::SendMessage(CanvasWindowHandle, PM_TAKEFACE, 0, 0);
    return 0;
  case WM_DESTROY:
    page_.Delete();
    return TPickerWindow::WindowProc(msg, wParam, lParam);
  default:
    return TPickerWindow::WindowProc(msg, wParam, lParam);
  }
}

void TEtalon::LoadFace(int k) {
  firstRow_ = std::clamp(k, 0, ReferenceFaceCount - 1);
  const int face = firstRow_ + 1;
  hotSpotPath_ = ReferenceHotSpotPath(drawings_.BaseDir(), face);
  ReferencePortraitFile = ReferencePortraitPath(drawings_.BaseDir(), face);
  hotSpots_ = TCollHotSpots(hotSpotPath_);
  if (!page_) return;
  const TWaitCursor wait;
  TBitmapDC page(page_, drawings_.Palette());
  // Clears the face shown before, so a picture that cannot be loaded leaves a white page.
  page.FillRect(GetClientRect(), TBrush(PALETTERGB(255, 255, 255)));
  const TBitmap picture = drawings_.Load(ReferencePicturePath(drawings_.BaseDir(), face), -1);
  if (picture) {
    DrawBitmapPart(page, 0, 0, ReferencePictureWidth, ReferencePictureHeight, picture, 0, 0, SRCCOPY);
  }
}

void TEtalon::OnVScroll(WPARAM code, LPARAM lParam) {
  SetScrollPos(SB_VERT, RequestedScrollPosition(code, lParam, GetScrollPos(SB_VERT), 1));
  // The scroll bar limits the position to its range, so it is read back: a line up at face 1 asks
  // for -1, comes back as 0 and changes nothing.
  const int b = GetScrollPos(SB_VERT);
  if (b == firstRow_ || b < 0 || b > ReferenceFaceCount - 1) return;
  LoadFace(b);
  Invalidate(false);
}

void TEtalon::OnMouseMove(TPoint point) {
  const HWND parent = GetParent(GetHandle());
  const int spot = hotSpots_.SpotAt(point.x, point.y);
  const int categoryNumber = spot < 0 ? 0 : HotSpotCategoryNumber(hotSpots_.SpotName(spot));
  // A spot whose name carries no category of the catalogue names nothing, as the background does.
  if (categoryNumber < 1 || categoryNumber > PartCategoryCount) {
    ::SendMessage(parent, PM_HINT, HINT_TEXT, PointerToLParam(BackgroundHint()));
  } else {
    ::SendMessage(parent, PM_HINT, WPARAM(categoryNumber + 112), 0);
  }
}

void TEtalon::OnLButtonDblClk(TPoint point) {
  const int spot = hotSpots_.SpotAt(point.x, point.y);
  if (spot < 0) return;
  const std::string name = hotSpots_.SpotName(spot);
  const auto part = ParseHotSpotName(name);
  if (!part) return;
  // Set before the message, because SendMessage returns only after the canvas has handled it. The
  // drawing is sent counted from 0: "v02015" goes out as category 1, drawing 14.
  HotSpotName = name;
  ::SendMessage(CanvasWindowHandle, PM_TAKEPART, WPARAM(part->category), LPARAM(part->drawing - 1));
}
