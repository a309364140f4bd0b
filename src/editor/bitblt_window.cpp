// @file The portrait canvas.
#include "editor/bitblt_window.h"

#include "editor/hot_spots.h"
#include "editor/portrait_compose.h"
#include "editor/portrait_file.h"
#include "images/draw.h"
#include "messages/messages.h"
#include "messages/string_ids.h"
#include "platform/sys/strings.h"

#include <algorithm>
#include <cstdlib>

// Runs the canvas on which a portrait is put together from one part per category. Presses, moves
// and releases of the mouse go through WindowProc: a press composes the portrait without the
// grabbed part into composed_, moves draw the part from drag_ over that background by way of
// work_, and the release writes the result back. `current_` is the part being handled and -1 when
// there is none, `selected_` is the one the keyboard acts on, and a part whose priority is 0 is
// absent. Finished changes go to history_ through RecordChange, while UndoPart and undo_ hold one
// deleted or replaced part for the right double-click.
const char* BackgroundHint() {
  // The receiver of the hint copies it at once, so one buffer serves every sender.
  static char text[80];
  LoadString(ProgramModule, BackgroundHintStringId, text, int(sizeof text));
  return text;
}

namespace {

HCURSOR ArrowCursor() { return LoadCursor(0, IDC_ARROW); }
HCURSOR HandCursor() { return LoadCursor(HINSTANCE{1}, "HANDCURS"); }

const TPartCategory& Category(int category) { return PartCategories[std::size_t(category)]; }

TPoint TopLeft(const PARTDEF& part) { return {part.x, part.y}; }

// Limits instead of wrapping round: 40000 becomes 32767, where a plain conversion would give
// -25536 and throw the part to the other side.
std::int16_t ToInt16(int value) { return std::int16_t(std::clamp(value, -32768, 32767)); }

// A one-pixel band around an edge: from `at` - 1 up to, but not including, `at` + 1.
bool InBand(int value, int at) { return value >= at - 1 && value < at + 1; }

} // namespace

TBitBltWindow::TBitBltWindow(TWindow* parent, const TPalette& palette, std::string_view baseDir,
                             const std::string& archiveName)
    : TWindow(parent), drawings_(baseDir, palette, archiveName) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  Attr.X = 26;
  Attr.Y = 43;
  Attr.W = CanvasWidth;
  Attr.H = CanvasHeight;
  PortraitParts = {};
  UndoPart = {};
}

TBitBltWindow::~TBitBltWindow() {
  // The window has to go before the bitmaps it paints from. Closing it here, not in the base
  // class's destructor, also means that virtual calls made on the way still reach this class.
  Destroy();
  for (TBitmap& bitmap : PartBitmaps)
    bitmap.Delete();
  PortraitParts = {};
  UndoPart = {};
}

void TBitBltWindow::SetupWindow() {
  // The base class goes first, because the code below needs the window. The portrait canvas, the
  // move area, the dragged part and the undo image each get a bitmap of fixed size, and the
  // drawing code limits its areas to these sizes.
  TWindow::SetupWindow();
  CanvasWindowHandle = GetHandle();
  for (TBitmap& bitmap : PartBitmaps)
    bitmap.Delete();
  const TClientDC window(GetHandle());
  composed_ = CreateCompatibleBitmap(window, CanvasWidth, CanvasHeight);
  work_ = CreateCompatibleBitmap(window, MoveAreaSize, MoveAreaSize);
  drag_ = CreateCompatibleBitmap(window, PartImageSize, PartImageSize);
  undo_ = CreateCompatibleBitmap(window, PartImageSize, PartImageSize);
  selected_ = -1;
  // Comes after the bitmaps are deleted, so the history starts from the state the canvas really
  // shows.
  history_.Reset(PortraitParts, PartBitmaps);
}

void TBitBltWindow::CleanupWindow() {
  KillTimer(PickCycleTimer);
  KillTimer(DeleteTimer);
  pickTimerPending_ = deleteTimerPending_ = false;
  // Cleared only if it still names this window, so that closing an old canvas does not wipe the
  // handle of a newer one.
  if (CanvasWindowHandle == GetHandle()) CanvasWindowHandle = 0;
  TWindow::CleanupWindow();
}

