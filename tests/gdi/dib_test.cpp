// @file Device-independent bitmaps: every depth and compression in, and back out again.
#include "gdi_test_support.h"

namespace {

// The palette the DIBs go through, realised so that entry i is hardware slot i.
const std::vector<PALETTEENTRY> kEntries{{0, 0, 0, 0},   {200, 0, 0, 0},     {0, 200, 0, 0},
                                         {0, 0, 200, 0}, {255, 255, 255, 0}, {100, 100, 100, 0}};

// Fixture whose screen DC has the six-colour palette selected and realised. The tests can
// therefore read a pixel value from 0 to 5 directly as an entry number.
class DibTest : public GdiTest {
protected:
  void SetUp() override {
    // The base class sets up first. The palette then has to be selected before it can be realised,
    // since realising acts on the DC's current palette.
    GdiTest::SetUp();
    dc.SelectPalette(palette, false);
    dc.RealizePalette();
  }
  // Declared before the DC, so it is destroyed after the DC that selected it.
  TPalette palette{kEntries};
  TScreenDC dc;
};

// Sets the fields in which the test pictures differ. A negative height means top-down rows. For
// GetDIBits the tests pass 0 x 0, since that call fills in the size from the bitmap.
BITMAPINFOHEADER Header(int width, int height, int bits, DWORD compression = BI_RGB) {
  BITMAPINFOHEADER h;
  h.biWidth = width;
  h.biHeight = height;
  h.biBitCount = WORD(bits);
  h.biCompression = compression;
  return h;
}

// Turns palette entries into a DIB colour table. An RGBQUAD starts with blue, a PALETTEENTRY with
// red, so the outer channels change places: red {200, 0, 0} becomes {0, 0, 200}. The entry flags
// are not carried over.
std::vector<RGBQUAD> TableOf(const std::vector<PALETTEENTRY>& entries) {
  std::vector<RGBQUAD> table;
  for (const PALETTEENTRY& e : entries)
    table.push_back({e.peBlue, e.peGreen, e.peRed, 0});
  return table;
}

// DIB rows (bottom-up, 32-bit aligned) of a top-down picture of small indices.
std::vector<BYTE> PackIndices(const std::vector<std::vector<BYTE>>& rows, int bits) {
  // Row length is rounded up to whole 32-bit units: five 4-bit pixels are 20 bits and take 4
  // bytes, five 8-bit pixels are 40 bits and take 8. The width comes from the first row, so there
  // must be one, and the others must be of the same length.
  const std::size_t width = rows[0].size(), rowBytes = (width * std::size_t(bits) + 31) / 32 * 4;
  std::vector<BYTE> out(rowBytes * rows.size(), 0);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // Picture row 0 is the top one and goes last in the buffer.
    BYTE* row = out.data() + (rows.size() - 1 - r) * rowBytes;
    for (std::size_t x = 0; x < width; ++x) {
      const std::size_t bit = x * std::size_t(bits);
      // The leftmost pixel takes the highest bits of its byte. At 4 bits, pixel 0 is shifted by 4
      // and pixel 1 by 0. The OR relies on the buffer starting at zero and on each value fitting
      // into the given depth.
      row[bit / 8] = BYTE(row[bit / 8] | rows[r][x] << (8 - bits - bit % 8));
    }
  }
  return out;
}

// Passes the real sizes of table and bits along with the pointers, which lets tests hand over less
// data than the header promises.
TBitmap Make(const TDC& dc, const BITMAPINFOHEADER& h, const std::vector<RGBQUAD>& table,
             const std::vector<BYTE>& bits) {
  return CreateDIBitmap(dc, h, table.data(), table.size(), bits.data(), bits.size());
}

// Reads width times height bytes in one go: the pixels are stored one byte each, top row first,
// with no padding between rows, unlike the DIB rows they come from.
std::string PixelsOf(const TBitmap& b) {
  return Hex(std::vector<BYTE>(b.Pixels(), b.Pixels() + b.Width() * b.Height()));
}

TEST_F(DibTest, OneBitRowsAreBottomUpAndMostSignificantBitFirst) {
  // Bottom row 1 0 1 0 0 0 0 0 0 1, top row all 0; colour 0 is blue, colour 1 red.
  const std::vector<BYTE> bits{0xA0, 0x40, 0, 0, 0, 0, 0, 0};
  // The bytes A0 40 are 10100000 01000000, of which ten bits count. The colours are near palette
  // entries 3 and 1 (190 against 200 for red), so the output shows entry numbers, not DIB indices.
  const TBitmap b = Make(dc, Header(10, 2, 1), {{200, 0, 0, 0}, {0, 0, 190, 0}}, bits);
  ASSERT_TRUE(b);
  // A 1-bit DIB still becomes an 8-bit bitmap on this DC.
  EXPECT_EQ(b.BitsPixel(), 8);
  EXPECT_EQ(PixelsOf(b), "3 3 3 3 3 3 3 3 3 3 1 3 1 3 3 3 3 3 3 1");
}

