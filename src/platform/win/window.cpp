// @file Windows: creation, destruction, the tree and Z order, geometry, showing, activation, focus,
// capture, invalid regions and painting, and the default processing of messages.
#include "platform/gdi/dc_state.h"
#include "platform/win/desktop.h"

#include <algorithm>

namespace {

constexpr int kBorderWidth = 1;
// Window sizes may come from description files: a window is at most this large on each side, which keeps
// its surface within bounds.
constexpr int kMaxWindowSide = 4096;

// A negative length becomes 0 and an oversized one the maximum, so -3 gives 0 and 5000 gives 4096.
int SideLength(int length) { return std::clamp(length, 0, kMaxWindowSide); }

// Removes an entry of a list without duplicates, looking from the end: windows destroyed newest first
// (as a parent destroys its children) are then taken off in constant time.
template <class T> void RemoveFrom(std::vector<T>& list, const T& entry) {
  const auto found = std::find(list.rbegin(), list.rend(), entry);
  // base() of a reverse iterator points one past the entry it stands for, so the iterator is
  // stepped once more before converting. In {A, B, C} with B found, std::next(found).base() is the
  // forward iterator to B. An entry that is not in the list changes nothing.
  if (found != list.rend()) list.erase(std::next(found).base());
}

// Climbs the parent links and stops at the first top-level window, so a pop-up does not count as a
// descendant of its owner although its parent field holds the owner. An unknown handle gives
// false.
bool IsDescendantOrSelf(HWND hwnd, HWND ancestor) {
  for (TWindowData* w = Desktop().Find(hwnd); w; w = w->IsTopLevel() ? nullptr : Desktop().Find(w->parent))
    if (w->handle == ancestor) return true;
  return false;
}

// Visible on the screen: it and all its ancestors are shown, and its top-level window is not minimised.
bool IsShownOnScreen(const TWindowData& w) {
  for (const TWindowData* p = &w; p; p = p->IsTopLevel() ? nullptr : Desktop().Find(p->parent)) {
    if (!p->visible) return false;
    if (p->IsTopLevel()) return TopLevelOnScreen(*p);
  }
  // Reached only when a parent handle finds no window; the ancestors seen so far were all shown.
  return true;
}

// Marks the whole client area of the window and of all its descendants, hidden ones too: a hidden
// window keeps its region, and painting passes it over until it is shown. An erase asked for
// earlier is kept even if this call asks for none.
void InvalidateTree(TWindowData& w, bool erase) {
  // The regions are filled directly here and not through InvalidateRect, so the cached paint order
  // has to be dropped by hand.
  Desktop().PaintOrderChanged();
  w.invalid.Clear();
  const TSize size = w.ClientSize();
  w.invalid.Add({0, 0, size.cx, size.cy});
  w.eraseNeeded = w.eraseNeeded || erase;
  for (HWND child : w.children)
    if (TWindowData* c = Desktop().Find(child)) InvalidateTree(*c, erase);
}

// The area `rect` of the parent's client area was uncovered by a child: the parent and the siblings below
// the child repaint what they show there, as on a screen without separate surfaces.
void InvalidateUncovered(const TWindowData& child, const TRect& rectInParent) {
  TWindowData* parent = Desktop().Find(child.parent);
  if (!parent || child.IsTopLevel()) return;
  InvalidateRect(parent->handle, &rectInParent, true);
  for (HWND sibling : parent->children) {
    // Children are listed from the bottom up, so the siblings before the child are those it could
    // cover. The child must therefore still be in the list when this runs.
    if (sibling == child.handle) break;
    const TWindowData* s = Desktop().Find(sibling);
    if (!s || !s->visible) continue;
    // Goes from the parent's client area to the sibling's window, then to its client area. With
    // {10, 10, 50, 50} uncovered and a 40 by 40 sibling at (30, 30) with a border of 1 and no bar,
    // inWindow is {-20, -20, 20, 20}, the cut with the client {1, 1, 39, 39} is {1, 1, 20, 20},
    // and {0, 0, 19, 19} is invalidated.
    const TRect inWindow = rectInParent.Offset(-s->rect.left, -s->rect.top);
    const TRect client = s->ClientRectInWindow();
    const TRect part = inWindow.Intersect(client).Offset(-client.left, -client.top);
    if (!part.IsEmpty()) InvalidateRect(sibling, &part, true);
  }
}

// Gives the window a surface of its present client size and carries the old picture over from the
// top left corner. Going from 100 by 50 to 80 by 60 copies 80 columns of 50 rows. An unchanged
// size keeps the same surface.
void ResizeSurface(TWindowData& w) {
  const TSize size = w.ClientSize();
  if (w.surface && w.surface.Width() == size.cx && w.surface.Height() == size.cy) return;
  TBitmap fresh(std::max(size.cx, 0), std::max(size.cy, 0), 8);
  if (w.surface && fresh) {
    const int rows = std::min(w.surface.Height(), fresh.Height());
    const int cols = std::min(w.surface.Width(), fresh.Width());
    for (int y = 0; y < rows; ++y)
      std::copy_n(w.surface.Pixels() + y * w.surface.Width(), cols, fresh.Pixels() + y * fresh.Width());
  }
  w.surface = fresh;
  // Drops what now lies outside the client area. Area that was gained is not invalidated here;
  // that is left to the callers.
  w.invalid.Clip({0, 0, size.cx, size.cy});
}

// Packs the client width in the low word and the height in the high word, so 300 by 200 travels as
// 0x00C8012C. The handler may destroy the window, so callers must check the handle before they go
// on using it.
void SendSize(TWindowData& w) {
  const TSize size = w.ClientSize();
  SendMessage(w.handle, WM_SIZE, w.iconic ? SIZE_MINIMIZED : SIZE_RESTORED,
              MAKELPARAM(WORD(std::max(size.cx, 0)), WORD(std::max(size.cy, 0))));
}

} // namespace