LRESULT TBitBltWindow::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
  case WM_ERASEBKGND:
    // Reports the background as erased without touching it: Paint covers the whole client area,
    // and erasing first would make it flicker.
    return 1;
  case WM_LBUTTONDOWN:
    OnLButtonDown(MAKEPOINT(lParam));
    return 0;
  case WM_MOUSEMOVE:
    OnMouseMove(MAKEPOINT(lParam));
    return 0;
  case WM_LBUTTONUP:
    OnLButtonUp();
    return 0;
  case WM_LBUTTONDBLCLK:
    OnLButtonDblClk(MAKEPOINT(lParam));
    return 0;
  case WM_RBUTTONDOWN:
    OnRButtonDown(MAKEPOINT(lParam));
    return 0;
  case WM_RBUTTONUP:
    OnRButtonUp();
    return 0;
  case WM_RBUTTONDBLCLK:
    OnRButtonDblClk();
    return 0;
  case WM_TIMER:
    OnTimer(UINT(wParam));
    return 0;
  case WM_SIZE:
    TWindow::WindowProc(msg, wParam, lParam);
    OnSize(LOWORD(lParam), HIWORD(lParam));
    return 0;
  case PM_SELECTPART:
    OnSelectPart(wParam, lParam);
    return 0;
  case PM_TAKEPART:
    OnTakePart(wParam, lParam);
    return 0;
  case PM_TAKEFACE:
    OnTakeFace();
    return 0;
  case WM_KEYDOWN:
    OnKeyDown(wParam);
    return 0;
  default:
    return TWindow::WindowProc(msg, wParam, lParam);
  }
}

void TBitBltWindow::Paint(TDC& dc, bool, const TRect&) {
  {
    // Composes afresh from the parts, so a caller that has changed them needs only Invalidate, as
    // MoveSelectedPart and Restore do.
    TBitmapDC composed(composed_, drawings_.Palette());
    ComposePortrait(composed, drawings_.Palette(), {0, 0, clientWidth_, clientHeight_}, PortraitParts, PartBitmaps, -1);
    dc.BitBlt(0, 0, clientWidth_, clientHeight_, composed, 0, 0, SRCCOPY);
  }
  // The copy above has wiped the inverted outline. Drawing it again keeps the rule that the
  // outline is on the screen while frameShown_ is set, which HideResizeFrame relies on to erase
  // it.
  if (frameShown_) {
    const int mode = dc.SetROP2(R2_NOT);
    const TPen pen = dc.SelectObject(TPen(RGB(0, 0, 0)));
    const TBrush brush = dc.SelectObject(TBrush::Hollow());
    dc.Rectangle(frameLeft_, frameTop_, frameRight_, frameBottom_);
    dc.SelectObject(brush);
    dc.SelectObject(pen);
    dc.SetROP2(mode);
  }
}

// ---- Inner operations ----------------------------------------------------------------------

int TBitBltWindow::PartAt(TPoint point) const {
  // The lowest priority number wins, and among equals the lowest category, since only a smaller
  // number replaces the best so far. Both edges count as inside: a part at x 10 with width 20 is
  // hit from 10 to 29.
  int best = 99, found = -1;
  for (int category = 0; category < PartCategoryCount; ++category) {
    const PARTDEF& part = PortraitParts[std::size_t(category)];
    if (part.priority == 0) continue;
    const bool inside = point.x >= part.x && point.x <= part.x + part.width - 1 && point.y >= part.y &&
                        point.y <= part.y + part.height - 1;
    if (inside && part.priority < best) {
      best = part.priority;
      found = category;
    }
  }
  return found;
}

// With -1 nothing is left out. With a category, composed_ becomes the background without that
// part, which DrawMovingPart needs so that no copy of the part stays behind at its old place.
void TBitBltWindow::ComposeExcept(int skip) {
  TBitmapDC composed(composed_, drawings_.Palette());
  ComposePortrait(composed, drawings_.Palette(), {0, 0, clientWidth_, clientHeight_}, PortraitParts, PartBitmaps, skip);
  TClientDC(GetHandle()).BitBlt(0, 0, clientWidth_, clientHeight_, composed, 0, 0, SRCCOPY);
}

