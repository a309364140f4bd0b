/*
 * Paints four flat quadrants through one shared routine, so the window and the bitmap from Picture
 * show the same thing. IndexAt supplies the colours for painting and for ColorAt.
 */
#include "quadrant_canvas.h"

namespace {

void PaintQuadrants(TDC& dc) {
  using C = TQuadrantCanvas;
  // Each fill takes the colour of its top-left corner, so the edges must match IndexAt's limits of
  // 100 and 150: (100, 150) gives 251.
  dc.FillRect({0, 0, 100, 150}, TBrush(PALETTEINDEX(C::IndexAt(0, 0))));
  dc.FillRect({0, 150, 100, C::Height}, TBrush(PALETTEINDEX(C::IndexAt(0, 150))));
  dc.FillRect({100, 0, C::Width, 150}, TBrush(PALETTEINDEX(C::IndexAt(100, 0))));
  dc.FillRect({100, 150, C::Width, C::Height}, TBrush(PALETTEINDEX(C::IndexAt(100, 150))));
}

} // namespace

TQuadrantCanvas::TQuadrantCanvas(TWindow* parent) : TWindow(parent) {
  Attr.Style = WS_CHILD | WS_VISIBLE;
  Attr.X = 26;
  Attr.Y = 43;
  Attr.W = Width;
  Attr.H = Height;
}

TQuadrantCanvas::~TQuadrantCanvas() { Destroy(); }

COLORREF TQuadrantCanvas::ColorAt(int x, int y) {
  const PALETTEENTRY& e = HardwarePalette()[IndexAt(x, y)];
  return RGB(e.peRed, e.peGreen, e.peBlue);
}

void TQuadrantCanvas::Paint(TDC& dc, bool, const TRect&) { PaintQuadrants(dc); }

TBitmap TQuadrantCanvas::Picture() {
  TScreenDC screen;
  TMemoryDC memory(screen);
  TBitmap picture = CreateCompatibleBitmap(screen, Width, Height);
  const TBitmap previous = memory.SelectObject(picture);
  PaintQuadrants(memory);
  // Takes the picture out of the memory DC before it is returned.
  memory.SelectObject(previous);
  return picture;
}
