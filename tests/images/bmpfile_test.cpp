// @file Bitmap files and palettes: reading headers, filling palette slots, converting and writing.
#include "fixtures.h"

#include "images/bmpfile.h"
#include "images/le.h"

#include <gtest/gtest.h>

namespace {

// Each test gets its own scratch directory and starts from a reset hardware palette. Load writes a
// spec to disk and reads it back through the caller's palette slot. The slot is both input and
// output: an empty one can be filled from the file, while a filled one is kept and the picture is
// fitted to it.
class BmpFileTest : public testing::Test {
protected:
  // The pixel checks compare hardware slots, so a palette realised by an earlier test must not
  // still occupy them.
  void SetUp() override { ResetHardwarePalette(); }

  // Writes the file and loads it through the slot.
  TBitmap Load(const TBmpSpec& spec, TPalette& slot, const std::string& name = "picture.bmp") {
    // Tests that load two pictures pass different names, so each load has its own file on disk.
    dir_.Write(name, MakeBmp(spec));
    return LoadBmpFile(dir_.File(name), slot);
  }

  TScratchDir dir_;
};

// 4 x 2 at 8 bits: bottom row 0 1 2 3, top row 3 2 1 0.
TBmpSpec EightBitSpec() {
  // Size and depth come from the spec's defaults. A row of four 8-bit pixels already fills a
  // multiple of 4 bytes, so the pixel list needs no padding.
  TBmpSpec spec;
  spec.colors = SmallColors(4);
  spec.colorsUsed = 4;
  spec.pixels = {0, 1, 2, 3, 3, 2, 1, 0};
  return spec;
}

// The two structures order their channels differently, blue first against red first. The flags are
// dropped and the reserved byte becomes 0, so equality with a file colour needs a reserved byte of
// 0 there as well.
RGBQUAD ColorOf(const PALETTEENTRY& e) { return {e.peBlue, e.peGreen, e.peRed, 0}; }

// Without the 14-byte file header nothing records where the pixels start, so the reader has to
// work it out from the info header and the length of the color table.
TEST_F(BmpFileTest, FileWithoutFileHeaderTakesPixelsAfterColorTable) {
  TBmpSpec spec = EightBitSpec();
  spec.fileHeader = false;
  const auto block = ReadBmpToBlock(MakeBmp(spec));
  ASSERT_TRUE(block);
  EXPECT_EQ(block->pixels, spec.pixels);

  TPalette slot;
  const TBitmap bitmap = Load(spec, slot);
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap.Width(), 4);
  EXPECT_EQ(bitmap.Height(), 2);
  // Rows are bottom-up in the file; the palette is realised in the foreground, so index i shows in slot i.
  EXPECT_EQ(bitmap.Pixel(0, 0), 3);
  // The second group of four bytes, 3 2 1 0, is the top row, so (3, 0) shows 0. Pixel (1, 1) comes
  // from the first group, 0 1 2 3, and shows 1.
  EXPECT_EQ(bitmap.Pixel(3, 0), 0);
  EXPECT_EQ(bitmap.Pixel(1, 1), 1);
}

// The 12-byte header has no color count and its table holds three bytes per color. The reader must
// bring both into the 40-byte form, so that later code handles one layout only.
TEST_F(BmpFileTest, Os2HeaderGivesTheColorsOfTheWindowsForm) {
  TBmpSpec windows;
  windows.bits = 4;
  windows.colors = SmallColors(16);
  // Two pixels share a byte, high half first: the bottom row is 0 1 2 3 and the top row 4 5 6 15.
  // Each row takes 2 bytes and is padded to 4.
  windows.pixels = {0x01, 0x23, 0, 0, 0x45, 0x6F, 0, 0};
  TBmpSpec os2 = windows;
  os2.headerSize = 12;

  const auto a = ReadBmpToBlock(MakeBmp(windows));
  const auto b = ReadBmpToBlock(MakeBmp(os2));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(b->header.biSize, 40u);
  EXPECT_EQ(b->header.biWidth, 4);
  EXPECT_EQ(b->header.biHeight, 2);
  // The count is derived from the depth, 2 to the power 4, because the short header cannot state
  // one.
  EXPECT_EQ(b->header.biClrUsed, 16u);
  EXPECT_EQ(b->header.biClrImportant, 16u);
  EXPECT_EQ(b->colors, a->colors);
  EXPECT_EQ(b->pixels, a->pixels);

  TPalette slotA, slotB;
  // Each file needs its own empty slot. With a shared one, the second load would keep the first
  // palette and the comparison of entries would say nothing about the OS/2 table.
  const TBitmap bitmapA = Load(windows, slotA, "w.bmp");
  const TBitmap bitmapB = Load(os2, slotB, "o.bmp");
  ASSERT_TRUE(slotA && slotB && bitmapA && bitmapB);
  EXPECT_EQ(slotA.Entries(), slotB.Entries());
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(bitmapA.Pixel(x, y), bitmapB.Pixel(x, y)) << x << "," << y;
}