// For a client area that changes while the window rectangle stays, as when a scroll bar appears or
// goes. The old size is read from the surface, so it must be taken before ResizeSurface. If the 17
// pixel bar of a borderless window 200 wide goes away, the client grows from 183 to 200 and the
// strip from x = 183 to 200 is invalidated.
void ClientAreaChanged(TWindowData& w) {
  const TSize old{w.surface.Width(), w.surface.Height()};
  ResizeSurface(w);
  const TSize size = w.ClientSize();
  if (size.cx > old.cx) {
    const TRect uncovered{old.cx, 0, size.cx, size.cy};
    InvalidateRect(w.handle, &uncovered, true);
  }
  SendSize(w);
  MarkDirty();
}

namespace {

// The host is told about top-level windows only; a child shows up on the screen through the
// composition, which MarkDirty asks for.
void NotifyHost(const TWindowData& w) {
  if (w.IsTopLevel()) Desktop().Host().TopLevelChanged(w.handle);
  MarkDirty();
}

// Raises a top-level window and the pop-ups it owns above it.
void RaiseTopLevelInList(HWND hwnd) {
  Desktop().PaintOrderChanged();
  auto& list = Desktop().topLevels;
  RemoveFrom(list, hwnd);
  list.push_back(hwnd);
  // The pop-ups are collected first because each recursive call reorders `list`. With {A, P, B}
  // and P owned by A, raising A gives {P, B, A}, and then raising P gives {B, A, P}.
  std::vector<HWND> owned;
  for (HWND h : list)
    if (TWindowData* w = Desktop().Find(h); w && w->parent == hwnd) owned.push_back(h);
  for (HWND h : owned)
    RaiseTopLevelInList(h);
}

// The paint DC: the window's surface, limited to the region being painted (and so to its bounding box).
class TPaintDC : public TDC {
public:
  TPaintDC(TWindowData& w, const TRegion& region) {
    TDCState& s = State();
    s.target = w.surface;
    s.origin = {0, 0};
    s.bounds = region.Bounds();
    s.window = w.handle;
    // A region of one rectangle is already described by its bounds, so the list is set only when
    // there are several.
    if (region.Rects().size() > 1) s.region = region.Rects();
    // The handle is captured, not the window data, so a drawing call made after the window was
    // destroyed does not reach through a dead reference.
    s.changed = [hwnd = w.handle](const TRect& r) { MarkDirty(hwnd, r); };
  }
};

// Answers WM_PAINT: takes the invalid region over, has the background erased and calls the
// object's Paint.
void DefaultPaint(TWindowData& w) {
  ++w.paintsBegun;
  TRegion region = w.invalid;
  const bool erase = w.eraseNeeded;
  // Cleared before any handler runs: whatever the handlers invalidate while painting then survives
  // and leads to another paint. It is cleared even if nothing can be painted, or FindWindowToPaint
  // would keep returning this window.
  w.invalid.Clear();
  w.eraseNeeded = false;
  region.Clip({0, 0, w.surface.Width(), w.surface.Height()});
  if (region.IsEmpty() || !w.surface) return;
  const TRect box = region.Bounds();
  const HWND hwnd = w.handle;
  TPaintDC dc(w, region);
  bool stillToErase = erase;
  // An answer of 0 to WM_ERASEBKGND means that the background was not erased, and Paint is then
  // told to do it. The DC itself travels in wParam, as a pointer.
  if (erase) stillToErase = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc), 0) == 0;
  // The erase handler may have destroyed the window, so it is looked up again by handle and `w` is
  // no longer used.
  if (TWindowData* alive = Desktop().Find(hwnd)) alive->object->Paint(dc, stillToErase, box);
  MarkDirty(hwnd, box);
}

} // namespace

// ---- TWindowData ---------------------------------------------------------------------------

TRect TWindowData::ClientRectInWindow() const {
  if (dialogFrame) {
    // The frame runs along all four sides and the caption takes its height from the top only.
    TRect r{DialogFrameWidth, DialogFrameWidth + DialogCaptionHeight, rect.Width() - DialogFrameWidth,
            rect.Height() - DialogFrameWidth};
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
    return r;
  }
  const int border = (style & (WS_BORDER | WS_CAPTION)) ? kBorderWidth : 0;
  const int bar = ScrollBarVisible(*this) ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  // A window of 200 by 100 with a border and a visible bar gets {1, 1, 182, 99}: the bar's 17
  // pixels come off the right, inside the border.
  TRect r{border, border, rect.Width() - border - bar, rect.Height() - border};
  // A window too small for its border and bar gets an empty client area, not a negative one: at a
  // width of 10, right would be 10 - 1 - 17 = -8 and is raised to 1.
  r.right = std::max(r.right, r.left);
  r.bottom = std::max(r.bottom, r.top);
  return r;
}

TSize TWindowData::ClientSize() const {
  const TRect r = ClientRectInWindow();
  return {r.Width(), r.Height()};
}

// A child's rectangle is relative to its parent's client area, so the origins add up to the
// top-level window, whose rectangle is in screen coordinates. A borderless child at (10, 20) in a
// window at (100, 50) with a border of 1 has its origin at (111, 71).
TPoint ClientOriginOnScreen(const TWindowData& w) {
  const TRect client = w.ClientRectInWindow();
  TPoint origin{w.rect.left + client.left, w.rect.top + client.top};
  if (!w.IsTopLevel())
    if (const TWindowData* parent = Desktop().Find(w.parent)) {
      const TPoint p = ClientOriginOnScreen(*parent);
      origin.x += p.x;
      origin.y += p.y;
    }
  return origin;
}

TRect WindowRectOnScreen(const TWindowData& w) {
  if (w.IsTopLevel()) return w.rect;
  const TWindowData* parent = Desktop().Find(w.parent);
  if (!parent) return w.rect;
  const TPoint p = ClientOriginOnScreen(*parent);
  return w.rect.Offset(p.x, p.y);
}

// Returns the handle itself for a top-level window, and 0 for an unknown handle or when a parent
// on the way is not found.
HWND TopLevelOf(HWND hwnd) {
  TWindowData* w = Desktop().Find(hwnd);
  while (w && !w->IsTopLevel())
    w = Desktop().Find(w->parent);
  return w ? w->handle : 0;
}