TEST_F(DibTest, IndexedDepthsMapEveryColourToTheNearestPaletteEntry) {
  const std::vector<std::vector<BYTE>> picture{{0, 1, 2, 3, 4}, {5, 4, 3, 2, 1}, {1, 1, 0, 0, 5}};
  // A table of near colours in another order: DIB index k is near palette entry kToEntry[k].
  const std::vector<RGBQUAD> table{{250, 250, 250, 0}, {0, 0, 180, 0},    {190, 10, 10, 0},
                                   {0, 210, 0, 0},     {90, 110, 100, 0}, {5, 5, 5, 0}};
  // Each table colour is deliberately a little off its entry, and the order is shuffled. Copying
  // the DIB index through unchanged would fail, and so would a search for exact matches.
  const BYTE kToEntry[] = {4, 1, 3, 2, 5, 0};
  // Both depths carry the same picture through PackIndices, so they must give the same pixels.
  for (int bits : {4, 8}) {
    const TBitmap b = Make(dc, Header(5, 3, bits), table, PackIndices(picture, bits));
    ASSERT_TRUE(b) << bits;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x)
        EXPECT_EQ(b.Pixel(x, y), kToEntry[picture[std::size_t(y)][std::size_t(x)]])
            << bits << " bits at " << x << ", " << y;
  }
}

TEST_F(DibTest, AColourThePaletteHoldsTwiceTakesItsFirstEntryAndAnExplicitEntryShowsItsSlot) {
  // Entry 2 repeats entry 1; entry 3 names the white static slot 255.
  const TPalette doubled({{0, 0, 0, 0}, {200, 0, 0, 0}, {200, 0, 0, 0}, {255, 0, 0, PC_EXPLICIT}, {100, 100, 100, 0}});
  // Palette selection and realising work on a memory DC in the same way as on the fixture's screen
  // DC.
  TMemoryDC memory;
  memory.SelectPalette(doubled, false);
  memory.RealizePalette();
  // Per DIB index: the doubled red, white, grey, near grey, a colour near no entry in particular.
  const std::vector<RGBQUAD> table{
      {0, 0, 200, 0}, {255, 255, 255, 0}, {100, 100, 100, 0}, {98, 103, 100, 0}, {40, 30, 180, 0}};
  for (int bits : {4, 8}) {
    const TBitmap b = Make(memory, Header(5, 1, bits), table, PackIndices({{0, 1, 2, 3, 4}}, bits));
    // The doubled red gives 1 and never 2, white gives slot ff and not entry number 3, and the
    // last colour, red 180, green 30, blue 40, is nearest to the red entry.
    EXPECT_EQ(PixelsOf(b), "1 ff 4 4 1") << bits << " bits";
  }
  // The same five colours as 24-bit pixels, blue first, with one padding byte after the 15 colour
  // bytes. The direct path must choose the same slots as the colour table path.
  const TBitmap direct =
      Make(memory, Header(5, 1, 24), {}, {0, 0, 200, 255, 255, 255, 100, 100, 100, 98, 103, 100, 40, 30, 180, 0});
  EXPECT_EQ(PixelsOf(direct), "1 ff 4 4 1");
}

TEST_F(DibTest, IndicesPastTheColourTableAndMissingBytesAreBlack) {
  const std::vector<BYTE> bits{1, 7, 1, 1, /* the top row is missing */};
  // The four bytes fill the bottom row, the first in the data. Index 1 is white, entry 4; index 7
  // lies past the two-colour table and gives 0.
  const TBitmap b = Make(dc, Header(4, 2, 8), {{0, 0, 0, 0}, {255, 255, 255, 0}}, bits);
  EXPECT_EQ(PixelsOf(b), "0 0 0 0 4 0 4 4");
  // Null pointers with sizes of 0 are accepted and give a whole black bitmap.
  const TBitmap none = CreateDIBitmap(dc, Header(4, 2, 8), nullptr, 0, nullptr, 0);
  EXPECT_EQ(PixelsOf(none), "0 0 0 0 0 0 0 0");
}