// Repaints one area that covers the part's old and new place. During a drag last_ is the pointer,
// not the part's corner. Say a part 50 wide moves from x 100 to 104, grabbed 10 from its left
// edge: last_ is 110, so the area runs from 104 - StepLimit to 110 + 50 = 160 and holds both 100
// to 150 and 104 to 154. Background and part are joined in work_ and shown with one copy, so
// nothing flickers.
void TBitBltWindow::DrawMovingPart(TPoint topLeft) {
  if (current_ < 0) return;
  const TSize size = DrawnSize(PortraitParts[std::size_t(current_)]);
  const int mx = std::min(last_.x, topLeft.x), my = std::min(last_.y, topLeft.y);
  const int areaWidth = std::min(std::abs(last_.x - topLeft.x) + size.cx + StepLimit, MoveAreaSize);
  const int areaHeight = std::min(std::abs(last_.y - topLeft.y) + size.cy + StepLimit, MoveAreaSize);
  TBitmapDC work(work_, drawings_.Palette());
  {
    TBitmapDC composed(composed_, drawings_.Palette());
    work.BitBlt(0, 0, areaWidth, areaHeight, composed, mx - StepLimit, my - StepLimit, SRCCOPY);
  }
  if (size.cx > 0) {
    DrawTransparentBitmap(work, drawings_.Palette(), StepLimit + topLeft.x - mx, StepLimit + topLeft.y - my, size.cx,
                          size.cy, drag_, 0, 0, TransparentColor);
  }
  TClientDC(GetHandle()).BitBlt(mx - StepLimit, my - StepLimit, areaWidth, areaHeight, work, 0, 0, SRCCOPY);
}

// Reads the part's pixels back from the window, so DrawMovingPart must have drawn it at `topLeft`
// just before. After this composed_ holds the whole portrait again.
void TBitBltWindow::CommitPart(TPoint topLeft) {
  if (current_ < 0) return;
  const TSize size = DrawnSize(PortraitParts[std::size_t(current_)]);
  TBitmapDC composed(composed_, drawings_.Palette());
  composed.BitBlt(topLeft.x, topLeft.y, size.cx, size.cy, TClientDC(GetHandle()), topLeft.x, topLeft.y, SRCCOPY);
  PortraitModified = true;
}

// Expects current_ to be set and drag_ to hold the drawing; SetDrawing does the latter.
void TBitBltWindow::PlacePart() {
  if (current_ < 0) return;
  HideResizeFrame();
  PARTDEF& part = PortraitParts[std::size_t(current_)];
  const TPartCategory& info = Category(current_);
  // A part at (0, 0) counts as not yet placed. Otherwise the position stays, also after a delete,
  // since DeletePart leaves x and y alone: a new drawing appears where the former one lay.
  if (part.x == 0 && part.y == 0) {
    part.x = info.defaultX;
    part.y = info.defaultY;
  }
  // Size and priority come from the category, so a stretch given to the former drawing does not
  // carry over.
  part.width = info.width;
  part.height = info.height;
  part.priority = info.pickPriority;
  last_ = TopLeft(part);
  ComposeExcept(current_);
  DrawMovingPart(TopLeft(part));
  CommitPart(TopLeft(part));
  selected_ = current_;
  RecordChange();
}

// Lets overlapping parts of equal priority take turns. Say categories 3 and 7 both have priority 5
// under the click: after a click on 3, category 7 drops to 4, so PartAt finds it next time; after
// that click all go back to 5 and the search, wrapping round from 7, lowers 3. The category comes
// back unchanged if no other part qualifies.
int TBitBltWindow::CyclePick(int category, TPoint click) {
  for (int c = 0; c < PartCategoryCount; ++c) {
    PARTDEF& part = PortraitParts[std::size_t(c)];
    if (part.priority != 0) part.priority = Category(c).pickPriority;
  }
  if (category < 0 || category >= PartCategoryCount) return category;
  const std::int16_t priority = PortraitParts[std::size_t(category)].priority;
  for (int step = 1; step < PartCategoryCount; ++step) {
    const int c = (category + step) % PartCategoryCount;
    PARTDEF& part = PortraitParts[std::size_t(c)];
    const bool inside = click.x >= part.x && click.x <= part.x + part.width - 1 && click.y >= part.y &&
                        click.y <= part.y + part.height - 1;
    if (part.priority != 0 && inside && part.priority == priority) {
      --part.priority;
      return c;
    }
  }
  return category;
}

void TBitBltWindow::ClearPortrait() {
  // A drag cannot go on without its part (a command may come while the mouse is held).
  EndDrag();
  PortraitParts = {};
  for (TBitmap& bitmap : PartBitmaps)
    bitmap.Delete();
  PortraitModified = false;
  current_ = -1;
  selected_ = -1;
  // Turns off the right double-click's undo, which ignores a negative category. The cleared state
  // still goes into the history below, so the keyboard can bring the portrait back.
  UndoPart.category = -1;
  HideResizeFrame();
  Invalidate(true);
  RecordChange();
}

// Inverting the same outline a second time erases it. Call this before anything is drawn over the
// window: once the outline has been painted over, a second inversion would make it appear.
void TBitBltWindow::HideResizeFrame() {
  if (frameShown_) DrawFrameOutline();
  frameShown_ = false;
  edgeDrag_ = false;
  dragLeft_ = dragRight_ = dragTop_ = dragBottom_ = false;
}