// A pop-up leaves the screen while any window up its owner chain is minimised; whether an owner is
// hidden is not looked at. The recorded owner may be a child window, so TopLevelOf leads from it
// to the window that holds the minimised state.
bool TopLevelOnScreen(const TWindowData& w) {
  if (!w.visible) return false;
  // Owner chains are short and never cycle: an owner exists before the pop-ups it owns.
  for (const TWindowData* t = &w; t; t = Desktop().Find(TopLevelOf(t->parent)))
    if (t->iconic) return false;
  return true;
}

// ---- TWindow -------------------------------------------------------------------------------

TWindow::TWindow(TWindow* parent, std::string_view title) : data_(std::make_unique<TWindowData>()) {
  data_->object = this;
  data_->parentObject = parent;
  data_->title = std::string(title);
  // Only a default: Create reads Attr, so a derived constructor or the caller can change the style
  // before then.
  Attr.Style = parent ? (WS_CHILD | WS_VISIBLE) : 0;
  // Being in this list is what makes the parent's SetupWindow create this window along with its
  // own.
  if (parent) parent->data_->childObjects.push_back(this);
}

// Takes the window down and unlinks the object in both directions. Child objects are not deleted
// here, they only lose their parent pointer. The derived part is already gone at this point, so a
// virtual method called through Destroy runs TWindow's version; a class that needs its own cleanup
// must destroy its window earlier.
TWindow::~TWindow() {
  Destroy();
  if (data_->parentObject) RemoveFrom(data_->parentObject->data_->childObjects, this);
  for (TWindow* child : data_->childObjects)
    child->data_->parentObject = nullptr;
}

HWND TWindow::GetHandle() const { return data_->handle; }
TWindow* TWindow::Parent() const { return data_->parentObject; }
const std::vector<TWindow*>& TWindow::Children() const { return data_->childObjects; }
// Goes over a copy, because a handler may change the list of children. Children without a window
// are skipped.
void TWindow::SendToChildren(UINT msg, WPARAM wParam, LPARAM lParam) {
  for (TWindow* child : std::vector<TWindow*>(data_->childObjects))
    if (child->GetHandle() != 0) child->SendMessage(msg, wParam, lParam);
}
// The window that realised the palette is skipped, as it has nothing to adapt to. The others
// realise the palette again, repaint without erasing, and pass the message on to their children
// with the same realiser.
void TWindow::PaletteChanged(HWND realiser, const TPalette& palette) {
  if (realiser == GetHandle()) return;
  RealizeWindowPalette(GetHandle(), palette);
  Invalidate(false);
  SendToChildren(WM_PALETTECHANGED, WPARAM(realiser), 0);
}
const std::string& TWindow::Title() const { return data_->title; }
const TBitmap& TWindow::Surface() const { return data_->surface; }

// Builds the window from Attr and succeeds at once if it already exists. It fails when the parent
// object has no window yet, when a child style comes without a parent, and when the window is
// refused or destroyed while it is being created.
bool TWindow::Create() {
  TWindowData& w = *data_;
  if (w.handle) return true;
  const bool child = (Attr.Style & WS_CHILD) != 0;
  HWND parent = 0;
  if (w.parentObject) {
    parent = w.parentObject->GetHandle();
    if (!parent) return false;
  }
  if (child && !parent) return false;

  TDesktop& desktop = Desktop();
  // Each creation takes a new number, so a handle kept from an earlier window of this object does
  // not find the later one.
  w.handle = desktop.nextHandle++;
  w.parent = parent;
  // The window starts hidden whatever the style says and is shown at the very end, so that
  // WM_CREATE and the first WM_SIZE arrive before it can be painted.
  w.style = Attr.Style & ~WS_VISIBLE;
  w.rect = {Attr.X, Attr.Y, Attr.X + SideLength(Attr.W), Attr.Y + SideLength(Attr.H)};
  w.visible = false;
  w.enabled = (Attr.Style & WS_DISABLED) == 0;
  w.iconic = !child && (Attr.Style & WS_MINIMIZE) != 0;
  w.setUp = false;
  w.destroying = false;
  w.invalid.Clear();
  w.eraseNeeded = false;
  w.children.clear();
  // A scroll control keeps the range and position it was given before creation; only its tracking
  // state is reset.
  if (w.isScrollControl) {
    w.scroll.trackPart = 0;
    w.scroll.pointerInPart = false;
  } else {
    w.scroll = TScrollState{}; // a new window's bar: 0 to 100, at 0
  }
  w.lastActivePopup = 0;
  w.surface = TBitmap();
  ResizeSurface(w);
  // Must be registered before WM_CREATE is sent, since messages and every function taking a handle
  // look the window up here.
  desktop.windows[w.handle] = &w;
  // New windows are added at the end of their list, which is the top of the Z order.
  if (child)
    desktop.Find(parent)->children.push_back(w.handle);
  else
    desktop.topLevels.push_back(w.handle);
  desktop.PaintOrderChanged();

  // The handle is kept in a local because a WM_CREATE handler may destroy the window, which sets
  // w.handle to 0; from here on IsWindow(hwnd) tells whether it still exists.
  const HWND hwnd = w.handle;
  if (::SendMessage(hwnd, WM_CREATE, 0, 0) == -1) {
    Destroy();
    return false;
  }
  if (!IsWindow(hwnd)) return false;
  SendSize(w);
  if ((Attr.Style & WS_VISIBLE) && IsWindow(hwnd)) ::ShowWindow(hwnd, SW_SHOW);
  return IsWindow(hwnd);
}