TEST_F(DibTest, TopDownRowsComeFirst) {
  // Height -2 keeps the rows in data order. Each two-pixel row has two padding bytes, which must
  // not turn up as pixels.
  const TBitmap b = Make(dc, Header(2, -2, 8), TableOf(kEntries), {1, 2, 0, 0, 3, 4, 0, 0});
  EXPECT_EQ(PixelsOf(b), "1 2 3 4");
}

// Each format stores the same five colours, so one expected row serves them all. The 16-bit grey
// 0x318C has 12 of 31 in each channel, roughly 99 of 255, and lands on the entry of 100.
TEST_F(DibTest, DirectColourDepths) {
  // Per row: red, green, blue, grey, white.
  struct {
    const char* name;
    BITMAPINFOHEADER header;
    // For BI_BITFIELDS the three channel masks travel in the colour table's place, each RGBQUAD
    // holding one little-endian DWORD: 00 F8 00 00 is the mask 0xF800.
    std::vector<RGBQUAD> masks;
    std::vector<BYTE> bits;
  } cases[] = {
      {"24", Header(5, 1, 24), {}, {0, 0, 210, 0, 190, 0, 220, 0, 0, 100, 100, 100, 255, 255, 255, 0}},
      {"16 (5-5-5)", Header(5, 1, 16), {}, {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0x8C, 0x31, 0xFF, 0x7F, 0, 0}},
      {"16 bit fields 5-6-5",
       Header(5, 1, 16, BI_BITFIELDS),
       {{0x00, 0xF8, 0, 0}, {0xE0, 0x07, 0, 0}, {0x1F, 0, 0, 0}},
       {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0x0C, 0x63, 0xFF, 0xFF, 0, 0}},
      {"32", Header(5, 1, 32), {}, {0, 0, 200, 0, 0, 200, 0, 0, 200, 0, 0, 0, 99, 99, 99, 0, 255, 255, 255, 0}},
      {"32 bit fields, red lowest",
       Header(5, 1, 32, BI_BITFIELDS),
       {{0xFF, 0, 0, 0}, {0, 0xFF, 0, 0}, {0, 0, 0xFF, 0}},
       {200, 0, 0, 0, 0, 200, 0, 0, 0, 0, 200, 0, 99, 99, 99, 0, 255, 255, 255, 0}},
  };
  for (const auto& c : cases) {
    const TBitmap b = Make(dc, c.header, c.masks, c.bits);
    EXPECT_EQ(PixelsOf(b), "1 2 3 5 4") << c.name;
  }
  // Bit fields need three masks. With one there is no way to read the pixels, so no bitmap is
  // made.
  EXPECT_FALSE(Make(dc, Header(1, 1, 16, BI_BITFIELDS), {{0, 0xF8, 0, 0}}, {0, 0})) << "masks missing";
}

TEST_F(DibTest, RunLengthEightBits) {
  // An absolute run of odd length is padded to an even number of bytes, so the 00 after 2 3 2 is
  // not the start of a new code. Rows run from the bottom up, and pixels passed over stay 0.
  const std::vector<BYTE> stream{
      0x03, 0x01, 0x00, 0x00,             // three of 1, end of line
      0x00, 0x03, 0x02, 0x03, 0x02, 0x00, // absolute 2 3 2, padded
      0x00, 0x00,                         // end of line
      0x00, 0x02, 0x02, 0x00, 0x01, 0x04, // move right 2, one of 4
      0x00, 0x01,                         // end of bitmap
  };
  const TBitmap b = Make(dc, Header(4, 3, 8, BI_RLE8), TableOf(kEntries), stream);
  EXPECT_EQ(PixelsOf(b), "0 0 4 0 2 3 2 0 1 1 1 0");
  // A run past the right edge is clipped; a delta past the top ends the picture.
  const TBitmap clipped =
      Make(dc, Header(2, 2, 8, BI_RLE8), TableOf(kEntries), {0x09, 0x03, 0x00, 0x02, 0xFF, 0xFF, 0x01, 0x05});
  EXPECT_EQ(PixelsOf(clipped), "0 0 3 3");
}

TEST_F(DibTest, RunLengthFourBits) {
  // At 4 bits a run alternates the two halves of its byte, so 03 12 gives 1 2 1. The absolute run
  // 3 4 5 fills two bytes, the last half unused, and needs no further padding.
  const std::vector<BYTE> stream{0x03, 0x12, 0x00, 0x03, 0x34, 0x50, 0x00, 0x01};
  const TBitmap b = Make(dc, Header(6, 1, 4, BI_RLE4), TableOf(kEntries), stream);
  EXPECT_EQ(PixelsOf(b), "1 2 1 3 4 5");
}