void TBitBltWindow::DrawFrameOutline() {
  TClientDC dc(GetHandle());
  dc.SetROP2(R2_NOT);
  dc.SelectObject(TPen(RGB(0, 0, 0)));
  dc.SelectObject(TBrush::Hollow());
  dc.Rectangle(frameLeft_, frameTop_, frameRight_, frameBottom_);
}

// The image is made from the part's present definition, so a new size must be stored before the
// call. Without an image drag_ keeps what it held.
void TBitBltWindow::FillDragImage(int category) {
  const PARTDEF& part = PortraitParts[std::size_t(category)];
  const TBitmap image = DrawnPartImage(category, part, PartBitmaps[std::size_t(category)], drawings_.Palette());
  if (!image) return;
  TBitmapDC drag(drag_, drawings_.Palette());
  DrawBitmapPart(drag, 0, 0, image.Width(), image.Height(), image, 0, 0, SRCCOPY);
}

void TBitBltWindow::SendHint(int category) {
  const HWND parent = GetParent(GetHandle());
  if (category < 0) {
    ::SendMessage(parent, PM_HINT, HINT_TEXT, PointerToLParam(BackgroundHint()));
  } else {
    ::SendMessage(parent, PM_HINT, WPARAM(Category(category).nameStringId), 0);
  }
}

// KillTimer does not take back a WM_TIMER already in the queue; clearing the flag makes OnTimer
// ignore one that still arrives.
void TBitBltWindow::CancelTimer(UINT id, bool& pending) {
  if (pending) KillTimer(id);
  pending = false;
}

// ---- Moving a part -------------------------------------------------------------------------

void TBitBltWindow::OnLButtonDown(TPoint point) {
  if (frameShown_) {
    // Left, right, top, bottom: the first band that holds the point is the edge to drag.
    if (InBand(point.x, frameLeft_) && point.y >= frameTop_ && point.y < frameBottom_) {
      dragLeft_ = true;
    } else if (InBand(point.x, frameRight_) && point.y >= frameTop_ && point.y < frameBottom_) {
      dragRight_ = true;
    } else if (InBand(point.y, frameTop_) && point.x >= frameLeft_ && point.x < frameRight_) {
      dragTop_ = true;
    } else if (InBand(point.y, frameBottom_) && point.x >= frameLeft_ && point.x < frameRight_) {
      dragBottom_ = true;
    } else {
      // While the frame is shown, a press away from its edges does nothing: no part is grabbed and
      // the frame stays.
      return;
    }
    SetCursor(LoadCursor(0, dragLeft_ || dragRight_ ? IDC_SIZEWE : IDC_SIZENS));
    SetCapture();
    edgeDrag_ = true;
    return;
  }
  CancelTimer(PickCycleTimer, pickTimerPending_);
  const int category = PartAt(point);
  if (category < 0) return;
  current_ = category;
  selected_ = category;
  SetCursor(HandCursor());
  click_ = point;
  SetCapture();
  leftDrag_ = true;
  // The background without the part must be ready before the part is first drawn over it. The grab
  // offset then keeps the same spot of the part under the pointer for the whole drag.
  ComposeExcept(category);
  const PARTDEF& part = PortraitParts[std::size_t(category)];
  grab_ = {point.x - part.x, point.y - part.y};
  last_ = point;
  FillDragImage(category);
  DrawMovingPart(TopLeft(part));
}