// An 8-bit file may hold up to 256 colors, but the palette takes the header's count of 20 instead
// of being filled up to 256.
TEST_F(BmpFileTest, ColorsUsedSetsThePaletteSize) {
  TBmpSpec spec = EightBitSpec();
  spec.colors = SmallColors(20);
  spec.colorsUsed = 20;
  TPalette slot;
  ASSERT_TRUE(Load(spec, slot));
  ASSERT_TRUE(slot);
  EXPECT_EQ(slot.Size(), 20);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(ColorOf(slot.Entry(i)), spec.colors[std::size_t(i)]) << i;
    EXPECT_EQ(slot.Entry(i).peFlags, 0);
  }
}

// Callers must pass rows already padded to 4 bytes. Two pixels take 6 bytes at 24 bits and so need
// 8, while at 32 bits they fill 8 exactly.
TBmpSpec TrueColorSpec(WORD bits, std::vector<BYTE> pixels) {
  TBmpSpec spec;
  spec.width = 2;
  spec.height = 1;
  spec.bits = bits;
  spec.pixels = std::move(pixels);
  return spec;
}

// A 24-bit file has no color table here, so an empty slot receives a fixed palette. The low six
// bits of an index give red and green in steps of 32, and the top two give blue in steps of 64.
// Index 100 is 01 100 100 in binary: blue 1 x 64, red and green 4 x 32.
TEST_F(BmpFileTest, TrueColorIntoEmptySlotGetsTheColorCube) {
  TPalette slot;
  ASSERT_TRUE(Load(TrueColorSpec(24, {10, 20, 30, 0, 0, 0, 0, 0}), slot));
  ASSERT_TRUE(slot);
  ASSERT_EQ(slot.Size(), 256);
  EXPECT_EQ(slot.Entry(0), (PALETTEENTRY{0, 0, 0, 0}));
  EXPECT_EQ(slot.Entry(9), (PALETTEENTRY{32, 32, 0, 0}));
  EXPECT_EQ(slot.Entry(100), (PALETTEENTRY{128, 128, 64, 0}));
  EXPECT_EQ(slot.Entry(255), (PALETTEENTRY{224, 224, 192, 0}));
}

TEST_F(BmpFileTest, TrueColorIntoFilledSlotIsConvertedAndTheSlotKept) {
  TPalette slot;
  ASSERT_TRUE(Load(EightBitSpec(), slot, "first.bmp"));
  // Kept to show that the second load neither replaces nor changes a palette that is already
  // there.
  const TPalette before = slot;
  const RGBQUAD c = SmallColors(4)[2];
  // File order is blue, green, red. The first pixel is exactly color 2 of the slot and must become
  // index 2; the second is black and must become index 0. The last two zeros pad the row.
  const TBitmap bitmap = Load(TrueColorSpec(24, {c.rgbBlue, c.rgbGreen, c.rgbRed, 0, 0, 0, 0, 0}), slot);
  ASSERT_TRUE(bitmap);
  EXPECT_TRUE(slot == before);
  EXPECT_EQ(bitmap.Pixel(0, 0), 2);
  EXPECT_EQ(bitmap.Pixel(1, 0), 0);
}

// Unlike 24-bit files, these depths do not bring the color cube with them: the bitmap loads, yet
// the slot stays empty. Callers therefore cannot take a loaded bitmap as proof of a palette.
TEST_F(BmpFileTest, SixteenAndThirtyTwoBitLeaveAnEmptySlotEmpty) {
  for (const WORD bits : {WORD(16), WORD(32)}) {
    TPalette slot;
    const TBitmap bitmap = Load(TrueColorSpec(bits, std::vector<BYTE>(8, 0xFF)), slot);
    EXPECT_TRUE(bitmap) << bits;
    EXPECT_FALSE(slot) << bits;
  }
}

// With a file header present, the pixels must be found by its offset and not by the end of the
// color table, which lies 6 bytes earlier here.
TEST_F(BmpFileTest, GapBeforePixelsIsSkipped) {
  TBmpSpec spec = EightBitSpec();
  spec.gap = 6;
  const auto block = ReadBmpToBlock(MakeBmp(spec));
  ASSERT_TRUE(block);
  EXPECT_EQ(block->pixels, spec.pixels);
}