TEST_F(DibTest, TruncatedRunLengthStreamsKeepWhatWasDecoded) {
  const std::vector<BYTE> stream{0x03, 0x01, 0x00, 0x00, 0x00, 0x03, 0x02, 0x03, 0x02, 0x00, 0x00, 0x02, 0x01};
  // Tries each possible cut, from an empty stream to the full 13 bytes. Even that one ends inside
  // a move code, whose last byte is absent.
  for (std::size_t size = 0; size <= stream.size(); ++size) {
    const TBitmap b = CreateDIBitmap(dc, Header(4, 2, 8, BI_RLE8), TableOf(kEntries).data(), 6, stream.data(), size);
    ASSERT_TRUE(b) << size;
    // The first stream row is the bottom one, at pixel offset 4. It appears once both bytes of its
    // run are there.
    EXPECT_EQ(Hex({b.Pixels() + 4, b.Pixels() + 8}), size >= 2 ? "1 1 1 0" : "0 0 0 0") << size;
    // The absolute run is taken whole or not at all: its three pixels end with byte 9, and at 7 or
    // 8 bytes none is drawn. The padding byte is not required.
    EXPECT_EQ(Hex({b.Pixels(), b.Pixels() + 4}), size >= 9 ? "2 3 2 0" : "0 0 0 0") << size;
  }
}

TEST_F(DibTest, BadHeadersGiveNoBitmap) {
  const std::vector<BYTE> bits(64, 0);
  // Zero or negative sizes, unsupported depths, compressions that do not fit the depth, top-down
  // run-length data, an unknown compression and oversized pictures. The last would take 50 million
  // bytes packed at 1 bit, but 400 million at a byte per pixel.
  const BITMAPINFOHEADER bad[] = {Header(0, 4, 8),           Header(4, 0, 8),           Header(-4, 4, 8),
                                  Header(4, 4, 3),           Header(4, 4, 2),           Header(4, 4, 8, BI_RLE4),
                                  Header(4, 4, 4, BI_RLE8),  Header(4, 4, 24, BI_RLE8), Header(4, 4, 8, BI_BITFIELDS),
                                  Header(4, -4, 8, BI_RLE8), Header(4, 4, 8, 7),        Header(100000, 1, 8),
                                  Header(20000, 20000, 1)};
  for (const BITMAPINFOHEADER& h : bad)
    EXPECT_FALSE(Make(dc, h, TableOf(kEntries), bits))
        << h.biWidth << " x " << h.biHeight << " x " << h.biBitCount << " compression " << h.biCompression;
}

TEST_F(DibTest, EightBitRoundTripGivesTheSameBytesAndTheHardwarePalette) {
  // Two rows of three pixels, padded to four bytes each, which explains the image size of 8
  // checked below.
  const std::vector<BYTE> bits = PackIndices({{0, 1, 2}, {3, 4, 5}}, 8);
  // The table equals the palette and entry i is slot i, so indices survive both directions
  // unchanged.
  const TBitmap b = Make(dc, Header(3, 2, 8), TableOf(kEntries), bits);
  // Width and height start at 0 to show that GetDIBits writes them.
  BITMAPINFOHEADER header = Header(0, 0, 8);
  std::vector<RGBQUAD> colors;
  std::vector<BYTE> out;
  EXPECT_EQ(GetDIBits(dc, b, 0, 2, header, &colors, &out), 2);
  EXPECT_EQ(Hex(out), Hex(bits));
  // The table covers the whole hardware palette, not just the six entries, and must have that size
  // before it is indexed.
  ASSERT_EQ(colors.size(), 256u);
  for (std::size_t i = 0; i < kEntries.size(); ++i)
    EXPECT_EQ(colors[i], TableOf(kEntries)[i]) << i;
  // Slot 255 belongs to no entry of the test palette; it is the static white.
  EXPECT_EQ(colors[255], (RGBQUAD{255, 255, 255, 0}));
  EXPECT_EQ(header.biWidth, 3);
  EXPECT_EQ(header.biHeight, 2);
  EXPECT_EQ(header.biSizeImage, 8u);
  EXPECT_EQ(header.biClrUsed, 256u);
}