void TBitBltWindow::OnMouseMove(TPoint point) {
  if (leftDrag_) {
    TPoint p = point;
    // A pointer that leaves the canvas is put back at the edge, one axis per message. The clamp
    // after this block limits both axes for the drawing, whatever the pointer does.
    if (p.x < 0 || p.y < 0 || p.x >= clientWidth_ || p.y >= clientHeight_) {
      if (p.y < 0) {
        p.y = 0;
      } else if (p.y > CanvasHeight) {
        p.y = CanvasHeight - 1;
      } else if (p.x < 0) {
        p.x = 0;
      } else if (p.x > CanvasWidth) {
        p.x = CanvasWidth - 1;
      }
      const TPoint screen = ClientToScreen(p);
      SetCursorPos(screen.x, screen.y);
    }
    p.x = std::clamp(p.x, 0, CanvasWidth);
    p.y = std::clamp(p.y, 0, CanvasHeight);
    bool limited = true;
    // Holds the step along x, or else along y, to StepLimit, the margin by which DrawMovingPart
    // widens its area. The pointer is set back to the limited place too, so it does not run ahead
    // of the part.
    if (std::abs(p.x - last_.x) > StepLimit) {
      p.x = last_.x + (p.x > last_.x ? StepLimit : -StepLimit);
    } else if (std::abs(p.y - last_.y) > StepLimit) {
      p.y = last_.y + (p.y > last_.y ? StepLimit : -StepLimit);
    } else {
      limited = false;
    }
    if (limited) {
      const TPoint screen = ClientToScreen(p);
      SetCursorPos(screen.x, screen.y);
    }
    SendHint(current_);
    DrawMovingPart({p.x - grab_.x, p.y - grab_.y});
    // Updated only after the drawing, because DrawMovingPart needs the former pointer position to
    // cover the part's former place.
    last_ = p;
    return;
  }
  if (edgeDrag_) {
    DragEdge(point);
  } else if (frameShown_) {
    const bool nearSide = point.y >= frameTop_ && point.y <= frameBottom_ &&
                          (std::abs(point.x - frameLeft_) <= 1 || std::abs(point.x - frameRight_) <= 1);
    const bool nearEnd = point.x >= frameLeft_ && point.x <= frameRight_ &&
                         (std::abs(point.y - frameTop_) <= 1 || std::abs(point.y - frameBottom_) <= 1);
    if (nearEnd) {
      SetCursor(LoadCursor(0, IDC_SIZENS));
    } else if (nearSide) {
      SetCursor(LoadCursor(0, IDC_SIZEWE));
    }
  }
  SendHint(PartAt(point));
}

void TBitBltWindow::OnLButtonUp() {
  if (edgeDrag_) {
    ApplyResizeFrame();
    return;
  }
  if (!leftDrag_) return;
  ReleaseCapture();
  leftDrag_ = false;
  // The part lies where the last move drew it: the pointer as limited and pulled in, less the grab offset.
  const TPoint topLeft{last_.x - grab_.x, last_.y - grab_.y};
  PARTDEF& part = PortraitParts[std::size_t(current_)];
  // A release where the press was counts as a click. Its effect waits for the timer, so that a
  // double-click can still cancel it, and current_ stays set because OnTimer passes it to
  // CyclePick.
  if (last_ == click_) {
    SetTimer(PickCycleTimer, ClickDelayMs);
    pickTimerPending_ = true;
    SetCursor(ArrowCursor());
    const TSize size = DrawnSize(part);
    // The press composed the background without this part, so it has to be copied back; as nothing
    // moved, the portrait is neither marked as modified nor recorded.
    TBitmapDC composed(composed_, drawings_.Palette());
    composed.BitBlt(part.x, part.y, size.cx, size.cy, TClientDC(GetHandle()), part.x, part.y, SRCCOPY);
    return;
  }
  CommitPart(topLeft);
  part.x = ToInt16(topLeft.x);
  part.y = ToInt16(topLeft.y);
  SetCursor(ArrowCursor());
  // Must follow CommitPart, which does nothing once current_ is -1.
  current_ = -1;
  RecordChange();
}

// ---- The resize frame ----------------------------------------------------------------------

void TBitBltWindow::OnLButtonDblClk(TPoint point) {
  // The first click of the pair has started the pick timer; left running, it would change the pick
  // order and reset current_, which ApplyResizeFrame needs to know the part.
  CancelTimer(PickCycleTimer, pickTimerPending_);
  HideResizeFrame();
  const int category = PartAt(point);
  if (category < 0) return;
  current_ = category;
  selected_ = category;
  const PARTDEF& part = PortraitParts[std::size_t(category)];
  frameLeft_ = part.x;
  frameTop_ = part.y;
  frameRight_ = part.x + part.width - 1;
  frameBottom_ = part.y + part.height - 1;
  DrawFrameOutline();
  frameShown_ = true;
  dragLeft_ = dragRight_ = dragTop_ = dragBottom_ = false;
}

// The first call erases the outline at the old edges and the second draws it at the new ones, so
// no edge may change outside this pair. An edge may cross its opposite; ApplyResizeFrame sorts
// them.
void TBitBltWindow::DragEdge(TPoint point) {
  DrawFrameOutline();
  if (dragLeft_) frameLeft_ = point.x;
  if (dragRight_) frameRight_ = point.x;
  if (dragTop_) frameTop_ = point.y;
  if (dragBottom_) frameBottom_ = point.y;
  DrawFrameOutline();
}