// Takes the window apart but keeps the object, which can be created again. Handlers run while the
// handle is still valid; the handle is dropped after them.
void TWindow::Destroy() {
  TWindowData& w = *data_;
  if (!w.handle || w.destroying) return;
  TDesktop& desktop = Desktop();
  // Makes a nested Destroy from a handler return at once, and tells the children being destroyed
  // below that their parent needs no repainting.
  w.destroying = true;
  const HWND hwnd = w.handle;

  // Owned pop-ups go first, as Windows destroys them before their owner.
  std::vector<HWND> owned;
  // Collected before destroying, because each DestroyWindow takes entries off topLevels.
  for (HWND h : desktop.topLevels)
    if (TWindowData* p = desktop.Find(h); p && p->parent == hwnd) owned.push_back(h);
  for (HWND h : owned)
    DestroyWindow(h);

  // Capture, scroll tracking and focus inside this tree are let go before WM_DESTROY, so its
  // handler runs with none of them pointing here. The focus is cleared without a WM_KILLFOCUS.
  if (desktop.capture && IsDescendantOrSelf(desktop.capture, hwnd)) ReleaseCapture();
  if (desktop.scrollTracking && IsDescendantOrSelf(desktop.scrollTracking, hwnd)) CancelScrollTracking();
  if (desktop.focus && IsDescendantOrSelf(desktop.focus, hwnd)) desktop.focus = 0;

  ::SendMessage(hwnd, WM_DESTROY, 0, 0);
  // The newest child first, so that each leaves the end of the list.
  for (HWND child : std::vector<HWND>(w.children.rbegin(), w.children.rend()))
    DestroyWindow(child);
  // Called after the children are gone but while this window's handle can still be used.
  CleanupWindow();

  // Timers are keyed by window first. Those left behind, like the messages posted to this window,
  // would otherwise come due for a handle that finds nothing.
  for (auto it = desktop.timers.begin(); it != desktop.timers.end();)
    it = it->first.first == hwnd ? desktop.timers.erase(it) : std::next(it);
  std::erase_if(desktop.queue, [hwnd](const TQueued& q) { return !q.input && q.msg.hwnd == hwnd; });

  TWindowData* parent = w.IsTopLevel() ? nullptr : desktop.Find(w.parent);
  // A parent that is being destroyed with all its children has nothing to repaint.
  if (w.visible && parent && !parent->destroying) InvalidateUncovered(w, w.rect);
  // Only now taken off the parent's list: InvalidateUncovered looks for this handle there to know
  // which siblings lay below it.
  if (parent) RemoveFrom(parent->children, hwnd);
  if (w.IsTopLevel()) {
    RemoveFrom(desktop.topLevels, hwnd);
    for (HWND h : desktop.topLevels)
      if (TWindowData* t = desktop.Find(h); t && t->lastActivePopup == hwnd) t->lastActivePopup = 0;
  }
  desktop.windows.erase(hwnd);
  if (desktop.lastDown.hwnd == hwnd) desktop.lastDown.valid = false;
  const bool wasActive = desktop.active == hwnd;
  if (wasActive) desktop.active = 0;
  w.handle = 0;
  w.parent = 0;
  w.children.clear();
  w.surface = TBitmap();
  w.invalid.Clear();
  w.setUp = false;
  w.destroying = false;
  if (w.IsTopLevel()) {
    // Passes the saved handle, since w.handle is already 0.
    desktop.Host().TopLevelDestroyed(hwnd);
    // The window below takes over the activation.
    if (wasActive)
      for (auto it = desktop.topLevels.rbegin(); it != desktop.topLevels.rend(); ++it)
        if (TWindowData* t = desktop.Find(*it); t && t->visible && t->enabled) {
          // The handlers run by this activation may change topLevels and spoil the iterator, so
          // the loop has to end right after it.
          ActivateTopLevel(*it, WA_ACTIVE);
          break;
        }
  }
  MarkDirty();
  // The end of the main window ends the program's message loop.
  if (desktop.application && desktop.application->GetMainWindow() == this) PostQuitMessage(0);
}

LRESULT TWindow::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  TWindowData& w = *data_;
  switch (msg) {
  case WM_CREATE:
    // SetupWindow sets this flag, so a window that was set up before WM_CREATE reached this point
    // is not set up twice.
    if (!w.setUp) SetupWindow();
    return 0;
  case WM_PAINT:
    DefaultPaint(w);
    return 0;
  case WM_ERASEBKGND: {
    auto* dc = reinterpret_cast<TDC*>(wParam);
    // Without a DC nothing can be erased, and 0 leaves the erasing to Paint.
    if (!dc) return 0;
    const TSize size = w.ClientSize();
    dc->FillRect({0, 0, size.cx, size.cy}, TBrush(w.background));
    return 1;
  }
  case WM_SETCURSOR:
    // A window without a cursor of its own leaves the shown cursor as it is, as Windows does.
    if (LOWORD(lParam) != HTCLIENT) {
      ::SetCursor(IDC_ARROW);
    } else if (w.cursor) {
      ::SetCursor(w.cursor);
    } else {
      return FALSE;
    }
    return TRUE;
  case WM_ACTIVATE:
    // A focus already inside the window stays where it is, and a minimised window takes none.
    // Otherwise the window takes the focus itself.
    if (wParam != WA_INACTIVE && !w.iconic && !IsDescendantOrSelf(Desktop().focus, w.handle)) ::SetFocus(w.handle);
    return 0;
  case WM_CLOSE:
    CloseWindow();
    return 0;
  case WM_MOUSEWHEEL:
    // A window that does not scroll lets its parent have the wheel.
    return w.IsTopLevel() ? 0 : ::SendMessage(GetParent(w.handle), msg, wParam, lParam);
  case WM_QUERYENDSESSION:
    return CanClose() ? TRUE : FALSE;
  case WM_SYSCOMMAND:
    // The low four bits carry details and are masked off: 0xF012 becomes 0xF010, which is SC_MOVE.
    switch (wParam & 0xFFF0) {
    case SC_MOVE:
      if (w.IsTopLevel()) Desktop().Host().StartSystemMove(w.handle);
      return 0;
    case SC_MINIMIZE:
      ::ShowWindow(w.handle, SW_MINIMIZE);
      return 0;
    case SC_RESTORE:
      ::ShowWindow(w.handle, SW_RESTORE);
      return 0;
    case SC_CLOSE:
      // Goes through WM_CLOSE, so a window that handles or refuses closing is asked here too.
      SendMessage(WM_CLOSE);
      return 0;
    default:
      return 0;
    }
  default:
    return 0;
  }
}

// Runs from WM_CREATE, when this window's handle exists, which Create of a child requires. Child
// objects that already have a window are left alone, and a child that cannot be created does not
// stop the others. The list is copied because a child's creation may add to it.
void TWindow::SetupWindow() {
  data_->setUp = true;
  for (TWindow* child : std::vector<TWindow*>(data_->childObjects))
    if (!child->GetHandle()) child->Create();
}

