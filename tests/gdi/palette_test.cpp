// @file Palettes: the start-up hardware palette, realisation, nearest colours and colour indices.
#include "gdi_test_support.h"

namespace {

// The entry's flags are dropped, so slots compare directly with RGB() values whatever wrote them.
COLORREF Slot(int i) {
  const PALETTEENTRY& e = HardwarePalette()[std::size_t(i)];
  return RGB(e.peRed, e.peGreen, e.peBlue);
}

TEST_F(GdiTest, HardwarePaletteStartsWithTheStaticColours) {
  EXPECT_EQ(Slot(0), RGB(0, 0, 0));
  EXPECT_EQ(Slot(7), RGB(192, 192, 192));
  EXPECT_EQ(Slot(9), RGB(166, 202, 240));
  EXPECT_EQ(Slot(246), RGB(255, 251, 240));
  EXPECT_EQ(Slot(248), RGB(128, 128, 128));
  EXPECT_EQ(Slot(255), RGB(255, 255, 255));
  for (int i = 10; i < 246; ++i)
    EXPECT_EQ(Slot(i), RGB(0, 0, 0)) << "slot " << i;
}

// The twenty static colours sit at both ends of the hardware palette: entries 0 to 9 in slots 0 to
// 9, entries 10 to 19 in slots 246 to 255. Entry 13, for example, is at 236 + 13 = 249, the slot
// that the reddish PALETTERGB below resolves to.
TEST_F(GdiTest, DefaultPaletteHoldsTheStaticColoursInTheirSlots) {
  const TPalette& palette = DefaultPalette();
  ASSERT_EQ(palette.Size(), 20);
  for (int k = 0; k < 20; ++k) {
    const int slot = k < 10 ? k : 236 + k;
    EXPECT_EQ(palette.HardwareIndex(k), slot) << "entry " << k;
    const PALETTEENTRY e = palette.Entry(k);
    EXPECT_EQ(RGB(e.peRed, e.peGreen, e.peBlue), Slot(slot)) << "entry " << k;
  }
  TScreenDC dc;
  EXPECT_EQ(dc.SelectedPalette(), DefaultPalette());
  EXPECT_EQ(dc.ColorIndex(PALETTERGB(250, 10, 10)), 249);
}

// A foreground palette writes entry i into slot i and does not look for a slot that has the colour
// already: (128, 0, 0) stands in slot 1 at the start, yet entry 2 goes into slot 2. The result
// counts changed slots, while the handler is called once for the whole realisation.
TEST_F(GdiTest, ForegroundRealisationWritesEntriesIntoTheirSlotsAndCountsChanges) {
  int notified = 0;
  SetPaletteChangedHandler([&](std::uint32_t) { ++notified; });
  const TPalette palette({{0, 0, 0, 0}, {10, 20, 30, 0}, {128, 0, 0, 0}});
  TScreenDC dc;
  dc.SelectPalette(palette, false);
  EXPECT_EQ(dc.RealizePalette(), 2u) << "slot 0 is black already";
  EXPECT_EQ(Slot(1), RGB(10, 20, 30));
  EXPECT_EQ(Slot(2), RGB(128, 0, 0));
  EXPECT_EQ(palette.HardwareIndex(2), 2);
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(dc.RealizePalette(), 0u);
  EXPECT_EQ(notified, 1) << "nothing changed the second time";
}

// Going back to the default palette writes its own twenty slots alone. Black and white match the
// grey ramp at 0 and 255, which leaves 18 changes, and slot 100 keeps its grey.
TEST_F(GdiTest, FullPaletteTakesEverySlotAndTheDefaultPaletteRestoresTheStaticOnes) {
  std::vector<PALETTEENTRY> grey(256);
  for (int i = 0; i < 256; ++i)
    grey[std::size_t(i)] = {BYTE(i), BYTE(i), BYTE(i), 0};
  TScreenDC dc;
  dc.SelectPalette(TPalette(grey), false);
  EXPECT_EQ(dc.RealizePalette(), 254u) << "black at 0 and white at 255 stay";
  EXPECT_EQ(Slot(7), RGB(7, 7, 7));
  dc.SelectPalette(DefaultPalette(), false);
  EXPECT_EQ(dc.RealizePalette(), 18u);
  EXPECT_EQ(Slot(7), RGB(192, 192, 192));
  EXPECT_EQ(Slot(100), RGB(100, 100, 100));
}

// A background palette adapts to the slots as they are. For (10, 20, 30) black is nearest, at a
// squared distance of 100 + 400 + 900 = 1400.
TEST_F(GdiTest, BackgroundRealisationMapsToNearestSlotsAndChangesNothing) {
  const TPalette palette({{250, 0, 0, 0}, {10, 20, 30, 0}, {1, 1, 1, 0}});
  TScreenDC dc;
  dc.SelectPalette(palette, true);
  EXPECT_EQ(dc.RealizePalette(), 0u);
  EXPECT_EQ(Slot(1), RGB(128, 0, 0));
  EXPECT_EQ(palette.HardwareIndex(0), 249);
  EXPECT_EQ(palette.HardwareIndex(1), 0);
  EXPECT_EQ(palette.HardwareIndex(2), 0);
  // The colour is matched to a palette entry first, here entry 0, and that entry's hardware slot
  // is the answer.
  EXPECT_EQ(dc.ColorIndex(PALETTERGB(240, 0, 0)), 249);
}

// In a PC_EXPLICIT entry the red byte carries a slot number, not a colour, so realising the
// palette has nothing to write. Taken as colours, the entries would match (255, 251, 240) best at
// 255, the reddest one, and not at 246.
TEST_F(GdiTest, ExplicitEntriesNameHardwareSlots) {
  std::vector<PALETTEENTRY> mirror(256);
  for (int i = 0; i < 256; ++i)
    mirror[std::size_t(i)] = {BYTE(i), 0, 0, PC_EXPLICIT};
  const TPalette palette(mirror);
  TScreenDC dc;
  dc.SelectPalette(palette, false);
  EXPECT_EQ(dc.RealizePalette(), 0u);
  EXPECT_EQ(Slot(1), RGB(128, 0, 0)) << "unchanged";
  for (int i : {0, 9, 100, 255})
    EXPECT_EQ(palette.HardwareIndex(i), i);
  // Explicit entries show their slot's colour, so matching goes by that colour.
  EXPECT_EQ(dc.ColorIndex(PALETTERGB(255, 251, 240)), 246);
}

// In the first two cases both entries are at distance 1, so swapping them must not change the
// answer. For (0, 100, 120) the squared distances are 89425 to red, 38425 to green and 28225 to
// blue, which makes it entry 2.
TEST_F(GdiTest, NearestColourTiesGoToTheLowerIndex) {
  struct {
    std::vector<PALETTEENTRY> entries;
    COLORREF color;
    int expected;
  } cases[] = {
      {{{0, 0, 0, 0}, {2, 0, 0, 0}}, RGB(1, 0, 0), 0},
      {{{2, 0, 0, 0}, {0, 0, 0, 0}}, RGB(1, 0, 0), 0},
      {{{9, 9, 9, 0}, {10, 10, 10, 0}, {10, 10, 10, 0}}, RGB(10, 10, 10), 1},
      {{{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}}, RGB(0, 100, 120), 2},
      {{{100, 100, 100, 0}}, RGB(0, 0, 0), 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TPalette(c.entries).NearestIndex(c.color), c.expected) << std::hex << c.color;
  EXPECT_EQ(NearestHardwareIndex(RGB(0, 0, 0)), 0) << "black slots 10-245 come later";
  EXPECT_EQ(NearestHardwareIndex(RGB(190, 190, 190)), 7);
  // With no entries there is no nearest one, and -1 says so. A palette built from an empty list
  // counts as null.
  EXPECT_EQ(TPalette().NearestIndex(RGB(1, 2, 3)), -1);
  EXPECT_FALSE(TPalette(std::vector<PALETTEENTRY>{}));
}

TEST_F(GdiTest, ColourIndexRules) {
  const TPalette palette({{0, 0, 0, 0}, {200, 0, 0, 0}, {255, 255, 255, 0}});
  TScreenDC dc;
  dc.SelectPalette(palette, false);
  dc.RealizePalette();
  // PALETTEINDEX names a hardware slot directly, even one beyond the three entries of the selected
  // palette.
  EXPECT_EQ(dc.ColorIndex(PALETTEINDEX(77)), 77);
  EXPECT_EQ(dc.ColorIndex(PALETTEINDEX(300)), 0) << "no such slot";
  EXPECT_EQ(dc.ColorIndex(PALETTERGB(190, 10, 0)), 1);
  EXPECT_EQ(dc.ColorIndex(PALETTERGB(250, 250, 250)), 2) << "the palette's white, not slot 255";
  EXPECT_EQ(dc.ColorIndex(RGB(250, 250, 250)), 2) << "plain RGB: nearest hardware slot, lowest first";
  // Among the palette's three entries black would be nearest. Slot 252 shows that a plain RGB is
  // matched against the whole hardware palette.
  EXPECT_EQ(dc.ColorIndex(RGB(0, 0, 250)), 252);

  // On a monochrome bitmap a colour becomes 0 or 1. The limit lies between the last two greys
  // tried, and a PALETTEINDEX also gives one of the two values instead of its slot number.
  TMemoryDC mono; // the stock monochrome bitmap
  EXPECT_EQ(mono.ColorIndex(RGB(128, 128, 128)), 1);
  EXPECT_EQ(mono.ColorIndex(RGB(127, 127, 128)), 0);
  EXPECT_EQ(mono.ColorIndex(PALETTEINDEX(255)), 1);
  EXPECT_EQ(mono.ColorIndex(PALETTEINDEX(4)), 0);
}

TEST_F(GdiTest, SelectingReturnsWhatWasSelected) {
  const TPalette first({{1, 2, 3, 0}}), second({{4, 5, 6, 0}});
  TMemoryDC dc;
  EXPECT_EQ(dc.SelectPalette(first, false), DefaultPalette());
  EXPECT_EQ(dc.SelectPalette(second, true), first);
  EXPECT_EQ(dc.SelectPalette(TPalette(), false), second);
  EXPECT_EQ(dc.SelectedPalette(), DefaultPalette()) << "a null palette selects the default one";
  const TBrush brush(RGB(1, 2, 3));
  // A fresh DC hands back a null brush and a null pen, since none has been selected into it yet.
  EXPECT_FALSE(dc.SelectObject(brush));
  EXPECT_EQ(dc.SelectObject(TBrush()).Color(), RGB(1, 2, 3));
  const TPen pen(RGB(4, 5, 6));
  EXPECT_FALSE(dc.SelectObject(pen));
  EXPECT_EQ(dc.SelectObject(TPen()).Color(), RGB(4, 5, 6));
  EXPECT_EQ(dc.SetBkColor(PALETTEINDEX(3)), RGB(255, 255, 255));
  // The colour is kept as it was given, with its PALETTEINDEX form, and is not resolved to an RGB
  // when it is set.
  EXPECT_EQ(dc.GetBkColor(), PALETTEINDEX(3));
  EXPECT_EQ(dc.SetTextColor(PALETTEINDEX(4)), RGB(0, 0, 0));
  EXPECT_EQ(dc.SetBkMode(TRANSPARENT), OPAQUE);
  // An unknown mode is answered with 0 and leaves the mode as it was, which the next line checks.
  EXPECT_EQ(dc.SetBkMode(99), 0);
  EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
  EXPECT_EQ(dc.SetROP2(R2_NOT), R2_COPYPEN);
  EXPECT_EQ(dc.SetStretchBltMode(COLORONCOLOR), BLACKONWHITE);
  EXPECT_EQ(dc.GetStretchBltMode(), COLORONCOLOR);
}

TEST_F(GdiTest, DeviceCapabilitiesOfThePaletteDisplay) {
  SetScreenSize(800, 600);
  TScreenDC dc;
  const std::pair<int, int> caps[] = {{SIZEPALETTE, 256}, {NUMCOLORS, 20},  {NUMRESERVED, 20},
                                      {BITSPIXEL, 8},     {PLANES, 1},      {HORZRES, 800},
                                      {VERTRES, 600},     {LOGPIXELSX, 96}, {LOGPIXELSY, 96}};
  for (auto [index, value] : caps)
    EXPECT_EQ(dc.GetDeviceCaps(index), value) << "index " << index;
  EXPECT_TRUE(dc.GetDeviceCaps(RASTERCAPS) & RC_PALETTE);
  EXPECT_EQ(ScreenSurface().Width(), 800);
  EXPECT_EQ(dc.ClipBox(), (TRect{0, 0, 800, 600}));
  // The screen size outlives the test, and the fixture resets only the palette and its handler, so
  // the size is put back here.
  SetScreenSize(640, 480);
}

} // namespace