void TBitBltWindow::ApplyResizeFrame() {
  const int category = current_;
  // A frame pulled inside out is turned round: with the left edge at 80 and the right one at 50,
  // the part gets x 50 and width 31, both edges included.
  const int left = std::min(frameLeft_, frameRight_), right = std::max(frameLeft_, frameRight_);
  const int top = std::min(frameTop_, frameBottom_), bottom = std::max(frameTop_, frameBottom_);
  HideResizeFrame();
  ReleaseCapture();
  if (category < 0) return;
  // Composing the whole canvas without the part wipes its old size from the window before the new
  // one is drawn.
  ComposeExcept(category);
  PARTDEF& part = PortraitParts[std::size_t(category)];
  part.x = ToInt16(left);
  part.y = ToInt16(top);
  // The drawn size stays within the part images.
  part.width = std::int16_t(std::min(right - left + 1, PartImageSize));
  part.height = std::int16_t(std::min(bottom - top + 1, PartImageSize));
  FillDragImage(category);
  DrawMovingPart(TopLeft(part));
  CommitPart(TopLeft(part));
  current_ = -1;
  selected_ = category;
  RecordChange();
}

// ---- Delete and undo -----------------------------------------------------------------------

// While a part or a frame edge is dragged the right button does nothing: its capture would end the drag's,
// and a delete or an undo would change the part under the drag.
void TBitBltWindow::OnRButtonDown(TPoint point) {
  if (leftDrag_ || edgeDrag_) return;
  CancelTimer(DeleteTimer, deleteTimerPending_);
  rightClick_ = point;
  SetCapture();
  rightDown_ = true;
}

void TBitBltWindow::OnRButtonUp() {
  // The second press of a double-click arrives as WM_RBUTTONDBLCLK and does not set rightDown_, so
  // its release ends here and does not start a delete right after the undo.
  if (!rightDown_) return;
  rightDown_ = false;
  if (leftDrag_ || edgeDrag_) return; // a drag began while the button was held and keeps the capture
  ReleaseCapture();
  SetTimer(DeleteTimer, ClickDelayMs);
  deleteTimerPending_ = true;
  SetCursor(ArrowCursor());
}

void TBitBltWindow::OnRButtonDblClk() {
  if (leftDrag_ || edgeDrag_) return;
  CancelTimer(DeleteTimer, deleteTimerPending_);
  Undo();
}

void TBitBltWindow::OnTimer(UINT id) {
  if (id != PickCycleTimer && id != DeleteTimer) return;
  // A window timer repeats until it is killed, so this makes it fire once for each click.
  KillTimer(id);
  const bool pending = id == PickCycleTimer ? pickTimerPending_ : deleteTimerPending_;
  // The timer that comes due first also drops the other one, whose own message then finds its flag
  // cleared.
  pickTimerPending_ = deleteTimerPending_ = false;
  if (!pending) return;
  if (id == PickCycleTimer) {
    const int result = CyclePick(current_, click_);
    SetCursor(ArrowCursor());
    SendHint(result);
    current_ = -1;
  } else {
    DeletePartAt(rightClick_);
  }
}

// Gives a drag up without committing it. The part's definition changes only on release, so
// composing everything again shows the part at its old place and size.
void TBitBltWindow::EndDrag() {
  if (!leftDrag_ && !edgeDrag_) return;
  ReleaseCapture();
  leftDrag_ = false;
  HideResizeFrame();
  SetCursor(ArrowCursor());
  ComposeExcept(-1);
}

void TBitBltWindow::DeletePartAt(TPoint point) {
  // A delete that comes due while a part or a frame edge is dragged ends the drag first: the dragged part
  // stays where it was and the mouse is released, so that no drag goes on without its part or its capture.
  EndDrag();
  HideResizeFrame();
  DeletePart(PartAt(point));
}

void TBitBltWindow::DeletePart(int category) {
  current_ = category;
  if (category < 0) return;
  // Saved before anything is cleared, so that Undo can bring back the drawing and its position.
  UndoPart.category = category;
  UndoPart.part = PortraitParts[std::size_t(category)];
  const TBitmap& bitmap = PartBitmaps[std::size_t(category)];
  if (bitmap) {
    TBitmapDC undo(undo_, drawings_.Palette());
    DrawBitmapAt(undo, 0, 0, bitmap, SRCCOPY, 0, 0);
  }
  ComposeExcept(category);
  PARTDEF& part = PortraitParts[std::size_t(category)];
  // Priority 0 is what marks the part as absent. The position is left in place for the next
  // drawing of this category.
  part.width = part.height = part.priority = 0;
  PartBitmaps[std::size_t(category)].Delete();
  current_ = -1;
  if (selected_ == category) selected_ = -1;
  // A portrait without parts counts as unmodified, so deleting the last part clears the flag.
  PortraitModified = AnyPartPresent(PortraitParts);
  RecordChange();
}

