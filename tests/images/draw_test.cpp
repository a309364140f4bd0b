// @file Bitmap drawing: plain, partial, stretched, transparent copies and the state each leaves behind.
#include "images/draw.h"

#include <gtest/gtest.h>

namespace {

// These are palette indices, not colors. The tests can compare them with target pixels because the
// palette is realised on a reset hardware palette.
constexpr BYTE Black = 0, OffWhite = 254, White = 255;

// A palette in the kit's manner: black at 0, white only at 255, an off-white of its own at 254.
TPalette TestPalette() {
  // Red equals the index in all 256 entries, so no two colors are alike and a match by color leads
  // to one index. Green stays below 250 in the loop, so none of those entries is white, even where
  // blue wraps around from index 251 on. Entry 0 keeps its zeros and is black.
  std::vector<PALETTEENTRY> entries(256);
  for (int i = 1; i < 254; ++i)
    entries[std::size_t(i)] = {BYTE(i), BYTE((i * 5) % 250), BYTE(250 - i), 0};
  entries[OffWhite] = {254, 255, 255, 0};
  entries[White] = {255, 255, 255, 0};
  return TPalette(entries);
}

TBitmap Filled(int width, int height, BYTE value) {
  TBitmap bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bitmap.SetPixel(x, y, value);
  return bitmap;
}

// Every test draws on a 40 x 30 target filled with 7, a value the source pictures avoid, so any
// pixel that was touched shows up.
class DrawTest : public testing::Test {
protected:
  void SetUp() override {
    ResetHardwarePalette();
    target_ = Filled(40, 30, 7);
    // The bitmap that was selected before is kept, so TearDown can put it back and the target is
    // no longer selected when it is destroyed.
    previous_ = dc_.SelectObject(target_);
    // False selects it as a foreground palette. It must be selected before it is realised, and
    // both must follow the reset, or the indices would not land in the slots of the same number.
    dc_.SelectPalette(palette_, false);
    dc_.RealizePalette();
  }
  void TearDown() override { dc_.SelectObject(previous_); }

  TPalette palette_ = TestPalette();
  TBitmap target_, previous_;
  TMemoryDC dc_;
};

TEST_F(DrawTest, TransparentCopyOfAPictureWithoutWhiteIsOpaque) {
  TBitmap picture(4, 3);
  // The values run from 10 to 21. None is white, so nothing may be left out, and each is
  // different, so a shifted copy would be noticed.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      picture.SetPixel(x, y, BYTE(10 + x + 4 * y));
  ASSERT_TRUE(DrawTransparentBitmap(dc_, palette_, 2, 1, 4, 3, picture, 0, 0, PALETTERGB(255, 255, 255)));
  // The whole target is checked, which also catches drawing outside the rectangle.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const bool inside = x >= 2 && x < 6 && y >= 1 && y < 4;
      EXPECT_EQ(target_.Pixel(x, y), inside ? picture.Pixel(x - 2, y - 1) : 7) << x << "," << y;
    }
}

TEST_F(DrawTest, TransparentCopyOfAnAllWhitePictureChangesNothing) {
  const TBitmap picture = Filled(5, 5, White);
  ASSERT_TRUE(DrawTransparentBitmap(dc_, palette_, 3, 3, 5, 5, picture, 0, 0, PALETTERGB(255, 255, 255)));
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      EXPECT_EQ(target_.Pixel(x, y), 7) << x << "," << y;
}

// The off-white differs from white by a single step of red, so transparency needs an exact match,
// not a near one. Black must replace the 7 below it; merely combining 0 with the target by OR
// would leave the 7 standing.
TEST_F(DrawTest, OffWhiteIsDrawnWhiteIsNot) {
  TBitmap picture(3, 1);
  picture.SetPixel(0, 0, OffWhite);
  picture.SetPixel(1, 0, White);
  picture.SetPixel(2, 0, Black);
  ASSERT_TRUE(DrawTransparentBitmap(dc_, palette_, 0, 0, 3, 1, picture, 0, 0, PALETTERGB(255, 255, 255)));
  EXPECT_EQ(target_.Pixel(0, 0), OffWhite);
  EXPECT_EQ(target_.Pixel(1, 0), 7);
  EXPECT_EQ(target_.Pixel(2, 0), Black);
  // The destination keeps the transparent colour as its background colour.
  EXPECT_EQ(dc_.GetBkColor(), PALETTERGB(255, 255, 255));
}

