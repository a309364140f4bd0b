// @file Bitmap drawing routines.
#include "images/draw.h"

namespace {

// Selects and realises a palette in the foreground; a null palette leaves the DC's own.
TPalette SelectAndRealize(TDC& dc, const TPalette& palette) {
  // The null result tells nothing by itself; RestorePalette is given the same `palette` and skips
  // its work for a null one too.
  if (!palette) return {};
  TPalette previous = dc.SelectPalette(palette, false);
  dc.RealizePalette();
  return previous;
}

// Tests the palette that was asked for and not `previous`, so it undoes exactly what
// SelectAndRealize did. Both calls need the same `palette`.
void RestorePalette(TDC& dc, const TPalette& palette, const TPalette& previous) {
  if (palette) dc.SelectPalette(previous, false);
}

} // namespace

bool DrawBitmapAt(TDC& dc, int x, int y, const TBitmap& bitmap, DWORD rop, int sx, int sy) {
  if (!bitmap) return false;
  const BITMAP description = bitmap.Object();
  // A 100 x 80 bitmap with (sx, sy) = (10, 20) gives a 90 x 60 copy.
  return DrawBitmapPart(dc, x, y, description.bmWidth - sx, description.bmHeight - sy, bitmap, sx, sy, rop);
}

bool DrawBitmapPart(TDC& dc, int x, int y, int width, int height, const TBitmap& bitmap, int sx, int sy, DWORD rop) {
  if (!bitmap) return false;
  TMemoryDC memory(dc);
  const TBitmap previous = memory.SelectObject(bitmap);
  const bool result = dc.BitBlt(x, y, width, height, memory, sx, sy, rop);
  // The old bitmap goes back before the memory DC ends: GDI lets a bitmap be selected into one DC
  // at a time, so one left here could not be selected for the next draw.
  memory.SelectObject(previous);
  return result;
}

bool DrawBitmapStretched(TDC& dc, int x, int y, int width, int height, const TBitmap& bitmap, const TPalette& palette,
                         int sx, int sy, int sw, int sh) {
  TMemoryDC memory(dc);
  const TPalette previousPalette = SelectAndRealize(memory, palette);
  const TBitmap previous = memory.SelectObject(bitmap);
  // COLORONCOLOR drops surplus rows and columns when shrinking. The default mode combines their
  // pixels bitwise, which on palette indices gives unrelated colours.
  dc.SetStretchBltMode(COLORONCOLOR);
  const bool result = dc.StretchBlt(x, y, width, height, memory, sx, sy, sw, sh, SRCCOPY);
  memory.SelectObject(previous);
  RestorePalette(memory, palette, previousPalette);
  return result;
}

bool CopyIntoBitmap(TBitmap& target, const TPalette& palette, int x, int y, int width, int height,
                    const TBitmap& source, int sx, int sy) {
  if (!source) return false;
  TScreenDC screen;
  // Made from the screen DC because a new memory DC holds a monochrome bitmap, and a bitmap
  // compatible with that would be monochrome as well.
  if (!target) target = CreateCompatibleBitmap(screen, source.Width(), source.Height());
  TMemoryDC memory(screen);
  const TPalette previousPalette = SelectAndRealize(memory, palette);
  const TBitmap previous = memory.SelectObject(target);
  // DrawBitmapPart selects `source` into a second memory DC while `target` is selected here, so
  // the two must be different bitmaps.
  const bool result = DrawBitmapPart(memory, x, y, width, height, source, sx, sy, SRCCOPY);
  memory.SelectObject(previous);
  RestorePalette(memory, palette, previousPalette);
  return result;
}

bool DrawTransparentBitmap(TDC& dc, const TPalette& palette, int x, int y, int width, int height, const TBitmap& bitmap,
                           int sx, int sy, COLORREF transparent) {
  if (!bitmap) return false;
  TMemoryDC memory(dc);
  const TPalette previousPalette = SelectAndRealize(memory, palette);
  const TBitmap previous = memory.SelectObject(bitmap);
  // Hands the colour over: DrawTransparentFromDC has no parameter for it and reads it from the
  // destination.
  dc.SetBkColor(transparent);
  const bool result = DrawTransparentFromDC(dc, palette, x, y, width, height, memory, sx, sy);
  memory.SelectObject(previous);
  RestorePalette(memory, palette, previousPalette);
  return result;
}

bool DrawTransparentFromDC(TDC& dc, const TPalette& palette, int x, int y, int width, int height, TDC& source, int sx,
                           int sy) {
  const COLORREF transparent = dc.GetBkColor();
  const COLORREF sourceBackground = source.GetBkColor();

  // The picture is composed in a work bitmap holding the destination's pixels.
  TMemoryDC work(dc);
  TBitmap workBitmap = CreateCompatibleBitmap(dc, width, height);
  const TBitmap workPrevious = work.SelectObject(workBitmap);
  const TPalette workPalette = SelectAndRealize(work, palette);
  work.BitBlt(0, 0, width, height, dc, x, y, SRCCOPY);
  work.SetTextColor(RGB(0, 0, 0));

  // The mask: 1 where the source shows the transparent colour (colour to monochrome compares with the
  // source's background colour), 0 elsewhere.
  TMemoryDC mask(source);
  TBitmap maskBitmap(width, height, 1);
  if (!maskBitmap) {
    RestorePalette(work, palette, workPalette);
    work.SelectObject(workPrevious);
    return false;
  }
  const TBitmap maskPrevious = mask.SelectObject(maskBitmap);
  // The source DC is first changed here, so the early return above has no background colour to put
  // back.
  source.SetBkColor(transparent);
  mask.BitBlt(0, 0, width, height, source, sx, sy, SRCCOPY);

  // background ^ source, cleared where opaque, ^ source again: the background where transparent, the
  // source elsewhere. The mask widens to the work DC's white (1) and black (0).
  work.SetBkColor(RGB(255, 255, 255));
  // With background 0x5A and source 0x3C the first XOR gives 0x66. Mask white keeps 0x66, and the
  // last XOR returns 0x5A; mask black clears it to 0, and the last XOR gives 0x3C.
  work.BitBlt(0, 0, width, height, source, sx, sy, SRCINVERT);
  work.BitBlt(0, 0, width, height, mask, 0, 0, SRCAND);
  work.BitBlt(0, 0, width, height, source, sx, sy, SRCINVERT);
  dc.BitBlt(x, y, width, height, work, 0, 0, SRCCOPY);

  // Each bitmap leaves its DC before DeleteObject, since GDI does not delete a bitmap that is
  // still selected.
  mask.SelectObject(maskPrevious);
  DeleteObject(maskBitmap);
  RestorePalette(work, palette, workPalette);
  work.SelectObject(workPrevious);
  DeleteObject(workBitmap);
  source.SetBkColor(sourceBackground);
  return true;
}
