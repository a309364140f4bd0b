// @file A region as a list of non-overlapping rectangles: the invalid region of a window.
#pragma once

#include "platform/gdi/gdi.h"

#include <vector>

class TRegion {
public:
  bool IsEmpty() const { return rects_.empty(); }
  const std::vector<TRect>& Rects() const { return rects_; }
  TRect Bounds() const;
  void Add(const TRect& rect);
  void Subtract(const TRect& rect);
  void Clip(const TRect& rect); // keeps only what lies inside the rectangle
  void Offset(int dx, int dy);
  void Clear() { rects_.clear(); }
  bool Contains(TPoint p) const;
  friend bool operator==(const TRegion&, const TRegion&) = default;

private:
  std::vector<TRect> rects_;
};