// No color is passed here: the destination's background color, index 5, decides what is left out.
// The source's own background is set to something else to show that it is ignored for this and is
// put back afterwards.
TEST_F(DrawTest, TransparentFromDCUsesTheDestinationBackgroundAndRestoresTheSource) {
  TBitmap picture(3, 1);
  picture.SetPixel(0, 0, 5);
  picture.SetPixel(1, 0, 6);
  picture.SetPixel(2, 0, 5);
  // The cast picks the constructor that makes a memory DC compatible with any DC. Without it the
  // argument would match the copy constructor.
  TMemoryDC source(static_cast<const TDC&>(dc_));
  const TBitmap previous = source.SelectObject(picture);
  source.SetBkColor(RGB(1, 2, 3));
  dc_.SetBkColor(PALETTEINDEX(5));
  dc_.SetTextColor(RGB(9, 9, 9));
  ASSERT_TRUE(DrawTransparentFromDC(dc_, palette_, 10, 10, 3, 1, source, 0, 0));
  EXPECT_EQ(target_.Pixel(10, 10), 7);
  EXPECT_EQ(target_.Pixel(11, 10), 6);
  EXPECT_EQ(target_.Pixel(12, 10), 7);
  EXPECT_EQ(source.GetBkColor(), RGB(1, 2, 3));
  EXPECT_EQ(dc_.GetBkColor(), PALETTEINDEX(5));
  EXPECT_EQ(dc_.GetTextColor(), RGB(9, 9, 9));
  source.SelectObject(previous);
}

// A width of 0 leaves no mask to build. The call has to fail before its first write to the target,
// since a half-finished copy could not be undone.
TEST_F(DrawTest, TransparentCopyWithoutAMaskTouchesNothing) {
  const TBitmap picture = Filled(4, 4, 3);
  TMemoryDC source(static_cast<const TDC&>(dc_));
  const TBitmap previous = source.SelectObject(picture);
  EXPECT_FALSE(DrawTransparentFromDC(dc_, palette_, 0, 0, 0, 4, source, 0, 0));
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      EXPECT_EQ(target_.Pixel(x, y), 7);
  source.SelectObject(previous);
}

// Values lie between 1 and 200, so 0 on a cleared target means that nothing was drawn there.
// Neighbours differ by 1 across and 3 down, which exposes a wrong source offset.
TBitmap Numbered(int width, int height) {
  TBitmap bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bitmap.SetPixel(x, y, BYTE(1 + (x + 3 * y) % 200));
  return bitmap;
}

// The drawn size is what remains of the picture behind the offset: 100 x 50 from (10, 20) leaves
// 90 x 30, and an offset at the far corner leaves nothing. The target has room for the largest
// case at (5, 5), so clipping plays no part.
TEST(DrawBitmap, AtDrawsFromTheSourceOffsetToTheCorner) {
  struct Case {
    int sx, sy, width, height;
  };
  for (const Case c : {Case{10, 20, 90, 30}, Case{0, 0, 100, 50}, Case{100, 50, 0, 0}}) {
    const TBitmap picture = Numbered(100, 50);
    TBitmap target = Filled(120, 70, 0);
    TMemoryDC dc;
    const TBitmap previous = dc.SelectObject(target);
    const COLORREF background = dc.GetBkColor(), text = dc.GetTextColor();
    const int stretch = dc.GetStretchBltMode();
    DrawBitmapAt(dc, 5, 5, picture, SRCCOPY, c.sx, c.sy);
    int drawn = 0;
    for (int y = 0; y < 70; ++y)
      for (int x = 0; x < 120; ++x) {
        const bool inside = x >= 5 && x < 5 + c.width && y >= 5 && y < 5 + c.height;
        drawn += target.Pixel(x, y) != 0;
        if (inside) {
          EXPECT_EQ(target.Pixel(x, y), picture.Pixel(x - 5 + c.sx, y - 5 + c.sy));
        }
      }
    // The count runs over the whole target, so together with the comparison inside the rectangle
    // it proves that nothing was drawn outside.
    EXPECT_EQ(drawn, c.width * c.height) << c.sx << "," << c.sy;
    EXPECT_EQ(dc.GetBkColor(), background);
    EXPECT_EQ(dc.GetTextColor(), text);
    EXPECT_EQ(dc.GetStretchBltMode(), stretch);
    dc.SelectObject(previous);
  }
}

// The DC holds a valid target, so the missing picture is what each call has to notice and report.
TEST(DrawBitmap, NullBitmapIsRefused) {
  TBitmap target = Filled(4, 4, 0);
  TMemoryDC dc;
  const TBitmap previous = dc.SelectObject(target);
  EXPECT_FALSE(DrawBitmapAt(dc, 0, 0, TBitmap(), SRCCOPY, 0, 0));
  EXPECT_FALSE(DrawBitmapPart(dc, 0, 0, 2, 2, TBitmap(), 0, 0, SRCCOPY));
  EXPECT_FALSE(DrawTransparentBitmap(dc, TPalette(), 0, 0, 2, 2, TBitmap(), 0, 0, PALETTEINDEX(0)));
  dc.SelectObject(previous);
}