// The slot keeps its four entries, and each color of the second file is matched to the nearest of
// them. Index 0 of the second file is close to the first file's color 3, so column 0 must show 3,
// column 1 shows 2, and so on.
TEST_F(BmpFileTest, SecondColorTableShowsThroughTheFirstPalette) {
  TPalette slot;
  ASSERT_TRUE(Load(EightBitSpec(), slot, "first.bmp"));
  // The second file's colours are near the first's, in reverse order.
  TBmpSpec second = EightBitSpec();
  const auto first = SmallColors(4);
  for (std::size_t i = 0; i < 4; ++i) {
    RGBQUAD c = first[3 - i];
    // The shift makes an exact match impossible, so only a nearest match passes. It has to stay
    // small against the distance between the colors, and red must not exceed 250 or the cast would
    // wrap.
    c.rgbRed = BYTE(c.rgbRed + 5);
    second.colors[i] = c;
  }
  second.pixels = {0, 1, 2, 3, 0, 1, 2, 3};
  const TBitmap bitmap = Load(second, slot, "second.bmp");
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(slot.Size(), 4);
  for (int x = 0; x < 4; ++x)
    EXPECT_EQ(bitmap.Pixel(x, 0), 3 - x) << x;
}

TEST(BmpHeaders, ImageSizeFromRows) {
  struct Case {
    WORD bits;
    DWORD size;
  };
  // Rows are rounded up to 4 bytes before being multiplied by the height of 10. At 4 bits, 100
  // pixels take 50 bytes, padded to 52, which gives 520; at 1 bit they take 13, padded to 16,
  // which gives 160.
  for (const Case c : {Case{8, 1000}, Case{4, 520}, Case{1, 160}, Case{24, 3000}}) {
    TBmpSpec spec;
    spec.width = 100;
    spec.height = 10;
    spec.bits = c.bits;
    spec.colors = SmallColors(c.bits == 24 ? 0 : 2);
    spec.colorsUsed = c.bits == 24 ? 0 : 2;
    std::size_t position = 0;
    const auto bytes = MakeBmp(spec);
    const auto block = ReadBmpHeaders(bytes, position);
    ASSERT_TRUE(block) << c.bits;
    EXPECT_EQ(block->header.biSizeImage, c.size) << c.bits;
    // The spec has no pixels, so the position handed back after the headers and color table is
    // also the end of the data.
    EXPECT_EQ(position, bytes.size()) << c.bits;
  }
}

// A file that ends early is still accepted: the block keeps the full 8 bytes its header calls for,
// and the 5 that are absent become index 0.
TEST(BmpHeaders, ShortPixelDataReadsAsZeros) {
  TBmpSpec spec = EightBitSpec();
  spec.pixels = {7, 8, 9};
  const auto block = ReadBmpToBlock(MakeBmp(spec));
  ASSERT_TRUE(block);
  EXPECT_EQ(block->pixels, (std::vector<BYTE>{7, 8, 9, 0, 0, 0, 0, 0}));
}

TEST(BmpHeaders, RefusedFiles) {
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
  };
  TBmpSpec v4 = EightBitSpec(), v5 = EightBitSpec(), manyColors = EightBitSpec(), hugeImage = EightBitSpec(),
           hugeRows = EightBitSpec();
  v4.headerSize = 108;
  v5.headerSize = 124;
  // An 8-bit picture can address only 256 colors, so this count cannot describe a usable table.
  manyColors.colorsUsed = 100000;
  // The claimed size has to be refused for itself, since the rows of this picture need only 8
  // bytes.
  hugeImage.sizeImage = 0x7FFFFFF0;
  // At one byte per pixel this makes 10,000,000,000 bytes, more than a 32-bit size can hold. A
  // wrapped product could look small, so the check must not rely on one.
  hugeRows.width = 100000;
  hugeRows.height = 100000;
  std::vector<BYTE> shortHeader = MakeBmp(EightBitSpec());
  // One byte short of a complete 40-byte info header behind the 14-byte file header.
  shortHeader.resize(14 + 39);
  const Case cases[] = {
      {"108-byte header", MakeBmp(v4)},
      {"124-byte header", MakeBmp(v5)},
      {"13 bytes", std::vector<BYTE>(13, 0)},
      {"39 header bytes", shortHeader},
      {"100000 colours", MakeBmp(manyColors)},
      {"2 GB image size", MakeBmp(hugeImage)},
      {"100000 x 100000 rows", MakeBmp(hugeRows)},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(ReadBmpToBlock(c.bytes)) << c.what;
}

