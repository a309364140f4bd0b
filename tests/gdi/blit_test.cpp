// @file Block transfers: every raster operation, colour and monochrome rules, stretching, clipping.
#include "gdi_test_support.h"

namespace {

// One row of the table that EveryRasterOperationOnIndices walks. The expected byte is worked out
// by hand from the operation's formula: SRCERASE is source AND NOT destination, so 0x34 & 0xA9
// gives 0x20.
struct TRopCase {
  const char* name;
  DWORD rop;
  BYTE expected; // for pattern 0x12, source 0x34, destination 0x56
};

// With pattern 0xF0, source 0xCC and destination 0xAA every bit position meets another input
// combination, so the result byte is the operation's own truth table.
constexpr TRopCase kRopCases[] = {
    {"SRCCOPY", SRCCOPY, 0x34},         {"SRCPAINT", SRCPAINT, 0x76},   {"SRCAND", SRCAND, 0x14},
    {"SRCINVERT", SRCINVERT, 0x62},     {"SRCERASE", SRCERASE, 0x20},   {"NOTSRCCOPY", NOTSRCCOPY, 0xCB},
    {"NOTSRCERASE", NOTSRCERASE, 0x89}, {"MERGECOPY", MERGECOPY, 0x10}, {"MERGEPAINT", MERGEPAINT, 0xDF},
    {"PATCOPY", PATCOPY, 0x12},         {"PATPAINT", PATPAINT, 0xDF},   {"PATINVERT", PATINVERT, 0x44},
    {"DSTINVERT", DSTINVERT, 0xA9},     {"BLACKNESS", BLACKNESS, 0x00}, {"WHITENESS", WHITENESS, 0xFF},
    {"DPSoon", 0x00010289, 0x89},       {"PSDPxax", 0x00B8074A, 0x16},
};

// Runs one operation over a single row of equal pixels and returns the resulting byte. The row is
// nine pixels wide by default, so code that handles pixels in groups also meets a remainder, and
// each later pixel must agree with the first before that one is trusted to stand for the row.
BYTE BlitOnePixel(DWORD rop, BYTE pattern, BYTE source, BYTE destination, int width = 9) {
  TCanvas src(width, 1), dst(width, 1);
  src.Fill(source);
  dst.Fill(destination);
  // PALETTEINDEX puts the pattern byte into the brush as an index. An RGB colour would go through
  // colour matching, and the operation could then see another byte.
  dst.dc.SelectObject(TBrush(PALETTEINDEX(pattern)));
  EXPECT_TRUE(dst.dc.BitBlt(0, 0, width, 1, src.dc, 0, 0, rop));
  for (int x = 1; x < width; ++x)
    EXPECT_EQ(dst.bitmap.Pixel(x, 0), dst.bitmap.Pixel(0, 0)) << "pixel " << x;
  return dst.bitmap.Pixel(0, 0);
}

TEST_F(GdiTest, EveryRasterOperationOnIndices) {
  for (const TRopCase& c : kRopCases) {
    // Bits 16 to 23 of a raster operation code hold its truth table: SRCCOPY is 0x00CC0020, so its
    // table is 0xCC, which is also the source byte used here.
    const BYTE table = BYTE(c.rop >> 16);
    EXPECT_EQ(int(BlitOnePixel(c.rop, 0xF0, 0xCC, 0xAA)), int(table)) << c.name << ": truth table";
    // The second run mixes the bits of ordinary values. For PSDPxax, 0x12 ^ 0x56 is 0x44, AND 0x34
    // leaves 0x04, and XOR 0x12 gives 0x16.
    EXPECT_EQ(int(BlitOnePixel(c.rop, 0x12, 0x34, 0x56)), int(c.expected)) << c.name;
  }
}

// Goes through all 256 truth tables with both patterns. The four pixels hold the four source and
// destination pairs, so each code is checked on all eight input combinations.
TEST_F(GdiTest, EveryTernaryCodeOnMonochrome) {
  for (int code = 0; code < 256; ++code) {
    for (int p = 0; p < 2; ++p) {
      TCanvas src(4, 1, 1, {0, 1, 0, 1}), dst(4, 1, 1, {0, 0, 1, 1});
      dst.dc.SelectObject(TBrush(p ? RGB(255, 255, 255) : RGB(0, 0, 0)));
      // The low word of the code stays 0 here, unlike in the named operations, so the result has
      // to follow from the table byte alone.
      dst.dc.BitBlt(0, 0, 4, 1, src.dc, 0, 0, DWORD(code) << 16);
      for (int i = 0; i < 4; ++i) {
        // Recovers the inputs from the pixel number, matching the two canvases above: pixel 2 has
        // source 0 and destination 1.
        const int s = i & 1, d = i >> 1;
        // Pattern, source and destination form a three-bit index into the code, pattern highest.
        // For code 0xCC with P 1, S 1, D 0 the index is 6, and bit 6 of 11001100 is 1.
        const int expected = (code >> (p << 2 | s << 1 | d)) & 1;
        EXPECT_EQ(int(dst.bitmap.Pixel(i, 0)), expected) << "code " << code << " P" << p << " S" << s << " D" << d;
      }
    }
  }
}

TEST_F(GdiTest, PatBltUsesTheSelectedBrushAndRefusesSourceOperations) {
  TCanvas dst(4, 2);
  dst.Fill(0x56);
  dst.dc.SelectObject(TBrush(PALETTEINDEX(0x12)));
  EXPECT_TRUE(dst.dc.PatBlt(1, 0, 2, 1, PATINVERT));
  // Only columns 1 and 2 change, each to 0x12 ^ 0x56 = 0x44.
  EXPECT_EQ(Hex(dst.Row(0)), "56 44 44 56");
  // SRCCOPY needs a source, which PatBlt does not have, so the call returns false.
  EXPECT_FALSE(dst.dc.PatBlt(0, 0, 4, 2, SRCCOPY));
  dst.dc.SelectObject(TBrush::Hollow());
  // A hollow brush counts as success but paints nothing. Row 1 still holding 56 afterwards covers
  // both this call and the refused one before it.
  EXPECT_TRUE(dst.dc.PatBlt(0, 0, 4, 2, PATCOPY));
  EXPECT_EQ(Hex(dst.Row(1)), "56 56 56 56");
  dst.dc.SelectObject(TBrush());
  dst.dc.PatBlt(0, 1, 4, 1, PATCOPY);
  EXPECT_EQ(Hex(dst.Row(1)), "ff ff ff ff") << "the stock white brush";
}

// A colour pixel becomes 1 where it equals the background colour of the source DC and 0 elsewhere.
// With index 5 as background, 5 7 5 200 255 turns into 1 0 1 0 0.
TEST_F(GdiTest, ColourToMonochromeComparesWithTheSourceBackground) {
  TCanvas src(5, 1, 8, {5, 7, 5, 200, 255}), mask(5, 1, 1);
  src.dc.SetBkColor(PALETTEINDEX(5));
  mask.dc.SetBkColor(PALETTEINDEX(7)); // the destination's colours play no part
  mask.dc.BitBlt(0, 0, 5, 1, src.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(Hex(mask.Row(0)), "1 0 1 0 0");
  // RGB white is resolved to palette index 255 before the comparison, so just the last pixel
  // matches now.
  src.dc.SetBkColor(RGB(255, 255, 255));
  mask.dc.BitBlt(0, 0, 5, 1, src.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(Hex(mask.Row(0)), "0 0 0 0 1");
}

// The opposite direction: a 1 bit takes the background colour of the destination DC and a 0 bit
// its text colour. The source DC gets 200 and 201 so that a mix-up of the two DCs would show in
// the row.
TEST_F(GdiTest, MonochromeToColourTakesTheDestinationColours) {
  TCanvas src(4, 1, 1, {1, 0, 0, 1}), dst(4, 1);
  src.dc.SetBkColor(PALETTEINDEX(200));
  src.dc.SetTextColor(PALETTEINDEX(201));
  dst.dc.SetBkColor(PALETTEINDEX(9));
  dst.dc.SetTextColor(PALETTEINDEX(3));
  dst.dc.BitBlt(0, 0, 4, 1, src.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(Hex(dst.Row(0)), "9 3 3 9");
  dst.Fill(0xF0);
  dst.dc.SetBkColor(RGB(255, 255, 255));
  dst.dc.SetTextColor(RGB(0, 0, 0));
  // The bits become colours first and are combined afterwards: white is index 0xFF and keeps 0xF0,
  // black is 0 and clears it. Masking with a monochrome bitmap relies on this.
  dst.dc.BitBlt(0, 0, 4, 1, src.dc, 0, 0, SRCAND);
  EXPECT_EQ(Hex(dst.Row(0)), "f0 0 0 f0");
}

TEST_F(GdiTest, ConversionsHoldForWholeRows) {
  constexpr int kWidth = 37; // several words and a tail
  std::vector<BYTE> colour(kWidth), mono(kWidth);
  for (int i = 0; i < kWidth; ++i) {
    // Every third pixel equals the background, and within 37 pixels no other one does. A period of
    // 3 moves against groups of 4 or 8 pixels, so matches fall on different places in them.
    colour[std::size_t(i)] = BYTE(i % 3 == 0 ? 0x80 : (i * 53) & 0xFF);
    // This repeats 0 0 0 1 1, again a period that does not line up with groups of 8.
    mono[std::size_t(i)] = BYTE((i * 7 % 5) & 1);
  }
  TCanvas colourSource(kWidth, 1, 8, colour), monoTarget(kWidth, 1, 1);
  colourSource.dc.SetBkColor(PALETTEINDEX(0x80));
  monoTarget.dc.BitBlt(0, 0, kWidth, 1, colourSource.dc, 0, 0, SRCCOPY);
  TCanvas monoSource(kWidth, 1, 1, mono), colourTarget(kWidth, 1);
  colourTarget.dc.SetTextColor(PALETTEINDEX(0x21));
  colourTarget.dc.SetBkColor(PALETTEINDEX(0xDE));
  colourTarget.dc.BitBlt(0, 0, kWidth, 1, monoSource.dc, 0, 0, SRCCOPY);
  for (int i = 0; i < kWidth; ++i) {
    EXPECT_EQ(monoTarget.bitmap.Pixel(i, 0), colour[std::size_t(i)] == 0x80 ? 1 : 0) << "colour to mono " << i;
    EXPECT_EQ(colourTarget.bitmap.Pixel(i, 0), mono[std::size_t(i)] ? 0xDE : 0x21) << "mono to colour " << i;
  }
}

// The transparent copy the drawing code builds from these operations: pixels equal to the
// transparent colour keep the background, all others take the source.
TEST_F(GdiTest, MaskedCompositionLeavesTransparentPixels) {
  // Here 255 is the transparent colour. Its places differ between the two rows, so a mistake in
  // the row order would show.
  const std::vector<BYTE> picture{255, 10, 255, 20, 255, 255, 30, 255};
  TCanvas background(4, 2, 8, {1, 2, 3, 4, 5, 6, 7, 8}), source(4, 2, 8, picture);
  TCanvas work(4, 2), mask(4, 2, 1);
  work.dc.BitBlt(0, 0, 4, 2, background.dc, 0, 0, SRCCOPY);
  work.dc.SetTextColor(RGB(0, 0, 0));
  source.dc.SetBkColor(PALETTERGB(255, 255, 255));
  // The mask is 1 where the source is transparent, as the source's background colour was set to
  // white just before.
  mask.dc.BitBlt(0, 0, 4, 2, source.dc, 0, 0, SRCCOPY);
  work.dc.SetBkColor(RGB(255, 255, 255));
  // The first XOR mixes source into background, the AND clears the opaque pixels, and the second
  // XOR brings the source in there and cancels itself elsewhere. Transparent: 1 ^ FF = FE, & FF =
  // FE, ^ FF = 1. Opaque: 2 ^ 0A = 08, & 0 = 0, ^ 0A = 0A. The AND needs the work DC's text black
  // and background white.
  work.dc.BitBlt(0, 0, 4, 2, source.dc, 0, 0, SRCINVERT);
  work.dc.BitBlt(0, 0, 4, 2, mask.dc, 0, 0, SRCAND);
  work.dc.BitBlt(0, 0, 4, 2, source.dc, 0, 0, SRCINVERT);
  EXPECT_EQ(Hex(work.All()), "1 a 3 14 5 6 1e 8");
}

TEST_F(GdiTest, BlitIsClippedToTargetAndClipRectangle) {
  TCanvas src(4, 1, 8, {1, 2, 3, 4}), dst(4, 3);
  // The part cut off at the left also moves the start in the source, so the row begins with 3 and
  // not with 1.
  dst.dc.BitBlt(-2, 0, 4, 1, src.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(Hex(dst.Row(0)), "3 4 0 0");
  dst.dc.BitBlt(2, 1, 4, 1, src.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(Hex(dst.Row(1)), "0 0 1 2");
  dst.dc.SelectClipRect({1, 2, 3, 3});
  dst.dc.SelectClipRect({0, 0, 2, 3}); // the limits combine
  EXPECT_EQ(dst.dc.ClipBox(), (TRect{1, 2, 2, 3}));
  // The combined clip leaves column 1 of row 2, which receives the source pixel belonging to that
  // column, 2.
  dst.dc.BitBlt(0, 2, 4, 1, src.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(Hex(dst.Row(2)), "0 2 0 0");
  dst.dc.SelectClipRect({}); // removes the limit
  EXPECT_EQ(dst.dc.ClipBox(), (TRect{0, 0, 4, 3}));
}

TEST_F(GdiTest, WhereTheSourceRunsPastItsBitmapNothingIsCopied) {
  TCanvas src(2, 2, 8, {1, 2, 3, 4}), dst(4, 4);
  dst.Fill(9);
  // Source position (-1, -1) meets destination (0, 0), so the 2 x 2 source lands at (1, 1) and the
  // border around it keeps its 9.
  dst.dc.BitBlt(0, 0, 4, 4, src.dc, -1, -1, SRCCOPY);
  EXPECT_EQ(Hex(dst.All()), "9 9 9 9 9 1 2 9 9 3 4 9 9 9 9 9");
  std::vector<TRect> changed;
  // The callback is set after the first transfer, so the list records the later ones alone.
  dst.dc.State().changed = [&](const TRect& r) { changed.push_back(r); };
  dst.dc.BitBlt(0, 0, 4, 4, src.dc, 2, 0, SRCINVERT); // wholly outside: the destination is not touched
  EXPECT_EQ(Hex(dst.All()), "9 9 9 9 9 1 2 9 9 3 4 9 9 9 9 9");
  EXPECT_TRUE(changed.empty());
  TCanvas mono(2, 1, 1, {1, 0});
  // One pixel survives both limits, (3, 3). Its source bit is 1, which becomes the destination's
  // background, index ff here.
  dst.dc.BitBlt(3, 3, 2, 2, mono.dc, 0, 0, SRCCOPY); // clipped by the destination and the source alike
  EXPECT_EQ(Hex(dst.Row(3)), "9 9 9 ff");
}

TEST_F(GdiTest, NegativeExtentsNameTheOtherCorner) {
  TCanvas src(4, 1, 8, {1, 2, 3, 4}), dst(4, 1);
  // A width of -2 from x = 3 covers columns 1 and 2. The source is named by the same corner, so it
  // also supplies columns 1 and 2 and nothing is mirrored.
  dst.dc.BitBlt(3, 0, -2, 1, src.dc, 3, 0, SRCCOPY);
  EXPECT_EQ(Hex(dst.Row(0)), "0 2 3 0");
}

TEST_F(GdiTest, OverlappingBlitInOneBitmapReadsTheOldPicture) {
  TCanvas canvas(5, 2, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  // Moving right by one within the same row would smear the first pixel across it if pixels were
  // written in ascending order while still being read.
  canvas.dc.BitBlt(1, 0, 4, 2, canvas.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(Hex(canvas.All()), "1 1 2 3 4 6 6 7 8 9");
  canvas.dc.BitBlt(0, 0, 5, 1, canvas.dc, 0, 1, SRCCOPY);
  EXPECT_EQ(Hex(canvas.Row(0)), "6 6 7 8 9");
}

// Here x and width describe the destination, sx and sw the source; a negative extent runs left
// from its start.
struct TStretchCase {
  const char* name;
  int x, width, sx, sw;
  const char* expected;
};

TEST_F(GdiTest, StretchBltIsNearestNeighbourAndMirrors) {
  // Destination pixel i takes source pixel i * sw / width, rounded down. Enlarging 2 to 5 gives 0
  // 0 0 1 1, hence 1 1 1 2 2. Mirroring reverses that finished row, and clipping drops pixels from
  // it without changing the scale: losing two on the left leaves 1 2 2.
  const TStretchCase cases[] = {
      {"shrink", 0, 2, 0, 4, "1 3 0 0 0 0"},
      {"enlarge", 0, 5, 0, 2, "1 1 1 2 2 0"},
      {"enlarge 3 to 6", 0, 6, 0, 3, "1 1 2 2 3 3"},
      {"mirror by source", 0, 4, 4, -4, "4 3 2 1 0 0"},
      {"mirror by destination", 4, -4, 0, 4, "4 3 2 1 0 0"},
      {"both negative", 4, -4, 4, -4, "1 2 3 4 0 0"},
      {"mirrored enlarge", 0, 5, 2, -2, "2 2 1 1 1 0"},
      {"clipped left", -2, 5, 0, 2, "1 2 2 0 0 0"},
      {"source partly outside", 0, 4, 2, 4, "3 4 0 0 0 0"},
  };
  for (const TStretchCase& c : cases) {
    // Fresh canvases for each case, so the pixels a transfer leaves alone read 0.
    TCanvas src(4, 1, 8, {1, 2, 3, 4}), dst(6, 1);
    // COLORONCOLOR drops surplus pixels instead of combining them, which is what the expected rows
    // assume.
    dst.dc.SetStretchBltMode(COLORONCOLOR);
    EXPECT_TRUE(dst.dc.StretchBlt(c.x, 0, c.width, 1, src.dc, c.sx, 0, c.sw, 1, SRCCOPY)) << c.name;
    EXPECT_EQ(Hex(dst.Row(0)), c.expected) << c.name;
  }
}

// The same sampling applies to rows: 3 rows into 2 take rows 0 and 1 and drop the last. A negative
// height starting at the bottom edge turns the picture upside down.
TEST_F(GdiTest, StretchBltDropsAndRepeatsRows) {
  TCanvas src(1, 3, 8, {1, 2, 3}), dst(1, 6);
  dst.dc.StretchBlt(0, 0, 1, 2, src.dc, 0, 0, 1, 3, SRCCOPY);
  EXPECT_EQ(Hex(dst.All()), "1 2 0 0 0 0");
  dst.dc.StretchBlt(0, 0, 1, 6, src.dc, 0, 0, 1, 3, SRCCOPY);
  EXPECT_EQ(Hex(dst.All()), "1 1 2 2 3 3");
  dst.dc.StretchBlt(0, 6, 1, -6, src.dc, 0, 0, 1, 3, SRCCOPY);
  EXPECT_EQ(Hex(dst.All()), "3 3 2 2 1 1");
}

TEST_F(GdiTest, StretchBltWithinOneBitmapReadsTheOldPicture) {
  TCanvas c(6, 1, 8, {1, 2, 3, 0, 0, 0});
  // Source and destination overlap. The three old pixels stretch to 1 1 2 2 3 from column 1 on,
  // and column 0 keeps its 1.
  c.dc.StretchBlt(1, 0, 5, 1, c.dc, 0, 0, 3, 1, SRCCOPY);
  EXPECT_EQ(Hex(c.Row(0)), "1 1 1 2 2 3");
  TCanvas d(2, 3, 8, {1, 2, 3, 4, 5, 6});
  d.dc.StretchBlt(0, 0, 2, 3, d.dc, 0, 1, 2, 3, SRCCOPY); // unstretched: the last row lies outside, copies nothing
  EXPECT_EQ(Hex(d.All()), "3 4 5 6 5 6");
  TCanvas e(2, 3, 8, {1, 2, 3, 4, 5, 6});
  e.dc.StretchBlt(0, 0, 2, 3, e.dc, 0, 1, 2, 6, SRCCOPY); // stretched: rows 1, 3, 5; outside reads as 0
  EXPECT_EQ(Hex(e.All()), "3 4 0 0 0 0");
}

TEST_F(GdiTest, StretchBltConvertsMonochromeAndAppliesTheOperation) {
  TCanvas src(2, 1, 1, {1, 0}), dst(4, 1, 8, {0xF0, 0xF0, 0xF0, 0xF0});
  dst.dc.SetBkColor(PALETTEINDEX(0x0F));
  dst.dc.SetTextColor(PALETTEINDEX(0x01));
  // The two bits are doubled, coloured and then combined: 0F | F0 is ff for the 1 bit and 01 | F0
  // is f1 for the 0 bit.
  dst.dc.StretchBlt(0, 0, 4, 1, src.dc, 0, 0, 2, 1, SRCPAINT);
  EXPECT_EQ(Hex(dst.Row(0)), "ff ff f1 f1");
}

TEST_F(GdiTest, NullTargetsDrawNothing) {
  TCanvas src(2, 2);
  TMemoryDC dc;
  dc.SelectObject(TBitmap()); // refused: the stock bitmap stays
  EXPECT_EQ(dc.SelectedBitmap().Width(), 1);
  EXPECT_EQ(dc.SelectedBitmap().BitsPixel(), 1);
  TCanvas dst(2, 2);
  // A source width of 0 leaves nothing to sample, so the call returns false.
  EXPECT_FALSE(dst.dc.StretchBlt(0, 0, 2, 2, src.dc, 0, 0, 0, 2, SRCCOPY));
  EXPECT_EQ(Hex(dst.All()), "0 0 0 0");
}

TEST_F(GdiTest, DrawingReportsTheChangedArea) {
  TCanvas src(4, 4), dst(8, 8);
  std::vector<TRect> changed;
  dst.dc.State().changed = [&](const TRect& r) { changed.push_back(r); };
  // The report holds the clipped area, not the requested one: 4 x 4 at (6, 6) on an 8 x 8 bitmap
  // ends at 8, with right and bottom exclusive.
  dst.dc.BitBlt(6, 6, 4, 4, src.dc, 0, 0, SRCCOPY);
  dst.dc.BitBlt(20, 20, 4, 4, src.dc, 0, 0, SRCCOPY); // outside: nothing changes
  // ASSERT stops the test here, because the next line indexes the list.
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0], (TRect{6, 6, 8, 8}));
}

} // namespace
