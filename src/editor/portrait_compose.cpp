// @file Composing a portrait.
#include "editor/portrait_compose.h"

#include "images/draw.h"

#include <algorithm>

// Builds portrait pictures in memory bitmaps. ComposePortrait paints white paper and hands the
// present parts to DrawPart in category order, so later categories cover earlier ones. DrawPart
// takes its image from DrawnPartImage, which sends an off-size drawing through StretchedPart, and
// leaves the white out when it draws. TBitmapDC keeps the earlier selections for its destructor to
// put back.
TBitmapDC::TBitmapDC(const TBitmap& bitmap, const TPalette& palette) {
  previousBitmap_ = SelectObject(bitmap);
  if (palette) {
    previousPalette_ = SelectPalette(palette, false);
    RealizePalette();
  }
}

TBitmapDC::~TBitmapDC() {
  if (previousPalette_) SelectPalette(previousPalette_, false);
  SelectObject(previousBitmap_);
}

TSize DrawnSize(const PARTDEF& part) {
  // One side at zero or below makes both 0, so callers need to test just cx.
  if (part.width <= 0 || part.height <= 0) return {};
  return {std::min<int>(part.width, MaxDrawnSize), std::min<int>(part.height, MaxDrawnSize)};
}

TBitmap MakeBlankBitmap(int width, int height, const TPalette& palette) {
  TBitmap bitmap = CreateCompatibleBitmap(TScreenDC(), width, height);
  TBitmapDC(bitmap, palette).FillRect({0, 0, width, height}, TBrush(TransparentColor));
  return bitmap;
}

TBitmap StretchedPart(const TBitmap& bitmap, int width, int height, const TPalette& palette) {
  // The record fields are 16-bit; without the clamp a width of 70000 would wrap to 4464.
  const PARTDEF size{0, 0, std::int16_t(std::clamp(width, 0, 0x7FFF)), std::int16_t(std::clamp(height, 0, 0x7FFF))};
  const TSize drawn = DrawnSize(size);
  if (drawn.cx == 0) return {};
  TBitmap stretched = MakeBlankBitmap(drawn.cx, drawn.cy, palette);
  if (!bitmap) return stretched;
  TBitmapDC memory(stretched, palette);
  // The full size is passed, not the clamped one: a part 600 wide keeps its scale and shows its
  // left 300 pixels instead of being squeezed.
  DrawBitmapStretched(memory, 0, 0, width, height, bitmap, palette, 0, 0, bitmap.Width(), bitmap.Height());
  return stretched;
}

TBitmap DrawnPartImage(int category, const PARTDEF& part, const TBitmap& bitmap, const TPalette& palette) {
  const TPartCategory& info = PartCategories[std::size_t(category)];
  if (part.width == info.width && part.height == info.height) return bitmap;
  return StretchedPart(bitmap, part.width, part.height, palette);
}

void DrawPart(TDC& dc, const TPalette& palette, int category, const PARTDEF& part, const TBitmap& bitmap) {
  const TSize drawn = DrawnSize(part);
  if (drawn.cx == 0 || !bitmap) return;
  const TBitmap image = DrawnPartImage(category, part, bitmap, palette);
  DrawTransparentBitmap(dc, palette, part.x, part.y, std::min(drawn.cx, image.Width()),
                        std::min(drawn.cy, image.Height()), image, 0, 0, TransparentColor);
}

void ComposePortrait(TDC& dc, const TPalette& palette, const TRect& rect, const TPortrait& parts,
                     const TPartBitmaps& bitmaps, int skip) {
  dc.FillRect(rect, TBrush(CanvasPaper));
  for (int category = 0; category < PartCategoryCount; ++category) {
    const PARTDEF& part = parts[std::size_t(category)];
    if (category == skip || part.priority == 0) continue;
    DrawPart(dc, palette, category, part, bitmaps[std::size_t(category)]);
  }
}