void TWindow::CleanupWindow() {}
bool TWindow::CanClose() { return true; }
void TWindow::Paint(TDC&, bool, const TRect&) {}

void TWindow::CloseWindow(int) {
  // Ends the window only; the object lives on.
  if (CanClose()) Destroy();
}

LRESULT TWindow::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  return ::SendMessage(GetHandle(), msg, wParam, lParam);
}
bool TWindow::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  return ::PostMessage(GetHandle(), msg, wParam, lParam);
}
void TWindow::Invalidate(bool erase) { ::InvalidateRect(GetHandle(), nullptr, erase); }
void TWindow::InvalidateRect(const TRect& rect, bool erase) { ::InvalidateRect(GetHandle(), &rect, erase); }
void TWindow::Validate() { ::ValidateRect(GetHandle(), nullptr); }
void TWindow::ValidateRect(const TRect& rect) { ::ValidateRect(GetHandle(), &rect); }
void TWindow::UpdateWindow() { ::UpdateWindow(GetHandle()); }
TRect TWindow::GetClientRect() const {
  // Without a window the call fails and the rectangle keeps its default value.
  TRect r;
  ::GetClientRect(GetHandle(), r);
  return r;
}
TRect TWindow::GetWindowRect() const {
  TRect r;
  ::GetWindowRect(GetHandle(), r);
  return r;
}
TPoint TWindow::ClientToScreen(TPoint point) const {
  ::ClientToScreen(GetHandle(), point);
  return point;
}
TPoint TWindow::ScreenToClient(TPoint point) const {
  ::ScreenToClient(GetHandle(), point);
  return point;
}
void TWindow::MoveWindow(int x, int y, int width, int height, bool repaint) {
  if (GetHandle()) {
    ::MoveWindow(GetHandle(), x, y, width, height, repaint);
  } else {
    // Before the window exists the values wait in Attr for Create. Once it exists, the global
    // MoveWindow keeps Attr up to date.
    Attr.X = x;
    Attr.Y = y;
    Attr.W = width;
    Attr.H = height;
  }
}
void TWindow::BringWindowToTop() { ::BringWindowToTop(GetHandle()); }
bool TWindow::ShowWindow(int command) { return ::ShowWindow(GetHandle(), command); }
bool TWindow::IsWindowVisible() const { return ::IsWindowVisible(GetHandle()); }
bool TWindow::IsIconic() const { return ::IsIconic(GetHandle()); }
bool TWindow::EnableWindow(bool enable) { return ::EnableWindow(GetHandle(), enable); }
bool TWindow::IsWindowEnabled() const { return ::IsWindowEnabled(GetHandle()); }
HWND TWindow::SetFocus() { return ::SetFocus(GetHandle()); }
HWND TWindow::SetCapture() { return ::SetCapture(GetHandle()); }
UINT TWindow::SetTimer(UINT id, UINT elapseMs, TIMERPROC proc) {
  return GetHandle() ? ::SetTimer(GetHandle(), id, elapseMs, proc) : 0;
}
bool TWindow::KillTimer(UINT id) { return GetHandle() && ::KillTimer(GetHandle(), id); }
int TWindow::SetScrollPos(int bar, int pos, bool redraw) { return ::SetScrollPos(GetHandle(), bar, pos, redraw); }
int TWindow::GetScrollPos(int bar) const { return ::GetScrollPos(GetHandle(), bar); }
void TWindow::SetScrollRange(int bar, int minPos, int maxPos, bool redraw) {
  ::SetScrollRange(GetHandle(), bar, minPos, maxPos, redraw);
}
void TWindow::GetScrollRange(int bar, int& minPos, int& maxPos) const {
  // Without a range to read, both ends are set to 0, so callers do not see uninitialised values.
  if (!::GetScrollRange(GetHandle(), bar, minPos, maxPos)) minPos = maxPos = 0;
}
// Only stored: the shown cursor changes with the next WM_SETCURSOR over the client area.
void TWindow::SetWindowCursor(HCURSOR cursor) { data_->cursor = cursor; }
HCURSOR TWindow::GetWindowCursor() const { return data_->cursor; }
// Used by the next WM_ERASEBKGND; the caller invalidates the window if the new colour is to show.
void TWindow::SetBkgndColor(COLORREF color) { data_->background = color; }

// ---- TFrameWindow --------------------------------------------------------------------------

TFrameWindow::TFrameWindow(TWindow* parent, std::string_view title, TWindow* clientWindow)
    : TWindow(parent, title), client_(clientWindow) {
  // Replaces the style chosen by the base constructor, so a frame with a parent is a pop-up owned
  // by it and not a child, and stays hidden until it is shown.
  Attr.Style = WS_POPUP | WS_CLIPCHILDREN;
}

void TFrameWindow::SetIcon(HINSTANCE, int iconId) {
  Data().iconId = iconId;
  if (GetHandle()) Desktop().Host().SetIcon(GetHandle(), iconId);
}

// ---- Windows by handle ---------------------------------------------------------------------

bool IsWindow(HWND hwnd) { return Desktop().Find(hwnd) != nullptr; }

TWindow* GetWindowPtr(HWND hwnd) {
  TWindowData* w = Desktop().Find(hwnd);
  return w ? w->object : nullptr;
}

// Destroys the window and leaves the TWindow object alive.
bool DestroyWindow(HWND hwnd) {
  TWindowData* w = Desktop().Find(hwnd);
  if (!w) return false;
  w->object->Destroy();
  return true;
}

// For a top-level window this is its owner, or 0 if it has none.
HWND GetParent(HWND hwnd) {
  TWindowData* w = Desktop().Find(hwnd);
  return w ? w->parent : 0;
}