// ---- The keyboard and the history ----------------------------------------------------------

void TBitBltWindow::OnKeyDown(WPARAM key) {
  if (MouseBusy()) return;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  // With Ctrl held, other keys end here too, so Ctrl with an arrow or Delete changes nothing.
  // Letter keys arrive as capitals whether or not Shift is down, which is why Shift is asked for
  // separately.
  if (GetKeyState(VK_CONTROL) < 0) {
    if (key == 'Z' && !shift) UndoChange();
    if ((key == 'Z' && shift) || key == 'Y') RedoChange();
    return;
  }
  const int step = shift ? ShiftArrowStep : ArrowStep;
  switch (key) {
  case VK_DELETE:
    DeleteSelectedPart();
    break;
  case VK_LEFT:
    MoveSelectedPart(-step, 0);
    break;
  case VK_RIGHT:
    MoveSelectedPart(step, 0);
    break;
  case VK_UP:
    MoveSelectedPart(0, -step);
    break;
  case VK_DOWN:
    MoveSelectedPart(0, step);
    break;
  default:
    break;
  }
}

void TBitBltWindow::DeleteSelectedPart() {
  if (selected_ < 0 || PortraitParts[std::size_t(selected_)].priority == 0) return;
  HideResizeFrame();
  DeletePart(selected_);
}

void TBitBltWindow::MoveSelectedPart(int dx, int dy) {
  if (selected_ < 0) return;
  PARTDEF& part = PortraitParts[std::size_t(selected_)];
  if (part.priority == 0) return;
  // Within the range where the part lies inside the canvas (or covers it), or at least no further out.
  const auto moved = [](int at, int by, int room) {
    // With a room of 200, a part at 195 moved by 10 stops at 200. One already out at 250 cannot go
    // further but can come back to 240. A part 30 wider than the canvas has a room of -30 and
    // moves between -30 and 0.
    const int low = std::min({0, room, at}), high = std::max({0, room, at});
    return std::clamp(at + by, low, high);
  };
  const int x = moved(part.x, dx, CanvasWidth - part.width), y = moved(part.y, dy, CanvasHeight - part.height);
  // A part stopped at the limit has not changed, so no empty step enters the history.
  if (x == part.x && y == part.y) return;
  HideResizeFrame();
  part.x = ToInt16(x);
  part.y = ToInt16(y);
  PortraitModified = true;
  Invalidate(false);
  RecordChange();
}

// Called once a change is complete, not during a drag, so one undo step takes back the whole
// gesture.
void TBitBltWindow::RecordChange() { history_.Record(PortraitParts, PartBitmaps); }

void TBitBltWindow::PortraitReplaced() {
  // The selection is a category of the old portrait; kept, it would let the keyboard act on a part
  // the user has not picked in the new one.
  selected_ = -1;
  RecordChange();
}

bool TBitBltWindow::UndoChange() {
  const TPortraitState* state = history_.Undo();
  if (state) Restore(*state);
  return state != nullptr;
}

bool TBitBltWindow::RedoChange() {
  const TPortraitState* state = history_.Redo();
  if (state) Restore(*state);
  return state != nullptr;
}

// Puts a state from the history back. The drag ends first, as its part may not exist in that
// state. Bitmaps are copied, so later edits leave the history's own untouched, and nothing is
// recorded, since that would add the step back as a new change.
void TBitBltWindow::Restore(const TPortraitState& state) {
  EndDrag();
  HideResizeFrame();
  PortraitParts = state.parts;
  for (std::size_t c = 0; c < PartBitmaps.size(); ++c)
    PartBitmaps[c] = CopyBitmap(state.bitmaps[c]);
  current_ = -1;
  if (selected_ >= 0 && PortraitParts[std::size_t(selected_)].priority == 0) selected_ = -1;
  PortraitModified = AnyPartPresent(PortraitParts);
  Invalidate(false);
}

// Works apart from history_: it brings back the part last deleted or replaced, and PlacePart then
// records this as a change of its own, which the keyboard's undo can take back.
void TBitBltWindow::Undo() {
  const int category = UndoPart.category;
  if (category < 0 || category >= PartCategoryCount) return;
  current_ = category;
  SetDrawing(category, undo_, 0, 0);
  PortraitParts[std::size_t(category)] = UndoPart.part;
  PlacePart();
}

// ---- Parts from the picker and the reference faces -------------------------------------------