// A failed load must not leave a default palette behind, because a filled slot changes how the
// next picture is converted.
TEST_F(BmpFileTest, MissingFileGivesNothingAndLeavesTheSlot) {
  TPalette slot;
  EXPECT_FALSE(LoadBmpFile(dir_.File("none.bmp"), slot));
  EXPECT_FALSE(slot);
}

// Size and color count are worked out when the block leaves them open: 52 bytes per row x 10 rows,
// and 2 to the power 4 colors. A null block is reported by the return value, so the header may be
// used only after success.
TEST(BmpHeaders, CopyDibHeaderCompletesSizeAndColors) {
  TDibBlock block;
  block.header.biWidth = 100;
  block.header.biHeight = 10;
  block.header.biBitCount = 4;
  BITMAPINFOHEADER header;
  EXPECT_FALSE(CopyDibHeader(nullptr, header));
  ASSERT_TRUE(CopyDibHeader(&block, header));
  EXPECT_EQ(header.biSizeImage, 520u);
  EXPECT_EQ(header.biClrUsed, 16u);
}

// One condition is broken at a time. The size returns to 40 before the last call, so that refusal
// is due to the 16-bit depth with no colors used, although a color list is still passed.
TEST(BmpPalettes, PaletteNeedsTheWindowsHeaderForm) {
  BITMAPINFOHEADER header;
  header.biBitCount = 8;
  header.biClrUsed = 2;
  const auto colors = SmallColors(2);
  EXPECT_EQ(MakeDibPalette(header, colors).Size(), 2);
  header.biSize = 12;
  EXPECT_FALSE(MakeDibPalette(header, colors));
  header.biSize = 40;
  header.biClrUsed = 0;
  header.biBitCount = 16;
  EXPECT_FALSE(MakeDibPalette(header, colors));
}

// With PC_EXPLICIT an entry is not a color: its low word names a hardware slot, which puts the
// index in the red byte and 0 in the green one.
TEST(BmpPalettes, SystemMirrorMapsEachSlotToItself) {
  const TPalette mirror = MakeSystemMirrorPalette();
  ASSERT_EQ(mirror.Size(), 256);
  EXPECT_EQ(mirror.Entry(0), (PALETTEENTRY{0, 0, 0, PC_EXPLICIT}));
  EXPECT_EQ(mirror.Entry(200), (PALETTEENTRY{200, 0, 0, PC_EXPLICIT}));
  EXPECT_EQ(mirror.Entry(255), (PALETTEENTRY{255, 0, 0, PC_EXPLICIT}));
}

// The writer stores a full table of 256 colors, 1024 bytes, even for a picture with fewer. Two
// rows of 3 pixels, each padded to 4 bytes, add the final 8.
TEST(BmpWriter, EightBitFileFieldsAndRows) {
  TDib8 image = PatternImage(3, 2, 4, 1);
  const auto bytes = EncodeBmpFile(image);
  const std::span<const BYTE> b(bytes);
  ASSERT_EQ(bytes.size(), 14u + 40 + 1024 + 8);
  EXPECT_EQ(GetU16(b, 0), 0x4D42);
  EXPECT_EQ(GetU32(b, 2), bytes.size());
  EXPECT_EQ(GetU32(b, 6), 0u);
  EXPECT_EQ(GetU32(b, 10), 14u + 40 + 1024);
  const BITMAPINFOHEADER h = GetInfoHeader(b, 14);
  EXPECT_EQ(h.biSize, 40u);
  EXPECT_EQ(h.biWidth, 3);
  EXPECT_EQ(h.biHeight, 2);
  EXPECT_EQ(h.biPlanes, 1);
  EXPECT_EQ(h.biBitCount, 8);
  EXPECT_EQ(h.biCompression, BI_RGB);
  EXPECT_EQ(h.biSizeImage, 8u);
  EXPECT_EQ(h.biXPelsPerMeter, 0);
  EXPECT_EQ(h.biYPelsPerMeter, 0);
  EXPECT_EQ(h.biClrUsed, 256u);
  EXPECT_EQ(h.biClrImportant, 0u);
  // The bottom row comes first, padded to 4 bytes.
  EXPECT_EQ(bytes[1078], image.pixels[3]);
  // Pixels begin at 14 + 40 + 1024 = 1078 and a row is 4 bytes, so the top row starts at 1082 and
  // byte 1081 is the padding of the bottom one. In memory the rows are top-down without padding,
  // which makes index 3 the start of the bottom row.
  EXPECT_EQ(bytes[1082], image.pixels[0]);
  EXPECT_EQ(bytes[1081], 0);

  TScratchDir dir;
  ASSERT_TRUE(WriteBmpFile(dir.File("out.bmp"), image));
  const auto back = ReadBmp8(dir.File("out.bmp"));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 3);
  EXPECT_EQ(back->height, 2);
  EXPECT_EQ(back->pixels, image.pixels);
  // The file pads the table with zero entries, so the original must be extended in the same way
  // before the two are compared.
  image.colors.resize(256);
  EXPECT_EQ(back->colors, image.colors);
}