TEST_F(DibTest, GetDIBitsConvertsToOtherDepths) {
  TScreenDC plain; // the default palette
  TBitmap b(3, 1);
  b.Pixels()[0] = 249; // red
  b.Pixels()[1] = 255; // white
  b.Pixels()[2] = 7;   // light grey
  BITMAPINFOHEADER h24 = Header(0, 0, 24);
  std::vector<BYTE> out;
  // A leftover entry that the 24-bit call must clear, since that depth has no colour table.
  std::vector<RGBQUAD> colors{{1, 2, 3, 4}};
  EXPECT_EQ(GetDIBits(plain, b, 0, 1, h24, &colors, &out), 1);
  // Nine colour bytes, blue first, then three of padding to reach 12.
  EXPECT_EQ(Hex(out), "0 0 ff ff ff ff c0 c0 c0 0 0 0");
  EXPECT_TRUE(colors.empty());
  EXPECT_EQ(h24.biClrUsed, 0u);

  BITMAPINFOHEADER h4 = Header(0, 0, 4);
  EXPECT_EQ(GetDIBits(plain, b, 0, 1, h4, &colors, &out), 1);
  ASSERT_EQ(colors.size(), 16u);
  EXPECT_EQ(colors[9], (RGBQUAD{0, 0, 255, 0}));
  EXPECT_EQ(colors[15], (RGBQUAD{255, 255, 255, 0}));
  // One half byte per pixel, 9, 15 and 7, then padding to four bytes.
  EXPECT_EQ(Hex(out), "9f 70 0 0");

  BITMAPINFOHEADER h1 = Header(0, 0, 1);
  EXPECT_EQ(GetDIBits(plain, b, 0, 1, h1, &colors, &out), 1);
  EXPECT_EQ(colors, (std::vector<RGBQUAD>{{0, 0, 0, 0}, {255, 255, 255, 0}}));
  // 0x60 is 0110 0000: pure red is nearer to black and becomes 0, while white and light grey
  // become 1.
  EXPECT_EQ(Hex(out), "60 0 0 0");

  // A palette of its own: the small tables are its first entries.
  BITMAPINFOHEADER own = Header(0, 0, 4);
  EXPECT_EQ(GetDIBits(dc, b, 0, 1, own, &colors, &out), 1);
  EXPECT_EQ(colors[1], (RGBQUAD{0, 0, 200, 0}));
  // The palette ends at entry 5, so the table's next place is black.
  EXPECT_EQ(colors[6], (RGBQUAD{0, 0, 0, 0}));
  // Slot 249 becomes entry 1, while 255 and 7 both become entry 4.
  EXPECT_EQ(Hex(out), "14 40 0 0");
}

TEST_F(DibTest, GetDIBitsCompletesTheHeaderAndBoundsItsLines) {
  const TBitmap b(100, 10);
  // Row bytes times 10 lines: 100 pixels take 100 bytes at 8 bits, 50 rounded to 52 at 4 bits, 13
  // rounded to 16 at 1 bit and 300 at 24 bits.
  const std::pair<int, DWORD> sizes[] = {{8, 1000}, {4, 520}, {1, 160}, {24, 3000}};
  for (auto [bits, size] : sizes) {
    BITMAPINFOHEADER h = Header(0, 0, bits);
    // Without buffers the call still fills in the header and returns the line count, so a caller
    // can learn the size first.
    EXPECT_EQ(GetDIBits(dc, b, 0, 10, h, nullptr, nullptr), 10);
    EXPECT_EQ(h.biSizeImage, size) << bits;
  }
  // A depth of 0 takes the bitmap's own depth, here 1.
  BITMAPINFOHEADER h = Header(0, 0, 0);
  std::vector<BYTE> out;
  EXPECT_EQ(GetDIBits(dc, TBitmap(3, 3, 1), 1, 5, h, nullptr, &out), 2);
  EXPECT_EQ(h.biBitCount, 1);
  EXPECT_EQ(out.size(), 8u);
  // A start at or past the height, or below 0, yields no lines; nor does a 16-bit request or an
  // empty bitmap.
  EXPECT_EQ(GetDIBits(dc, b, 10, 1, h, nullptr, nullptr), 0);
  EXPECT_EQ(GetDIBits(dc, b, -1, 1, h, nullptr, nullptr), 0);
  BITMAPINFOHEADER odd = Header(0, 0, 16);
  EXPECT_EQ(GetDIBits(dc, b, 0, 1, odd, nullptr, nullptr), 0);
  EXPECT_EQ(GetDIBits(dc, TBitmap(), 0, 1, h, nullptr, nullptr), 0);
}

} // namespace
