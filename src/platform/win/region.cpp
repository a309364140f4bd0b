// @file The rectangle-list region.
#include "platform/win/region.h"

#include <algorithm>

namespace {

// Disjoint inputs give crossed edges, such as left 10 with right 5; a default TRect replaces them,
// so callers see a single form of empty.
TRect Overlap(const TRect& a, const TRect& b) {
  TRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  return r.IsEmpty() ? TRect{} : r;
}

// The parts of `r` outside `cut`: up to four rectangles (above, below, left, right).
void AppendDifference(const TRect& r, const TRect& cut, std::vector<TRect>& out) {
  const TRect o = Overlap(r, cut);
  if (o.IsEmpty()) {
    out.push_back(r);
    return;
  }
  // The strips above and below take the full width of `r`, the side ones only the height of the
  // cut, so no two pieces overlap. Cutting {2,2,4,4} out of {0,0,6,6} gives {0,0,6,2}, {0,4,6,6},
  // {0,2,2,4} and {4,2,6,4}.
  if (r.top < o.top) out.push_back({r.left, r.top, r.right, o.top});
  if (o.bottom < r.bottom) out.push_back({r.left, o.bottom, r.right, r.bottom});
  if (r.left < o.left) out.push_back({r.left, o.top, o.left, o.bottom});
  if (o.right < r.right) out.push_back({o.right, o.top, r.right, o.bottom});
}

} // namespace

TRect TRegion::Bounds() const {
  if (rects_.empty()) return {};
  // Starting from a real rectangle keeps the origin from being drawn into the bounds.
  TRect b = rects_.front();
  for (const TRect& r : rects_) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

void TRegion::Add(const TRect& rect) {
  if (rect.IsEmpty()) return;
  // Keep the rectangles disjoint: add only the parts of `rect` that no rectangle covers yet.
  std::vector<TRect> pieces{rect};
  for (const TRect& existing : rects_) {
    std::vector<TRect> next;
    for (const TRect& p : pieces)
      AppendDifference(p, existing, next);
    pieces.swap(next);
    // Already covered in full: the list stays as it was.
    if (pieces.empty()) return;
  }
  rects_.insert(rects_.end(), pieces.begin(), pieces.end());
}

void TRegion::Subtract(const TRect& rect) {
  if (rect.IsEmpty()) return;
  std::vector<TRect> next;
  // Pieces of disjoint rectangles stay disjoint, so no further check is needed here.
  for (const TRect& r : rects_)
    AppendDifference(r, rect, next);
  rects_.swap(next);
}

void TRegion::Clip(const TRect& rect) {
  std::vector<TRect> next;
  for (const TRect& r : rects_) {
    // An empty `rect` leaves no overlap and so empties the region, whereas Add and Subtract ignore
    // one.
    const TRect o = Overlap(r, rect);
    if (!o.IsEmpty()) next.push_back(o);
  }
  rects_.swap(next);
}

void TRegion::Offset(int dx, int dy) {
  for (TRect& r : rects_)
    r = r.Offset(dx, dy);
}

bool TRegion::Contains(TPoint p) const {
  return std::any_of(rects_.begin(), rects_.end(), [p](const TRect& r) { return r.Contains(p); });
}