// The rectangle is in client coordinates and is cut to the client area; a null pointer means all
// of it. A rectangle wholly outside changes nothing but still counts as success.
bool InvalidateRect(HWND hwnd, const TRect* rect, bool erase) {
  TWindowData* w = Desktop().Find(hwnd);
  if (!w) return false;
  const TSize size = w->ClientSize();
  const TRect client{0, 0, size.cx, size.cy};
  const TRect area = rect ? rect->Intersect(client) : client;
  if (!area.IsEmpty()) {
    // Only a window going from clean to invalid can be absent from the cached paint order; one
    // that was invalid already keeps its place.
    if (w->invalid.IsEmpty()) Desktop().PaintOrderChanged();
    w->invalid.Add(area);
    // The flag holds for the whole region, not just this rectangle, and stays until the next paint
    // or until nothing is left invalid.
    if (erase) w->eraseNeeded = true;
  }
  return true;
}

bool ValidateRect(HWND hwnd, const TRect* rect) {
  TWindowData* w = Desktop().Find(hwnd);
  if (!w) return false;
  if (rect)
    w->invalid.Subtract(*rect);
  else
    w->invalid.Clear();
  if (w->invalid.IsEmpty()) w->eraseNeeded = false;
  return true;
}

// Paints at once, ahead of the queue, and this window only. If it is not shown, its region stays
// for later.
bool UpdateWindow(HWND hwnd) {
  TWindowData* w = Desktop().Find(hwnd);
  if (!w) return false;
  if (!w->invalid.IsEmpty() && IsShownOnScreen(*w)) SendMessage(hwnd, WM_PAINT, 0, 0);
  return true;
}

// Paints of the queue: the first window, top-level windows from the top, parents before children, that
// is shown and has an invalid region.
HWND FindWindowToPaint(HWND filter) {
  TDesktop& desktop = Desktop();
  // Calls `visit` with each shown window in paint order until it answers true.
  auto walk = [&desktop](auto visit) {
    // The last entry is taken first: topLevels ends with the topmost window, so that one starts.
    // Children are pushed in reverse, so of {A, B} the lower child A comes first, then A's own
    // children, then B.
    std::vector<HWND> stack(desktop.topLevels.begin(), desktop.topLevels.end());
    while (!stack.empty()) {
      const HWND h = stack.back();
      stack.pop_back();
      TWindowData* w = desktop.Find(h);
      // Skipping a window skips everything inside it, as its children are never pushed.
      if (!w || !w->visible || (w->IsTopLevel() && !TopLevelOnScreen(*w))) continue;
      if (visit(h, *w)) return;
      for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
        stack.push_back(*it);
    }
  };
  // A filter limits the search to one window and its descendants; it walks the tree afresh and
  // leaves the cached order untouched.
  if (filter) {
    HWND found = 0;
    walk([&](HWND h, const TWindowData& w) {
      if (!w.invalid.IsEmpty() && IsDescendantOrSelf(h, filter)) found = h;
      return found != 0;
    });
    return found;
  }
  // Without a filter the walk is done once and its result used up step by step. Code that changes
  // the order, the visibility or the set of invalid windows must therefore call PaintOrderChanged.
  if (!desktop.paintOrderKnown) {
    desktop.paintOrder.clear();
    walk([&](HWND h, const TWindowData& w) {
      if (!w.invalid.IsEmpty()) desktop.paintOrder.push_back(h);
      return false;
    });
    desktop.paintNext = 0;
    desktop.paintOrderKnown = true;
  }
  // A window painted (or destroyed) since is passed over; none can have come before the next one.
  for (; desktop.paintNext < desktop.paintOrder.size(); ++desktop.paintNext) {
    const HWND h = desktop.paintOrder[desktop.paintNext];
    // paintNext is not moved on when a window is returned, so the same one comes back until its
    // region is cleared.
    if (const TWindowData* w = desktop.Find(h); w && !w->invalid.IsEmpty()) return h;
  }
  return 0;
}

bool GetClientRect(HWND hwnd, TRect& rect) {
  TWindowData* w = Desktop().Find(hwnd);
  if (!w) return false;
  const TSize size = w->ClientSize();
  rect = {0, 0, size.cx, size.cy};
  return true;
}

bool GetWindowRect(HWND hwnd, TRect& rect) {
  TWindowData* w = Desktop().Find(hwnd);
  if (!w) return false;
  rect = WindowRectOnScreen(*w);
  return true;
}

bool ClientToScreen(HWND hwnd, TPoint& point) {
  TWindowData* w = Desktop().Find(hwnd);
  if (!w) return false;
  const TPoint o = ClientOriginOnScreen(*w);
  point = {point.x + o.x, point.y + o.y};
  return true;
}

bool ScreenToClient(HWND hwnd, TPoint& point) {
  TWindowData* w = Desktop().Find(hwnd);
  if (!w) return false;
  const TPoint o = ClientOriginOnScreen(*w);
  point = {point.x - o.x, point.y - o.y};
  return true;
}

// The position is relative to the parent's client area for a child and to the screen for a
// top-level window. Attr takes the size as asked, while the rectangle takes the limited one.
bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint) {
  TWindowData* w = Desktop().Find(hwnd);
  if (!w) return false;
  const TRect old = w->rect;
  const TRect moved{x, y, x + SideLength(width), y + SideLength(height)};
  if (moved == old) return true;
  w->object->Attr.X = x;
  w->object->Attr.Y = y;
  w->object->Attr.W = width;
  w->object->Attr.H = height;
  const bool resized = moved.Width() != old.Width() || moved.Height() != old.Height();
  // Must be read before w->rect changes, or the place the child leaves would not be redrawn.
  const TRect oldOnScreen = WindowRectOnScreen(*w);
  w->rect = moved;
  ResizeSurface(*w);
  if (repaint && w->visible) {
    InvalidateUncovered(*w, old);
    InvalidateRect(hwnd, nullptr, true);
  }
  if (w->IsTopLevel()) {
    NotifyHost(*w);
  } else {
    // A child changes only what it covered and what it covers now.
    MarkDirty(oldOnScreen);
    MarkDirty(WindowRectOnScreen(*w));
  }
  // Sent last, because the handler may destroy the window and `w` must not be used after it. A
  // move without a change of size sends nothing.
  if (resized) SendSize(*w);
  return true;
}

