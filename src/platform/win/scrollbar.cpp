// @file Vertical scroll bars: the non-client bar of WS_VSCROLL windows and the TScrollBar control. Both are
// drawn by the layer in the classic look (arrow buttons, a grey track and a square thumb) and follow the
// mouse: arrows and the track repeat while held, the thumb drags.
#include "platform/win/desktop.h"

#include <algorithm>

namespace {

enum Part { None = 0, LineUp, PageUp, Thumb, PageDown, LineDown };

constexpr UINT kRepeatTimer = 1;
constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 100;

// Vertical layout of a bar, in coordinates that start at the bar's own top-left corner. Drawing
// and hit testing both get it from Geometry, so what is seen and what is hit agree.
struct TGeometry {
  int width = 0, height = 0;
  int arrow = 0;                     // height of each arrow button
  int trackTop = 0, trackBottom = 0; // between the arrows
  int thumbHeight = 0;               // 0: no thumb
  // Maps a position to the top edge of the thumb. With a track from 16 to 84 and a thumb of 16 the
  // room is 52, so position 25 of 0 to 100 gives 16 + 52 * 25 / 100 = 29. An empty or reversed
  // range returns early, which also avoids dividing by zero; the product is formed in long long so
  // that wide ranges do not overflow it.
  int ThumbTop(int pos, int min, int max) const {
    if (max <= min) return trackTop;
    const long long room = trackBottom - trackTop - thumbHeight;
    return trackTop + int(room * (std::clamp(pos, min, max) - min) / (max - min));
  }
};

TGeometry Geometry(int width, int height, const TScrollState& s, bool enabled) {
  TGeometry g;
  g.width = width;
  g.height = height;
  // A bar less than twice as high as it is wide splits its height between the arrows: 16 by 20
  // gives two arrows of 10 and no track.
  g.arrow = height >= 2 * width ? width : height / 2;
  g.trackTop = g.arrow;
  g.trackBottom = height - g.arrow;
  const int thumb = width;
  // The thumb is as high as the bar is wide. A disabled bar, an empty range or a track too short
  // for it leaves the height at 0, and then only the arrows respond.
  if (enabled && s.max > s.min && g.trackBottom - g.trackTop >= thumb) g.thumbHeight = thumb;
  return g;
}

TWindowData* BarWindow(HWND hwnd) { return Desktop().Find(hwnd); }

// The bar's size: a control's client area, or the non-client strip.
TSize BarSize(const TWindowData& w) {
  if (w.isScrollControl) return w.ClientSize();
  const TRect r = ScrollBarRectInWindow(w);
  return {r.Width(), r.Height()};
}

// During a drag the thumb follows the mouse through `thumbTrackPos`, while `pos` stays as the
// program last set it.
int ThumbPos(const TScrollState& s) { return s.trackPart == Thumb ? s.thumbTrackPos : s.pos; }

// Only y is tested, so a pointer that strays sideways while the button is held still counts as
// being in the part. The arrows come first because they exist even without a thumb; the track
// between them answers only when there is one.
Part PartAt(const TGeometry& g, const TScrollState& s, int y) {
  if (y < 0 || y >= g.height) return None;
  if (y < g.arrow) return LineUp;
  if (y >= g.height - g.arrow) return LineDown;
  if (!g.thumbHeight) return None;
  const int top = g.ThumbTop(ThumbPos(s), s.min, s.max);
  if (y < top) return PageUp;
  if (y < top + g.thumbHeight) return Thumb;
  return PageDown;
}

// The default stands for LineDown. The thumb has no code here, since ScrollBarMouse sends its two
// codes itself.
WPARAM CodeOf(int part) {
  switch (part) {
  case LineUp:
    return SB_LINEUP;
  case PageUp:
    return SB_PAGEUP;
  case PageDown:
    return SB_PAGEDOWN;
  default:
    return SB_LINEDOWN;
  }
}

// WM_VSCROLL to the window of a non-client bar, or to the control's parent with the control's handle.
void Notify(HWND hwnd, WPARAM code, int pos) {
  TWindowData* w = BarWindow(hwnd);
  if (!w) return;
  // The position travels in the low word as 16 bits, so -1 becomes 0xFFFF; the control's handle
  // goes into the word above it.
  const LPARAM position = LPARAM(WORD(std::int16_t(pos)));
  if (w->isScrollControl)
    SendMessage(w->parent, WM_VSCROLL, code, position | (LPARAM(hwnd) << 16));
  else
    SendMessage(hwnd, WM_VSCROLL, code, position);
}

// Works by handle, so the timer and the desktop's tracking entry are cleared even when the window
// can no longer be found. The entry is cleared only if it still names this window, which leaves
// tracking by another bar alone.
void EndTracking(HWND hwnd) {
  KillSystemTimer(hwnd, kRepeatTimer);
  if (TWindowData* w = BarWindow(hwnd)) {
    w->scroll.trackPart = None;
    w->scroll.pointerInPart = false;
  }
  if (Desktop().scrollTracking == hwnd) Desktop().scrollTracking = 0;
  MarkDirty();
}

void Repeat(HWND hwnd) {
  TWindowData* w = BarWindow(hwnd);
  // A tick that comes after tracking ended, or after the window went away, stops here without
  // setting the timer again.
  if (!w || Desktop().scrollTracking != hwnd) return;
  TScrollState& s = w->scroll;
  const TSize size = BarSize(*w);
  const TGeometry g = Geometry(size.cx, size.cy, s, w->enabled);
  // A held track repeats only while the pointer is still beyond the thumb on that side.
  s.pointerInPart = PartAt(g, s, s.pointerY) == s.trackPart;
  // The receiver may change or destroy the window, so `w` and `s` are not used after this call.
  if (s.pointerInPart) Notify(hwnd, CodeOf(s.trackPart), 0);
  // Set again even when nothing was sent, so scrolling resumes once the pointer returns to the
  // held part.
  SetSystemTimer(hwnd, kRepeatTimer, kRepeatMs, [hwnd] { Repeat(hwnd); });
  MarkDirty();
}

// ---- Drawing -------------------------------------------------------------------------------

struct TColours {
  BYTE black, shadow, face, light;
};

// The target holds palette indices, not colours. They are looked up at each draw, so they match
// the hardware palette of that moment.
TColours Colours() {
  return {NearestHardwareIndex(RGB(0, 0, 0)), NearestHardwareIndex(RGB(128, 128, 128)),
          NearestHardwareIndex(RGB(192, 192, 192)), NearestHardwareIndex(RGB(255, 255, 255))};
}

class TPainter {
public:
  TPainter(TBitmap& target, const TRect& clip, TPoint origin) : target_(target), origin_(origin) {
    // Limiting the clip to the bitmap here lets Fill write pixels without a bounds check of its
    // own.
    clip_ = clip.Intersect({0, 0, target.Width(), target.Height()});
  }
  void Fill(TRect r, BYTE index) {
    // Callers draw in bar coordinates; the shift into the target has to come before the clip,
    // which is in target coordinates. Rows are taken to be Width() bytes apart, one byte per
    // pixel.
    r = r.Offset(origin_.x, origin_.y).Intersect(clip_);
    for (int y = r.top; y < r.bottom; ++y)
      std::fill_n(target_.Pixels() + y * target_.Width() + r.left, r.Width(), index);
  }
  void Frame(const TRect& r, BYTE index) {
    Fill({r.left, r.top, r.right, r.top + 1}, index);
    Fill({r.left, r.bottom - 1, r.right, r.bottom}, index);
    Fill({r.left, r.top, r.left + 1, r.bottom}, index);
    Fill({r.right - 1, r.top, r.right, r.bottom}, index);
  }
  // A raised button face inside `r` (its black frame drawn by the caller), or a pushed one.
  void Button(const TRect& r, bool pushed, const TColours& c) {
    Fill(r, c.face);
    if (pushed) {
      Fill({r.left, r.top, r.right, r.top + 1}, c.shadow);
      Fill({r.left, r.top, r.left + 1, r.bottom}, c.shadow);
      return;
    }
    // The light edges stop one pixel short, leaving the top-right and bottom-left corners to the
    // shadow.
    Fill({r.left, r.top, r.right - 1, r.top + 1}, c.light);
    Fill({r.left, r.top, r.left + 1, r.bottom - 1}, c.light);
    Fill({r.left, r.bottom - 1, r.right, r.bottom}, c.shadow);
    Fill({r.right - 1, r.top, r.right, r.bottom}, c.shadow);
    // The second shadow line is left out on tiny buttons, where it would use up the face.
    if (r.Width() > 4 && r.Height() > 4) {
      Fill({r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 1}, c.shadow);
      Fill({r.right - 2, r.top + 1, r.right - 1, r.bottom - 1}, c.shadow);
    }
  }
  // A filled triangle pointing up or down, centred in `r`.
  void Arrow(const TRect& r, bool up, BYTE index, int shift) {
    // `half` is the number of rows, and each row is two pixels wider than the one nearer the tip.
    // A 14 by 14 face gives 4 rows of 1, 3, 5 and 7 pixels.
    const int half = std::max(1, std::min(r.Width(), r.Height()) / 3);
    // Rows have odd widths and cannot be centred exactly in an even width, so the middle column
    // moves one pixel left there. `shift` moves the glyph right and down on a pushed button.
    const int cx = r.left + r.Width() / 2 + shift - (r.Width() % 2 == 0 ? 1 : 0);
    const int cy = r.top + (r.Height() - half) / 2 + shift;
    for (int row = 0; row < half; ++row) {
      const int spread = up ? row : half - 1 - row;
      Fill({cx - spread, cy + row, cx + spread + 1, cy + row + 1}, index);
    }
  }

private:
  TBitmap& target_;
  TRect clip_;
  TPoint origin_;
};

} // namespace

