// @file Composing a portrait: the parts drawn in category order, eyes first and headwear last, white
// transparent, each at its natural size or stretched to its drawn size. The canvas and `likoton-kit render`
// both compose through here, so a rendered portrait is what the canvas shows.
#pragma once

#include "editor/editor_state.h"
#include "platform/gdi/gdi.h"

inline constexpr int CanvasWidth = 272;
inline constexpr int CanvasHeight = 345;
// The canvas's off-screen part images are this large; a part is drawn at most this size, clipped beyond.
inline constexpr int MaxDrawnSize = 300;
// White pixels of a drawing are not drawn.
inline constexpr COLORREF TransparentColor = PALETTERGB(255, 255, 255);
// The empty canvas.
inline constexpr COLORREF CanvasPaper = RGB(255, 255, 255);

// A memory DC with a bitmap and a palette (realised in the foreground) selected for its lifetime.
class TBitmapDC : public TMemoryDC {
public:
  TBitmapDC(const TBitmap& bitmap, const TPalette& palette);
  ~TBitmapDC() override;
  TBitmapDC(const TBitmapDC&) = delete;
  TBitmapDC& operator=(const TBitmapDC&) = delete;

private:
  TBitmap previousBitmap_;
  TPalette previousPalette_;
};

// The size at which a part's record is drawn: its width and height clamped to MaxDrawnSize (0 for none).
TSize DrawnSize(const PARTDEF& part);

// A bitmap of the given size filled with the transparent white, through the palette.
TBitmap MakeBlankBitmap(int width, int height, const TPalette& palette);
// The bitmap stretched to width x height (nearest neighbour), clipped to MaxDrawnSize.
TBitmap StretchedPart(const TBitmap& bitmap, int width, int height, const TPalette& palette);
// The part's drawing as it is drawn: the bitmap itself at natural size, else a stretched copy.
TBitmap DrawnPartImage(int category, const PARTDEF& part, const TBitmap& bitmap, const TPalette& palette);

// Draws one present part at its place onto `dc`, white transparent.
void DrawPart(TDC& dc, const TPalette& palette, int category, const PARTDEF& part, const TBitmap& bitmap);
// Fills `rect` with the canvas's white and draws every present part except category `skip` (-1: none) in
// category order.
void ComposePortrait(TDC& dc, const TPalette& palette, const TRect& rect, const TPortrait& parts,
                     const TPartBitmaps& bitmaps, int skip);