bool BringWindowToTop(HWND hwnd) {
  TWindowData* w = Desktop().Find(hwnd);
  if (!w) return false;
  if (w->IsTopLevel()) {
    RaiseTopLevelInList(hwnd);
    // A hidden window only changes its place in the list; it is neither raised at the host nor
    // activated.
    if (w->visible) {
      Desktop().Host().RaiseTopLevel(hwnd);
      ActivateTopLevel(hwnd, WA_ACTIVE);
    }
  } else if (TWindowData* parent = Desktop().Find(w->parent)) {
    RemoveFrom(parent->children, hwnd);
    parent->children.push_back(hwnd);
    Desktop().PaintOrderChanged();
  }
  MarkDirty();
  return true;
}

// Returns whether the window was visible before, not whether the call succeeded.
bool ShowWindow(HWND hwnd, int command) {
  TWindowData* w = Desktop().Find(hwnd);
  if (!w) return false;
  const bool wasVisible = w->visible;
  Desktop().PaintOrderChanged();
  if (command == SW_HIDE) {
    if (!wasVisible) return false;
    w->visible = false;
    // Attr follows the real state, so a window destroyed and created again comes back as visible
    // as it was.
    w->object->Attr.Style &= ~WS_VISIBLE;
    if (Desktop().focus && IsDescendantOrSelf(Desktop().focus, hwnd)) Desktop().focus = 0;
    if (!w->IsTopLevel()) InvalidateUncovered(*w, w->rect);
    NotifyHost(*w);
    return wasVisible;
  }
  // SW_SHOW is neither of the two, so it leaves a minimised window minimised.
  const bool minimise = command == SW_MINIMIZE || command == SW_SHOWMINIMIZED;
  const bool restore = command == SW_SHOWNORMAL || command == SW_RESTORE;
  if (w->IsTopLevel() && minimise && !w->iconic) {
    w->iconic = true;
    SendSize(*w);
  } else if (w->IsTopLevel() && restore && w->iconic) {
    w->iconic = false;
    // Everything is painted anew, since nothing was painted while the window was minimised.
    InvalidateTree(*w, true);
    SendSize(*w);
  }
  // The WM_SIZE handler may have destroyed the window.
  if (!IsWindow(hwnd)) return wasVisible;
  if (!wasVisible) {
    w->visible = true;
    w->object->Attr.Style |= WS_VISIBLE;
    InvalidateTree(*w, true);
  }
  NotifyHost(*w);
  // Minimising makes a hidden window visible but neither raises nor activates it.
  if (w->IsTopLevel() && !minimise) {
    RaiseTopLevelInList(hwnd);
    ActivateTopLevel(hwnd, WA_ACTIVE);
  }
  return wasVisible;
}

bool IsWindowVisible(HWND hwnd) {
  TWindowData* w = Desktop().Find(hwnd);
  return w && IsShownOnScreen(*w);
}

bool IsIconic(HWND hwnd) {
  TWindowData* w = Desktop().Find(hwnd);
  return w && w->IsTopLevel() && w->iconic;
}

// Using ShowWindow gives a change made at the host the same WM_SIZE and repainting as one made by
// the program.
void SetIconicFromHost(HWND hwnd, bool iconic) { ShowWindow(hwnd, iconic ? SW_MINIMIZE : SW_RESTORE); }

bool EnableWindow(HWND hwnd, bool enable) {
  TWindowData* w = Desktop().Find(hwnd);
  if (!w) return false;
  // The answer is whether the window was disabled before the call, so enabling an enabled window
  // returns false.
  const bool wasDisabled = !w->enabled;
  w->enabled = enable;
  if (!enable) {
    // Input must not stay with a disabled window, nor with anything inside it.
    if (Desktop().capture && IsDescendantOrSelf(Desktop().capture, hwnd)) ReleaseCapture();
    if (Desktop().focus && IsDescendantOrSelf(Desktop().focus, hwnd)) Desktop().focus = 0;
  }
  MarkDirty();
  return wasDisabled;
}

bool IsWindowEnabled(HWND hwnd) {
  TWindowData* w = Desktop().Find(hwnd);
  // Looks at the window's own flag only; a disabled parent does not count.
  return w && w->enabled;
}

// Moves the focus, activating the top-level window around it first, and returns the window that
// had it at the start. 0 takes the focus away; an unknown handle changes nothing.
HWND SetFocus(HWND hwnd) {
  TDesktop& desktop = Desktop();
  const HWND old = desktop.focus;
  if (hwnd && !IsWindow(hwnd)) return old;
  if (hwnd == old) return old;
  if (hwnd) {
    const HWND top = TopLevelOf(hwnd);
    if (top != desktop.active) ActivateTopLevel(top, WA_ACTIVE);
    // The activation runs handlers, which may destroy the window or already give it the focus.
    if (!IsWindow(hwnd) || desktop.focus == hwnd) return old;
  }
  // Read again, because the activation may have moved the focus: TWindow's WM_ACTIVATE gives it to
  // the top-level window, and that one must then get the WM_KILLFOCUS, not `old`.
  const HWND previous = desktop.focus;
  // Set before the messages, so that handlers calling GetFocus see the new state.
  desktop.focus = hwnd;
  if (previous) SendMessage(previous, WM_KILLFOCUS, hwnd, 0);
  // If the WM_KILLFOCUS handler moved the focus elsewhere, this window is not told that it has it.
  if (hwnd && desktop.focus == hwnd) SendMessage(hwnd, WM_SETFOCUS, previous, 0);
  return old;
}

HWND GetFocus() { return Desktop().focus; }

std::int16_t GetKeyState(WPARAM virtualKey) {
  // Shift and Control are the only keys known here. A held key gives -0x8000, the high bit set, so
  // it tests as negative; every other key reads as up.
  const WPARAM flag = virtualKey == VK_SHIFT ? MK_SHIFT : virtualKey == VK_CONTROL ? MK_CONTROL : 0;
  return flag && (Desktop().modifiers & flag) ? std::int16_t(-0x8000) : std::int16_t(0);
}
HWND GetActiveWindow() { return Desktop().active; }

HWND GetLastActivePopup(HWND hwnd) {
  TWindowData* w = Desktop().Find(hwnd);
  if (!w) return 0;
  // Falls back to the window itself when no pop-up was recorded or the recorded one is gone.
  return (w->lastActivePopup && IsWindow(w->lastActivePopup)) ? w->lastActivePopup : hwnd;
}