// ---- Geometry of the non-client bar --------------------------------------------------------

bool ScrollBarVisible(const TWindowData& w) { return !w.isScrollControl && (w.style & WS_VSCROLL) && w.scroll.shown; }

// The strip lies along the right edge, inside the border, in window coordinates: a bordered window
// of 200 by 100 with a bar 16 wide gives {183, 1, 199, 99}.
TRect ScrollBarRectInWindow(const TWindowData& w) {
  const int border = (w.style & (WS_BORDER | WS_CAPTION)) ? 1 : 0;
  const int width = GetSystemMetrics(SM_CXVSCROLL);
  return {w.rect.Width() - border - width, border, w.rect.Width() - border, w.rect.Height() - border};
}

void DrawScrollBar(TBitmap& target, const TRect& clip, const TRect& bar, const TScrollState& s, bool enabled) {
  if (!target || bar.IsEmpty()) return;
  const TColours c = Colours();
  TPainter p(target, clip, {bar.left, bar.top});
  const TGeometry g = Geometry(bar.Width(), bar.Height(), s, enabled);
  const TRect whole{0, 0, g.width, g.height};
  p.Fill(whole, c.face);
  // The held part of the track shows dark, as the inverted track of the classic look.
  if (g.thumbHeight && s.pointerInPart && (s.trackPart == PageUp || s.trackPart == PageDown)) {
    const int top = g.ThumbTop(ThumbPos(s), s.min, s.max);
    const TRect held = s.trackPart == PageUp ? TRect{0, g.trackTop, g.width, top}
                                             : TRect{0, top + g.thumbHeight, g.width, g.trackBottom};
    p.Fill(held, c.shadow);
  }
  // Drawn after the held part of the track, which spans the full width and would otherwise cover
  // the side lines.
  p.Frame(whole, c.black);
  const bool upPushed = s.trackPart == LineUp && s.pointerInPart;
  const bool downPushed = s.trackPart == LineDown && s.pointerInPart;
  const TRect up{0, 0, g.width, g.arrow};
  const TRect down{0, g.height - g.arrow, g.width, g.height};
  p.Frame(up, c.black);
  p.Frame(down, c.black);
  p.Button({1, 1, g.width - 1, g.arrow - 1}, upPushed, c);
  p.Button({1, g.height - g.arrow + 1, g.width - 1, g.height - 1}, downPushed, c);
  const BYTE glyph = enabled ? c.black : c.shadow;
  p.Arrow({1, 1, g.width - 1, g.arrow - 1}, true, glyph, upPushed ? 1 : 0);
  p.Arrow({1, g.height - g.arrow + 1, g.width - 1, g.height - 1}, false, glyph, downPushed ? 1 : 0);
  if (g.thumbHeight) {
    const int top = g.ThumbTop(ThumbPos(s), s.min, s.max);
    const TRect thumb{0, top, g.width, top + g.thumbHeight};
    p.Frame(thumb, c.black);
    p.Button({1, top + 1, g.width - 1, top + g.thumbHeight - 1}, false, c);
  }
}

