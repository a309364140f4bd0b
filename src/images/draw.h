// @file Bitmap drawing: plain, partial, stretched and transparent copies of device bitmaps onto device
// contexts, each through its own memory DCs. Results are the underlying transfer's: true for success.
//
// State left behind: DrawBitmapAt, DrawBitmapPart and CopyIntoBitmap change only the destination's pixels;
// DrawBitmapStretched leaves the destination's stretch mode at COLORONCOLOR; DrawTransparentBitmap leaves its
// background colour at the transparent colour; DrawTransparentFromDC leaves both DCs as it found them.
#pragma once

#include "platform/gdi/gdi.h"

// The bitmap from (sx, sy) to its lower-right corner, at (x, y). No palette is touched: the caller has
// selected and realised its palette in the destination.
bool DrawBitmapAt(TDC& dc, int x, int y, const TBitmap& bitmap, DWORD rop, int sx, int sy);
// The width x height rectangle of the bitmap at (sx, sy), at (x, y).
bool DrawBitmapPart(TDC& dc, int x, int y, int width, int height, const TBitmap& bitmap, int sx, int sy, DWORD rop);
// The source rectangle stretched onto the destination rectangle (nearest neighbour), with the palette
// realised in the memory DC.
bool DrawBitmapStretched(TDC& dc, int x, int y, int width, int height, const TBitmap& bitmap, const TPalette& palette,
                         int sx, int sy, int sw, int sh);
// Copies a rectangle of `source` into the bitmap in `target`; an empty slot first gets a screen-compatible
// bitmap as large as the whole source, which belongs to whoever owns the slot. A null source gives false and
// leaves the slot as it was.
bool CopyIntoBitmap(TBitmap& target, const TPalette& palette, int x, int y, int width, int height,
                    const TBitmap& source, int sx, int sy);
// The bitmap's rectangle drawn where its pixels differ from `transparent` (compared as device colours
// through the palette); the destination's background colour is set to `transparent` and stays so.
bool DrawTransparentBitmap(TDC& dc, const TPalette& palette, int x, int y, int width, int height, const TBitmap& bitmap,
                           int sx, int sy, COLORREF transparent);
// The transparent copy from a source DC; the transparent colour is the destination's background colour.
// Composes off-screen and writes the destination once. False, with the destination untouched, when the
// mask cannot be made.
bool DrawTransparentFromDC(TDC& dc, const TPalette& palette, int x, int y, int width, int height, TDC& source, int sx,
                           int sy);