void ActivateTopLevel(HWND hwnd, WPARAM how) {
  TDesktop& desktop = Desktop();
  TWindowData* w = desktop.Find(hwnd);
  if (!w || !w->IsTopLevel()) return;
  if (!desktop.appActive) {
    // The application must be active before one of its windows is; the handlers of this change may
    // destroy the window.
    SetAppActive(true);
    if (!IsWindow(hwnd)) return;
  }
  const HWND old = desktop.active;
  if (old == hwnd) return;
  // Changed before the messages, so a nested call for the same window returns at once.
  desktop.active = hwnd;
  if (w->parent)
    if (TWindowData* owner = desktop.Find(w->parent)) owner->lastActivePopup = hwnd;
  if (old) SendMessage(old, WM_ACTIVATE, WA_INACTIVE, LPARAM(hwnd));
  // The handler of the deactivation may have destroyed this window or activated another, which
  // then stays active.
  if (IsWindow(hwnd) && desktop.active == hwnd) SendMessage(hwnd, WM_ACTIVATE, how, LPARAM(old));
}

void SetAppActive(bool active) {
  TDesktop& desktop = Desktop();
  if (desktop.appActive == active) return;
  // Set first, so that an ActivateTopLevel called from a WM_ACTIVATEAPP handler does not come back
  // here. The list is copied below, as those handlers may create or destroy windows.
  desktop.appActive = active;
  for (HWND h : std::vector<HWND>(desktop.topLevels))
    SendMessage(h, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
  if (!active) {
    if (desktop.focus) {
      const HWND hadFocus = desktop.focus;
      // Cleared before the message goes out, so its handler finds no focus left.
      desktop.focus = 0;
      SendMessage(hadFocus, WM_KILLFOCUS, 0, 0);
    }
    if (desktop.active) {
      const HWND was = desktop.active;
      desktop.active = 0;
      desktop.lastActive = was; // activated again when the application comes back
      SendMessage(was, WM_ACTIVATE, WA_INACTIVE, 0);
    }
  }
}

HWND SetCapture(HWND hwnd) {
  TDesktop& desktop = Desktop();
  const HWND old = desktop.capture;
  // An unknown handle, 0 included, leaves the capture as it is; ReleaseCapture is the way to end
  // it.
  if (!IsWindow(hwnd)) return old;
  desktop.capture = hwnd;
  desktop.Host().CaptureChanged(hwnd);
  return old;
}

bool ReleaseCapture() {
  TDesktop& desktop = Desktop();
  if (!desktop.capture) return true;
  desktop.capture = 0;
  desktop.Host().CaptureChanged(0);
  return true;
}

HWND GetCapture() { return Desktop().capture; }

namespace {

// Finds the innermost window under a point, trying children from the top down. A hidden or
// disabled child returns 0, so the point goes to what lies below it or to the parent.
HWND HitTestIn(HWND hwnd, TPoint screen) {
  TWindowData* w = Desktop().Find(hwnd);
  if (!w || !w->visible || !w->enabled) return 0;
  if (!WindowRectOnScreen(*w).Contains(screen)) return 0;
  const TPoint origin = ClientOriginOnScreen(*w);
  const TSize size = w->ClientSize();
  const TRect client{origin.x, origin.y, origin.x + size.cx, origin.y + size.cy};
  // Children count only inside the client area: a point on the border, on the bar or on a part of
  // a child that sticks out belongs to this window or to none of its children.
  if (client.Contains(screen))
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
      if (HWND hit = HitTestIn(*it, screen)) return hit;
  return hwnd;
}

} // namespace

HWND WindowFromPointIn(HWND topLevel, TPoint screen) {
  TWindowData* top = Desktop().Find(topLevel);
  if (!top || !TopLevelOnScreen(*top)) return 0;
  // Still 0 if the point is outside the window or the window is disabled.
  return HitTestIn(topLevel, screen);
}

HWND WindowFromPoint(TPoint screen) {
  const auto& list = Desktop().topLevels;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    TWindowData* w = Desktop().Find(*it);
    if (!w || !TopLevelOnScreen(*w) || !WindowRectOnScreen(*w).Contains(screen)) continue;
    return HitTestIn(*it, screen); // a disabled top-level window swallows the point
  }
  return 0;
}

// ---- Window DCs ----------------------------------------------------------------------------

TClientDC::TClientDC(HWND hwnd) : hwnd_(hwnd) {
  TWindowData* w = Desktop().Find(hwnd);
  // For an unknown window or an empty client area the DC gets no target.
  if (!w || !w->surface) return;
  TDCState& s = State();
  s.target = w->surface;
  s.origin = {0, 0};
  // The whole surface, whatever is invalid: drawing through this DC neither waits for WM_PAINT nor
  // validates anything.
  s.bounds = {0, 0, w->surface.Width(), w->surface.Height()};
  s.window = hwnd;
  s.changed = [hwnd](const TRect& r) { MarkDirty(hwnd, r); };
}

TClientDC::~TClientDC() = default;

// Realising needs a DC tied to the window, so a temporary one is used for the call.
UINT RealizeWindowPalette(HWND hwnd, const TPalette& palette) {
  TClientDC dc(hwnd);
  dc.SelectPalette(palette, false);
  return dc.RealizePalette();
}

// ---- Metrics -------------------------------------------------------------------------------

int GetSystemMetrics(int index) {
  switch (index) {
  case SM_CXVSCROLL:
  case SM_CYVSCROLL:
    // ClientRectInWindow takes this width off the client area while the bar is visible.
    return 17;
  case SM_CXDOUBLECLK:
  case SM_CYDOUBLECLK:
    return 4;
  default:
    // An unlisted metric reads as 0, so code that needs another one must add a case.
    return 0;
  }
}

UINT GetDoubleClickTime() { return 500; }

COLORREF GetSysColor(int index) {
  switch (index) {
  case COLOR_BACKGROUND:
    return RGB(192, 192, 192);
  case COLOR_BTNFACE:
    return RGB(192, 192, 192);
  default:
    // An unlisted index is not an error but gives white.
    return RGB(255, 255, 255);
  }
}