// ---- The mouse -----------------------------------------------------------------------------

void ScrollBarMouse(HWND hwnd, UINT message, TPoint point) {
  // Every mouse message for a bar comes through here. A press starts tracking and sends the first
  // code, moves update the drag or the pushed look, and the release ends tracking; Repeat does the
  // rest from the timer.
  TWindowData* w = BarWindow(hwnd);
  if (!w) return;
  TScrollState& s = w->scroll;
  const TSize size = BarSize(*w);
  const TGeometry g = Geometry(size.cx, size.cy, s, w->enabled);
  // A control's point is used as it comes, while for a non-client bar the top of the strip is
  // taken off, so that y counts from the top of the bar in both cases.
  const int y = w->isScrollControl ? point.y : point.y - ScrollBarRectInWindow(*w).top;
  // Kept for Repeat, which runs from the timer and has no mouse position of its own.
  s.pointerY = y;
  MarkDirty();

  if (message == WM_LBUTTONDOWN) {
    const Part part = PartAt(g, s, y);
    if (part == None) return;
    // Tracking is recorded before the first message goes out, so a handler that cancels it has
    // something to cancel.
    Desktop().scrollTracking = hwnd;
    s.trackPart = part;
    s.pointerInPart = true;
    if (part == Thumb) {
      s.thumbTrackPos = s.pos;
      // Remembers where the thumb was grabbed, so it does not jump to put its top edge under the
      // pointer. No message is sent until the position changes.
      s.grabOffset = y - g.ThumbTop(s.pos, s.min, s.max);
      return;
    }
    Notify(hwnd, CodeOf(part), 0);
    // The handler may have destroyed the window or ended tracking, so the timer starts only if
    // both still hold. The first wait is longer than the later ones, so that a short click scrolls
    // just once.
    if (IsWindow(hwnd) && Desktop().scrollTracking == hwnd)
      SetSystemTimer(hwnd, kRepeatTimer, kFirstRepeatMs, [hwnd] { Repeat(hwnd); });
    return;
  }

  if (s.trackPart == None) return;
  if (message == WM_MOUSEMOVE) {
    if (s.trackPart == Thumb) {
      const int room = g.trackBottom - g.trackTop - g.thumbHeight;
      // Without room to move or a range to cover there is no position to work out, and the
      // division below would fail.
      if (room <= 0 || s.max <= s.min) return;
      const long long offset = std::clamp(y - s.grabOffset - g.trackTop, 0, room);
      // The inverse of ThumbTop, rounded to the nearest position: with a room of 52 and a range of
      // 0 to 100, offset 1 is 1.92 and gives 2.
      const int pos = s.min + int((offset * (s.max - s.min) * 2 + room) / (2LL * room));
      // Several pixels can map to one position, so only a real change is reported.
      if (pos != s.thumbTrackPos) {
        s.thumbTrackPos = pos;
        Notify(hwnd, SB_THUMBTRACK, pos);
      }
      return;
    }
    s.pointerInPart = PartAt(g, s, y) == s.trackPart;
    return;
  }
  if (message == WM_LBUTTONUP) {
    // Copied first because EndTracking resets the part. From then on the thumb is drawn at `pos`
    // again, so it springs back unless the program sets the new position in answer to
    // SB_THUMBPOSITION.
    const int part = s.trackPart;
    const int trackPos = s.thumbTrackPos;
    EndTracking(hwnd);
    if (part == Thumb) Notify(hwnd, SB_THUMBPOSITION, trackPos);
    Notify(hwnd, SB_ENDSCROLL, 0);
  }
}