TEST(DrawBitmap, PartCopiesARectangleWithTheRasterOperation) {
  const TBitmap picture = Numbered(10, 10);
  TBitmap target = Filled(10, 10, 0x0F);
  TMemoryDC dc;
  const TBitmap previous = dc.SelectObject(target);
  // SRCAND keeps only the bits set in both. The source at (4, 5) is 20, or 0x14, and with 0x0F
  // leaves 4; the last pixel of the 3 x 2 part, (6, 6), is 25 and leaves 9. Pixel (4, 2) lies just
  // right of the part.
  ASSERT_TRUE(DrawBitmapPart(dc, 1, 2, 3, 2, picture, 4, 5, SRCAND));
  EXPECT_EQ(target.Pixel(1, 2), picture.Pixel(4, 5) & 0x0F);
  EXPECT_EQ(target.Pixel(3, 3), picture.Pixel(6, 6) & 0x0F);
  EXPECT_EQ(target.Pixel(4, 2), 0x0F);
  dc.SelectObject(previous);
}

TEST(DrawBitmap, StretchedIsNearestNeighbourAndLeavesColorOnColor) {
  TBitmap picture(2, 2);
  picture.SetPixel(0, 0, 1);
  picture.SetPixel(1, 0, 2);
  picture.SetPixel(0, 1, 3);
  picture.SetPixel(1, 1, 4);
  TBitmap target = Filled(6, 6, 0);
  TMemoryDC dc;
  const TBitmap previous = dc.SelectObject(target);
  // A different mode is set first, to show that the call selects its own. Unlike DrawBitmapAt it
  // does not restore the old one, so a caller who needs another mode must set it again.
  dc.SetStretchBltMode(BLACKONWHITE);
  ASSERT_TRUE(DrawBitmapStretched(dc, 1, 1, 4, 4, picture, TPalette(), 0, 0, 2, 2));
  EXPECT_EQ(dc.GetStretchBltMode(), COLORONCOLOR);
  // Each source pixel becomes a 2 x 2 block with no mixed values. Blending would be wrong here,
  // because the numbers are palette indices and their average is an unrelated color.
  const BYTE expected[4][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(target.Pixel(x + 1, y + 1), expected[y][x]) << x << "," << y;
  EXPECT_EQ(target.Pixel(0, 0), 0);
  dc.SelectObject(previous);
}

// An empty slot receives an 8-bit bitmap of the source's full size, although only 5 x 5 pixels are
// copied, which leaves room for later copies elsewhere. The part starts at (1, 1) and ends at (5,
// 5), so (6, 6) still has the initial 0.
TEST(DrawBitmap, CopyIntoAnEmptySlotMakesATargetAsLargeAsTheSource) {
  ResetHardwarePalette();
  const TBitmap source = Numbered(30, 20);
  TBitmap slot;
  ASSERT_TRUE(CopyIntoBitmap(slot, TestPalette(), 1, 1, 5, 5, source, 3, 4));
  ASSERT_TRUE(slot);
  EXPECT_EQ(slot.Width(), 30);
  EXPECT_EQ(slot.Height(), 20);
  EXPECT_EQ(slot.BitsPixel(), 8);
  EXPECT_EQ(slot.Pixel(1, 1), source.Pixel(3, 4));
  EXPECT_EQ(slot.Pixel(5, 5), source.Pixel(7, 8));
  EXPECT_EQ(slot.Pixel(6, 6), 0);

  const TBitmap first = slot;
  // The slot is filled now, so the second copy must go into the same bitmap and leave the first
  // part in place.
  ASSERT_TRUE(CopyIntoBitmap(slot, TestPalette(), 20, 10, 2, 2, source, 0, 0));
  EXPECT_TRUE(slot == first);
  EXPECT_EQ(slot.Pixel(20, 10), source.Pixel(0, 0));
  EXPECT_EQ(slot.Pixel(1, 1), source.Pixel(3, 4));

  TBitmap untouched;
  // The source is checked before a target is made, so a failed call leaves an empty slot empty.
  EXPECT_FALSE(CopyIntoBitmap(untouched, TestPalette(), 0, 0, 1, 1, TBitmap(), 0, 0));
  EXPECT_FALSE(untouched);
}

} // namespace