void TBitBltWindow::BeginNewDrawing(int category) {
  current_ = category;
  const TBitmap& old = PartBitmaps[std::size_t(category)];
  // If the category has no drawing yet, the undo slot keeps the part saved earlier.
  if (!old) return;
  UndoPart.category = category;
  UndoPart.part = PortraitParts[std::size_t(category)];
  TBitmapDC undo(undo_, drawings_.Palette());
  DrawBitmapAt(undo, 0, 0, old, SRCCOPY, 0, 0);
}

void TBitBltWindow::SetDrawing(int category, const TBitmap& drawing, int sx, int sy) {
  const TPartCategory& info = Category(category);
  TBitmap& slot = PartBitmaps[std::size_t(category)];
  if (!slot) slot = MakeBlankBitmap(info.width, info.height, drawings_.Palette());
  if (drawing) {
    CopyIntoBitmap(slot, drawings_.Palette(), 0, 0, info.width, info.height, drawing, sx, sy);
  } else {
    // An empty drawing leaves the slot wholly transparent, so the part exists but shows nothing.
    TBitmapDC(slot, drawings_.Palette()).FillRect({0, 0, info.width, info.height}, TBrush(TransparentColor));
  }
  // PlacePart draws from drag_, so the new drawing has to be there before it runs.
  TBitmapDC drag(drag_, drawings_.Palette());
  DrawBitmapAt(drag, 0, 0, slot, SRCCOPY, 0, 0);
}

void TBitBltWindow::OnSelectPart(WPARAM categoryParam, LPARAM cellParam) {
  // WPARAM is unsigned, so a negative category turns into a huge number and is refused here as
  // well. Zero columns must be refused because the cell is divided by them below.
  if (categoryParam >= WPARAM(PartCategoryCount) || PickerColumns <= 0 || !PickerPageImage) return;
  if (cellParam < 0 || cellParam >= PickerPageCells) return;
  const int category = int(categoryParam), cell = int(cellParam);
  const TPartCategory& info = Category(category);
  BeginNewDrawing(category);
  // Drawings are numbered from 1. With 5 columns and row 2 shown first, cell 7 is drawing 2 * 5 +
  // 7 + 1 = 18, cut from column 2, row 1 of the page image.
  PortraitParts[std::size_t(category)].drawing = ToInt16(PickerFirstRow * PickerColumns + cell + 1);
  SetDrawing(category, PickerPageImage, info.width * (cell % PickerColumns), info.height * (cell / PickerColumns));
  PlacePart();
}

void TBitBltWindow::OnTakePart(WPARAM categoryParam, LPARAM drawingIndex) {
  // The drawing is opened by the hot spot's name, so only a plain drawing name of this category is taken.
  const auto named = ParseHotSpotName(HotSpotName);
  if (!named || categoryParam >= WPARAM(PartCategoryCount) || named->category != int(categoryParam)) return;
  const int category = int(categoryParam);
  BeginNewDrawing(category);
  // Limited before 1 is added, so the sum cannot overflow and the number lies between 0 and 32767;
  // an index of -1 gives 0.
  PortraitParts[std::size_t(category)].drawing = ToInt16(int(std::clamp<LPARAM>(drawingIndex, -1, 32766)) + 1);
  const std::string path = drawings_.BaseDir() + Category(category).folder + "\\" + HotSpotName + ".bmp";
  const TBitmap drawing = drawings_.Load(path, category);
  SetDrawing(category, drawing, 0, 0);
  PlacePart();
}

void TBitBltWindow::OnTakeFace() {
  // As loading a portrait does: a frame around a part of the old portrait would stretch the new one.
  HideResizeFrame();
  const HCURSOR previous = SetCursor(LoadCursor(0, IDC_WAIT));
  // If the file cannot be read, the portrait and its history stay as they were and the canvas is
  // merely repainted.
  if (const auto file = ReadPortraitBytes(ReferencePortraitFile)) {
    ReadPortraitFile(*file, false, drawings_, PortraitParts, PartBitmaps);
    PortraitReplaced();
  }
  Invalidate(false);
  // Paints at once, while the wait cursor still shows, instead of when the message queue runs
  // empty.
  UpdateWindow();
  SetCursor(previous);
}

// Keeps the size that Paint and ComposeExcept draw to. composed_ is not made anew, only filled
// with paper, and the repaint asked for at the end composes the parts on it.
void TBitBltWindow::OnSize(int width, int height) {
  clientWidth_ = width;
  clientHeight_ = height;
  TBitmapDC(composed_, drawings_.Palette()).FillRect({0, 0, width, height}, TBrush(CanvasPaper));
  const HCURSOR previous = SetCursor(LoadCursor(0, IDC_WAIT));
  BringWindowToTop();
  SetCursor(previous);
  Invalidate(true);
}