// Ends the hold silently: unlike a release, it sends neither SB_THUMBPOSITION nor SB_ENDSCROLL.
void CancelScrollTracking() {
  if (Desktop().scrollTracking) EndTracking(Desktop().scrollTracking);
}

// ---- Ranges and positions ------------------------------------------------------------------

namespace {

// SB_CTL matches only a control and SB_VERT only a window with WS_VSCROLL that is not one. Any
// other pairing gives null, which the functions below turn into 0 or false.
TWindowData* BarOf(HWND hwnd, int bar) {
  TWindowData* w = Desktop().Find(hwnd);
  if (!w) return nullptr;
  if (bar == SB_CTL) return w->isScrollControl ? w : nullptr;
  if (bar == SB_VERT) return (w->style & WS_VSCROLL) && !w->isScrollControl ? w : nullptr;
  return nullptr;
}

} // namespace

int SetScrollPos(HWND hwnd, int bar, int pos, bool) {
  TWindowData* w = BarOf(hwnd, bar);
  if (!w) return 0;
  const int old = w->scroll.pos;
  // std::clamp needs its bounds in order; with a reversed range the upper bound becomes `min`, and
  // the position settles there.
  w->scroll.pos = std::clamp(pos, w->scroll.min, std::max(w->scroll.min, w->scroll.max));
  MarkDirty();
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  TWindowData* w = BarOf(hwnd, bar);
  return w ? w->scroll.pos : 0;
}

