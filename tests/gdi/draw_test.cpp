// @file Bitmaps, fills, rectangles, lines and single pixels.
#include "gdi_test_support.h"

namespace {

// Draws the canvas as text, one line per row, so that a failed comparison shows the shape. Index 0
// is a dot, 0xFF a hash, 0xF0 an o, and any other value a question mark.
std::string Picture(const TCanvas& c) {
  std::string out;
  for (int y = 0; y < c.bitmap.Height(); ++y) {
    for (int x = 0; x < c.bitmap.Width(); ++x) {
      const BYTE v = c.bitmap.Pixel(x, y);
      out += v == 0 ? '.' : v == 0xFF ? '#' : v == 0xF0 ? 'o' : '?';
    }
    out += '\n';
  }
  return out;
}

TEST_F(GdiTest, BitmapDescriptionsFollowWindowsRowSizes) {
  // widthBytes is rounded up to 16-bit units, not the 32 of a DIB row: 17 one-bit pixels need two
  // units, 4 bytes.
  struct {
    int width, bits, widthBytes;
  } cases[] = {{1, 8, 2}, {3, 8, 4}, {4, 8, 4}, {1, 1, 2}, {16, 1, 2}, {17, 1, 4}};
  for (const auto& c : cases) {
    const BITMAP bm = TBitmap(c.width, 2, c.bits).Object();
    EXPECT_EQ(bm.bmWidthBytes, c.widthBytes) << c.width << " x " << c.bits;
    EXPECT_EQ(bm.bmWidth, c.width);
    EXPECT_EQ(bm.bmHeight, 2);
    EXPECT_EQ(bm.bmBitsPixel, c.bits);
    EXPECT_EQ(bm.bmPlanes, 1);
  }
  // A zero or negative side, a side or area that is too large, and a depth of 4 each give an empty
  // bitmap, which tests as false.
  for (auto [w, h, bits] : {std::tuple{0, 1, 8}, {1, -1, 8}, {40000, 1, 8}, {30000, 30000, 8}, {2, 2, 4}})
    EXPECT_FALSE(TBitmap(w, h, bits)) << w << " x " << h << " x " << bits;
  EXPECT_EQ(TBitmap().Object().bmWidth, 0);
}

TEST_F(GdiTest, CompatibleBitmapsFollowTheSelectedBitmap) {
  TMemoryDC fresh;
  EXPECT_EQ(CreateCompatibleBitmap(fresh, 4, 4).BitsPixel(), 1) << "a fresh memory DC holds a 1 x 1 mono bitmap";
  const TBitmap colour(2, 2);
  // SelectObject returns the bitmap it replaces, here the 1 x 1 monochrome one, so it can be put
  // back later.
  const TBitmap stock = fresh.SelectObject(colour);
  EXPECT_EQ(stock.Width(), 1);
  EXPECT_EQ(stock.BitsPixel(), 1);
  EXPECT_EQ(CreateCompatibleBitmap(fresh, 4, 4).BitsPixel(), 8);
  EXPECT_EQ(fresh.SelectObject(stock), colour);
  TScreenDC screen;
  EXPECT_EQ(CreateCompatibleBitmap(screen, 4, 4).BitsPixel(), 8);
  EXPECT_FALSE(screen.SelectObject(colour)) << "only memory DCs select bitmaps";
  EXPECT_FALSE(CreateCompatibleBitmap(screen, 0, 4));
}

TEST_F(GdiTest, FillRectUsesTheGivenBrushWithinTheClip) {
  TCanvas c(4, 3);
  EXPECT_TRUE(c.dc.FillRect({1, 0, 3, 2}, TBrush(PALETTEINDEX(0xFF))));
  c.dc.SelectClipRect({0, 1, 4, 3});
  // The clip starts at row 1, so of this large rectangle column 0 in rows 1 and 2 remains.
  c.dc.FillRect({-5, -5, 1, 9}, TBrush(PALETTEINDEX(0xF0)));
  EXPECT_EQ(Picture(c), ".##.\no##.\no...\n");
  EXPECT_FALSE(c.dc.FillRect({0, 0, 4, 3}, TBrush())) << "no brush";
  // A hollow brush succeeds without painting, while the empty brush above is an error.
  EXPECT_TRUE(c.dc.FillRect({0, 0, 4, 3}, TBrush::Hollow()));
  EXPECT_EQ(Picture(c), ".##.\no##.\no...\n");
}

TEST_F(GdiTest, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
  TCanvas c(6, 5);
  c.dc.SelectObject(TPen(PALETTEINDEX(0xFF)));
  c.dc.SelectObject(TBrush(PALETTEINDEX(0xF0)));
  // Right and bottom are exclusive: the outline runs through columns and rows 1 to 4, and the
  // brush fills the 2 x 2 pixels inside.
  EXPECT_TRUE(c.dc.Rectangle(1, 1, 5, 5));
  EXPECT_EQ(Picture(c), "......\n.####.\n.#oo#.\n.#oo#.\n.####.\n");
}

TEST_F(GdiTest, RectangleWithoutPenFillsOnePixelLess) {
  TCanvas c(6, 5);
  c.dc.SelectObject(TPen(0, 1, PS_NULL));
  c.dc.SelectObject(TBrush(PALETTEINDEX(0xF0)));
  c.dc.Rectangle(5, 4, 1, 1); // corners in any order: (1, 1)-(5, 4) without its right and bottom edges
  EXPECT_EQ(Picture(c), "......\n.ooo..\n.ooo..\n......\n......\n");
}

// Inverting shows double drawing: a corner touched by two edges would go from 0F to F0 and back,
// and so would be missing from the outline.
TEST_F(GdiTest, NotRectangleInvertsEachOutlinePixelOnce) {
  TCanvas c(6, 5);
  c.Fill(0x0F);
  c.dc.SelectObject(TBrush::Hollow());
  c.dc.SetROP2(R2_NOT);
  c.dc.Rectangle(1, 1, 5, 4);
  // Thirty pixels in rows of six: offsets 6 and 18 start the top and bottom edges, and 12 the row
  // between, where columns 1 and 4 are set.
  std::vector<BYTE> expected(30, 0x0F);
  for (int x = 1; x < 5; ++x)
    expected[std::size_t(6 + x)] = expected[std::size_t(18 + x)] = 0xF0;
  expected[12 + 1] = expected[12 + 4] = 0xF0;
  EXPECT_EQ(Hex(c.All()), Hex(expected));
  c.dc.Rectangle(1, 1, 5, 4); // twice: back to the picture
  EXPECT_EQ(Hex(c.All()), Hex(std::vector<BYTE>(30, 0x0F)));
  // All four edges fall on the same pixel, which must still be inverted once.
  c.dc.Rectangle(2, 2, 3, 3); // one pixel
  EXPECT_EQ(c.bitmap.Pixel(2, 2), 0xF0);
}

// Draws one line per mode. Mode 9 is pen AND destination, 0x12 & 0x56 = 0x12. Mode 3 is
// destination AND NOT pen and gives 0x44, the same as XOR here because each bit of 0x12 is also
// set in 0x56.
TEST_F(GdiTest, BinaryRasterModesOfThePen) {
  struct {
    int mode;
    BYTE expected; // pen 0x12 on 0x56
  } cases[] = {{R2_BLACK, 0x00},
               {R2_NOT, 0xA9},
               {R2_XORPEN, 0x44},
               {R2_COPYPEN, 0x12},
               {R2_WHITE, 0xFF},
               {9 /* R2_MASKPEN */, 0x12},
               {15 /* R2_MERGEPEN */, 0x56},
               {3 /* R2_MASKNOTPEN */, 0x44}};
  for (const auto& c : cases) {
    TCanvas canvas(3, 1);
    canvas.Fill(0x56);
    canvas.dc.SelectObject(TPen(PALETTEINDEX(0x12)));
    canvas.dc.SetROP2(c.mode);
    canvas.dc.MoveTo(0, 0);
    canvas.dc.LineTo(3, 0);
    EXPECT_EQ(int(canvas.bitmap.Pixel(1, 0)), int(c.expected)) << "mode " << c.mode;
  }
}

TEST_F(GdiTest, LinesLeaveOutTheirLastPoint) {
  TCanvas c(5, 5);
  c.dc.SelectObject(TPen(PALETTEINDEX(0xFF)));
  EXPECT_EQ(c.dc.MoveTo(0, 0), (TPoint{0, 0}));
  c.dc.LineTo(4, 0);
  // Starts at (4, 0), which the first line left out, so the corner is painted after all, while (4,
  // 4) stays empty.
  c.dc.LineTo(4, 4);
  c.dc.MoveTo(0, 4);
  c.dc.LineTo(3, 1);
  EXPECT_EQ(Picture(c), "#####\n....#\n..#.#\n.#..#\n#....\n");
  // MoveTo returns the previous position, which LineTo had moved to its end point even though it
  // did not paint it.
  EXPECT_EQ(c.dc.MoveTo(0, 0), (TPoint{3, 1}));
  c.dc.SelectObject(TPen(0, 1, PS_NULL));
  c.dc.LineTo(0, 4);
  EXPECT_EQ(c.bitmap.Pixel(0, 1), 0);
  TCanvas d(4, 1);
  d.dc.MoveTo(-10, 0); // the stock black pen, clipped
  // The pen selected when LineTo runs is the one that draws, not the one current at MoveTo.
  d.dc.SelectObject(TPen(PALETTEINDEX(0xF0)));
  d.dc.LineTo(10, 0);
  EXPECT_EQ(Picture(d), "oooo\n");
}

TEST_F(GdiTest, PixelsReadAndWriteThroughTheHardwarePalette) {
  TCanvas c(2, 1);
  // SetPixel returns the colour the palette really shows: RGB(250, 0, 0) below comes back as 255,
  // 0, 0.
  EXPECT_EQ(c.dc.SetPixel(0, 0, PALETTEINDEX(9)), RGB(166, 202, 240));
  EXPECT_EQ(c.bitmap.Pixel(0, 0), 9);
  EXPECT_EQ(c.dc.SetPixel(1, 0, RGB(250, 0, 0)), RGB(255, 0, 0));
  EXPECT_EQ(c.dc.GetPixel(1, 0), RGB(255, 0, 0));
  EXPECT_EQ(c.dc.GetPixel(2, 0), CLR_INVALID);
  EXPECT_EQ(c.dc.SetPixel(-1, 0, 0), CLR_INVALID);
  TCanvas mono(1, 1, 1);
  // On a monochrome bitmap the light grey becomes 1, which reads back as white.
  mono.dc.SetPixel(0, 0, RGB(200, 200, 200));
  EXPECT_EQ(mono.bitmap.Pixel(0, 0), 1);
  EXPECT_EQ(mono.dc.GetPixel(0, 0), RGB(255, 255, 255));
}

// A DC whose target is part of a larger surface, as a window's is.
class TSurfaceDC : public TDC {
public:
  // The origin is the surface position of the DC's point (0, 0). The bounds are in surface
  // coordinates, so ClipBox gives them less the origin: {1, 1, 5, 3} with origin (2, 1) is {-1, 0,
  // 3, 2}.
  TSurfaceDC(const TBitmap& surface, TPoint origin, const TRect& bounds) {
    State().target = surface;
    State().origin = origin;
    State().bounds = bounds;
  }
};

TEST_F(GdiTest, SurfaceDCsDrawWithAnOriginWithinTheirBounds) {
  TBitmap surface(6, 3);
  TSurfaceDC dc(surface, {2, 1}, {1, 1, 5, 3});
  EXPECT_EQ(dc.ClipBox(), (TRect{-1, 0, 3, 2}));
  dc.FillRect({-5, 0, 10, 1}, TBrush(PALETTEINDEX(0xFF)));
  // Point (0, 1) plus the origin is surface pixel (2, 2).
  dc.SetPixel(0, 1, PALETTEINDEX(0xF0));
  std::string rows;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x)
      rows += surface.Pixel(x, y) == 0xFF ? '#' : surface.Pixel(x, y) ? 'o' : '.';
  EXPECT_EQ(rows, "......"
                  ".####."
                  "..o...");
  EXPECT_EQ(dc.GetPixel(0, -1), CLR_INVALID) << "outside the bounds";
  TCanvas copy(2, 1);
  copy.Fill(9);
  // Source x = -2 is surface column 0, left of the bounds, so the 9 stays; x = -1 is column 1 and
  // copies its 0.
  copy.dc.BitBlt(0, 0, 2, 1, dc, -2, 1, SRCCOPY); // the pixel outside the bounds is not copied
  EXPECT_EQ(Hex(copy.Row(0)), "9 0");
  copy.dc.BitBlt(0, 0, 2, 1, dc, -1, 1, SRCCOPY);
  EXPECT_EQ(Hex(copy.Row(0)), "0 f0");
}

} // namespace