TEST(BmpWriter, PackedDepthsReadBackAsIndices) {
  // 1- and 4-bit files read by ReadBmp8: one index per pixel, top-down.
  TBmpSpec one;
  one.width = 10;
  one.height = 2;
  one.bits = 1;
  one.colors = SmallColors(2);
  // The leftmost pixel is the highest bit. Ten pixels take 2 bytes, padded to 4, and the lowest 6
  // bits of the second byte are unused. The bottom row comes first here, so its 1 0 1 0 0 0 0 0 0
  // 1 ends the expected list.
  one.pixels = {0b10100000, 0b01000000, 0, 0, 0b11111111, 0b11000000, 0, 0};
  TScratchDir dir;
  dir.Write("one.bmp", MakeBmp(one));
  const auto image = ReadBmp8(dir.File("one.bmp"));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixels, (std::vector<BYTE>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1}));
}

// The parameter holds the number of palette entries and the bits per pixel expected in the
// exported file.
class BitmapExportTest : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(BitmapExportTest, DepthFollowsThePaletteAndColorsSurvive) {
  ResetHardwarePalette();
  const auto [entries, bits] = GetParam();
  TScratchDir dir;
  TBmpSpec spec;
  spec.width = 5;
  spec.height = 3;
  spec.colors = SmallColors(std::size_t(entries));
  spec.colorsUsed = DWORD(entries);
  // Three rows of 5 pixels are 15 bytes, and 3 bytes of padding per row add 9. The pattern first
  // runs over the padding too, which is then cleared row by row.
  spec.pixels.resize(15 + 9, 0);
  for (std::size_t i = 0; i < spec.pixels.size(); ++i)
    spec.pixels[i] = BYTE((i * 3) % std::size_t(entries));
  for (std::size_t y = 0; y < 3; ++y)
    for (std::size_t x = 5; x < 8; ++x)
      spec.pixels[y * 8 + x] = 0;
  dir.Write("in.bmp", MakeBmp(spec));
  TPalette slot;
  const TBitmap bitmap = LoadBmpFile(dir.File("in.bmp"), slot);
  ASSERT_TRUE(bitmap);
  ASSERT_TRUE(WriteDeviceBitmapFile(dir.File("out.bmp"), bitmap, slot));

  const auto bytes = ReadWholeFile(dir.File("out.bmp"), 1 << 20);
  ASSERT_TRUE(bytes);
  const std::span<const BYTE> b(*bytes);
  const BITMAPINFOHEADER h = GetInfoHeader(b, 14);
  const DWORD colors = bits <= 8 ? DWORD{1} << bits : 0;
  EXPECT_EQ(h.biBitCount, bits);
  // The table has the full size for its depth, not the palette's own count: a palette of 20
  // entries is written as 8 bits with 256 colors.
  EXPECT_EQ(h.biClrUsed, colors);
  EXPECT_EQ(h.biSizeImage, 3 * DibRowBytes(5, WORD(bits)));
  EXPECT_EQ(GetU32(b, 10), 14 + 40 + colors * 4);
  EXPECT_EQ(GetU32(b, 2), bytes->size());

  const auto exported = ReadBmp8(dir.File("out.bmp"));
  const auto original = ReadBmp8(dir.File("in.bmp"));
  ASSERT_TRUE(exported && original);
  // Colors are compared through each file's own table, which leaves the export free to number them
  // differently. The reserved byte is not part of the color and is left out.
  for (std::size_t i = 0; i < 15; ++i) {
    const RGBQUAD a = exported->colors[exported->pixels[i]], o = original->colors[original->pixels[i]];
    EXPECT_TRUE(a.rgbRed == o.rgbRed && a.rgbGreen == o.rgbGreen && a.rgbBlue == o.rgbBlue) << i;
  }
}

// The smallest depth that holds the entries is expected. Sixteen is the most that fits 4 bits, and
// 20 already needs 8.
INSTANTIATE_TEST_SUITE_P(Depths, BitmapExportTest,
                         testing::Values(std::pair{2, 1}, std::pair{16, 4}, std::pair{20, 8}, std::pair{256, 8}));

} // namespace