bool SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, bool) {
  TWindowData* w = BarOf(hwnd, bar);
  if (!w) return false;
  TScrollState& s = w->scroll;
  s.min = minPos;
  s.max = maxPos;
  s.pos = std::clamp(s.pos, s.min, std::max(s.min, s.max));
  if (!w->isScrollControl) {
    // Equal ends hide a non-client bar and unequal ones bring it back. Since that changes the room
    // left for the client area, ClientAreaChanged is called, but only when the visibility really
    // changes.
    const bool shown = minPos != maxPos;
    if (shown != s.shown) {
      s.shown = shown;
      // A bar that disappears under the mouse must not go on repeating.
      if (!shown && Desktop().scrollTracking == hwnd) EndTracking(hwnd);
      ClientAreaChanged(*w);
    }
  }
  MarkDirty();
  return true;
}

bool GetScrollRange(HWND hwnd, int bar, int& minPos, int& maxPos) {
  TWindowData* w = BarOf(hwnd, bar);
  // On failure the two outputs are left untouched.
  if (!w) return false;
  minPos = w->scroll.min;
  maxPos = w->scroll.max;
  return true;
}

// ---- TScrollBar ----------------------------------------------------------------------------

TScrollBar::TScrollBar(TWindow* parent, int id, int x, int y, int width, int height, bool) : TWindow(parent) {
  Attr.Style = WS_CHILD | WS_VISIBLE;
  Attr.Id = id;
  Attr.X = x;
  Attr.Y = y;
  Attr.W = width;
  Attr.H = height;
  // This flag makes the shared code above measure the client area and send WM_VSCROLL to the
  // parent.
  Data().isScrollControl = true;
  Data().scroll.max = 0;
}

// Unlike SetScrollRange, an empty range does not hide the control; it only loses its thumb.
void TScrollBar::SetRange(int minPos, int maxPos) {
  TScrollState& s = Data().scroll;
  s.min = minPos;
  s.max = maxPos;
  s.pos = std::clamp(s.pos, s.min, std::max(s.min, s.max));
  MarkDirty();
}

void TScrollBar::GetRange(int& minPos, int& maxPos) const {
  minPos = Data().scroll.min;
  maxPos = Data().scroll.max;
}

// Sends no message to the parent: only the mouse code does that.
void TScrollBar::SetPosition(int pos) {
  TScrollState& s = Data().scroll;
  s.pos = std::clamp(pos, s.min, std::max(s.min, s.max));
  MarkDirty();
}

int TScrollBar::GetPosition() const { return Data().scroll.pos; }
