// @file Composition: a top-level window's frame is its surface and its non-client parts, with every
// visible child drawn over it in Z order, each clipped to its parent's client area.
#include "platform/win/desktop.h"

#include <algorithm>

namespace {

// Draws windows into palette-indexed bitmaps, either one top-level window in its own frame or the
// whole screen. Both go through one recursion that paints a window's frame, scroll bar and
// surface, then its visible children, handing down a clip that can only shrink. The pixel loops
// check no bounds themselves, so the first clip must lie within the target.
void Blit(const TBitmap& source, TBitmap& target, TPoint at, const TRect& clip) {
  if (!source || !target) return;
  // A source placed at x = -3 with a clip from 0 gives area.left 0, so each row is copied from
  // source column 0 - (-3) = 3.
  const TRect area = TRect{at.x, at.y, at.x + source.Width(), at.y + source.Height()}.Intersect(clip);
  for (int y = area.top; y < area.bottom; ++y)
    std::copy_n(source.Pixels() + (y - at.y) * source.Width() + (area.left - at.x), area.Width(),
                target.Pixels() + y * target.Width() + area.left);
}

void FillFrame(TBitmap& target, const TRect& r, const TRect& clip, BYTE index) {
  const TRect sides[] = {{r.left, r.top, r.right, r.top + 1},
                         {r.left, r.bottom - 1, r.right, r.bottom},
                         {r.left, r.top, r.left + 1, r.bottom},
                         {r.right - 1, r.top, r.right, r.bottom}};
  for (const TRect& side : sides) {
    const TRect a = side.Intersect(clip);
    for (int y = a.top; y < a.bottom; ++y)
      std::fill_n(target.Pixels() + y * target.Width() + a.left, a.Width(), index);
  }
}

// Draws window `w` with its window rectangle at `at` of the target, within `clip`.
void DrawWindow(const TWindowData& w, TBitmap& target, TPoint at, const TRect& clip) {
  const TRect windowRect{at.x, at.y, at.x + w.rect.Width(), at.y + w.rect.Height()};
  const TRect inside = windowRect.Intersect(clip);
  if (inside.IsEmpty()) return;
  if (w.dialogFrame)
    DrawDialogFrame(w, target, at, inside);
  else if (w.style & (WS_BORDER | WS_CAPTION))
    FillFrame(target, windowRect, inside, NearestHardwareIndex(RGB(0, 0, 0)));
  const TRect client = w.ClientRectInWindow().Offset(at.x, at.y);
  if (ScrollBarVisible(w))
    DrawScrollBar(target, inside, ScrollBarRectInWindow(w).Offset(at.x, at.y), w.scroll, w.enabled);
  // Children get this clip too, so they cannot cover their parent's frame or scroll bar.
  const TRect clientClip = client.Intersect(inside);
  if (clientClip.IsEmpty()) return;
  if (w.isScrollControl)
    DrawScrollBar(target, clientClip, client, w.scroll, w.enabled);
  else
    Blit(w.surface, target, {client.left, client.top}, clientClip);
  // The list runs from the bottom of the Z order, so a later sibling covers an earlier one.
  for (HWND h : w.children) {
    const TWindowData* child = Desktop().Find(h);
    if (child && child->visible)
      DrawWindow(*child, target, {client.left + child->rect.left, client.top + child->rect.top}, clientClip);
  }
}

} // namespace

void ComposeTopLevel(HWND hwnd, TBitmap& frame, const TRect& area) {
  const TWindowData* w = Desktop().Find(hwnd);
  if (!w) return;
  TRect clip = area;
  if (!frame || frame.Width() != w->rect.Width() || frame.Height() != w->rect.Height()) {
    // A new bitmap holds nothing of the window yet, so the whole of it is drawn whatever `area`
    // says. A side of 0 becomes 1, which never matches the window's size, so such a frame is made
    // anew at each call.
    frame = TBitmap(std::max(w->rect.Width(), 1), std::max(w->rect.Height(), 1), 8);
    clip = {0, 0, frame.Width(), frame.Height()};
  }
  DrawWindow(*w, frame, {0, 0}, clip.Intersect({0, 0, frame.Width(), frame.Height()}));
}

void ComposeScreen(TBitmap& screen) {
  if (!screen) return;
  std::fill_n(screen.Pixels(), std::size_t(screen.Width()) * std::size_t(screen.Height()),
              NearestHardwareIndex(GetSysColor(COLOR_BACKGROUND)));
  const TRect all{0, 0, screen.Width(), screen.Height()};
  for (HWND h : Desktop().topLevels) {
    const TWindowData* w = Desktop().Find(h);
    if (w && TopLevelOnScreen(*w)) DrawWindow(*w, screen, {w->rect.left, w->rect.top}, all);
  }
}
