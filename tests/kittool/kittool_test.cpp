// @file likoton-kit archive and bmp, run as a program on fixtures made here.
#include "images/bmpfile.h"
#include "images/imgarc.h"
#include "images/le.h"
#include "platform/sys/files.h"
#include "processes.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// `waitMs` is long for the commands that make a whole kit or run the program, which take minutes under the
// sanitizers.
TProcessRun Kit(const QStringList& args, int waitMs = 60000) {
  // The environment is the test's own and is passed here only to reach the wait, which comes after
  // it in the argument list.
  return RunProcess(QStringLiteral(LIKOTON_KIT_TOOL), args, QProcessEnvironment::systemEnvironment(), waitMs);
}

// The fields of RGBQUAD run blue, green, red, so entry 10 is blue 10, green 245, red 30 and entry
// 0 is pure green. Blue equals the index, which makes every entry different: a colour found in a
// picture tells which index it came from.
std::vector<RGBQUAD> Palette() {
  std::vector<RGBQUAD> colors(256);
  for (std::size_t i = 0; i < 256; ++i)
    colors[i] = {BYTE(i), BYTE(255 - i), BYTE((i * 3) % 256), 0};
  return colors;
}

// A pattern that a test can make again to compare with, instead of keeping the picture. Picture(6,
// 4, 3) has 7 * 3 + 7 / 6 = 22 at pixel 7. The row number in the sum keeps rows from being alike,
// and another seed gives another picture of the same size.
TDib8 Picture(int width, int height, int seed) {
  TDib8 image;
  image.width = width;
  image.height = height;
  image.colors = Palette();
  for (int i = 0; i < width * height; ++i)
    image.pixels.push_back(BYTE((i * seed + i / width) % 256));
  return image;
}

// The reserved byte is left out, as it carries no colour and may differ between a table read from
// a file and one made here.
bool SameRgb(RGBQUAD a, RGBQUAD b) {
  return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
}

// Every pixel of `a` shows the colour of the same pixel of `b`.
void ExpectSameColors(const TDib8& a, const TDib8& b) {
  // The sizes come first because the loop uses one index for both pictures. A failed ASSERT leaves
  // this helper only; the calling test goes on.
  ASSERT_EQ(a.width, b.width);
  ASSERT_EQ(a.height, b.height);
  for (std::size_t i = 0; i < a.pixels.size(); ++i)
    ASSERT_TRUE(SameRgb(a.colors[a.pixels[i]], b.colors[b.pixels[i]])) << "pixel " << i;
}

// Gives each test a temporary directory of its own, removed with the fixture, that holds a palette
// file and two pictures to pack. v01001.bmp already uses the palette's indices; V00010.bmp has
// another colour table, so packing it has to translate its pixels. Path and Q name a file in the
// directory for the C++ calls and for the command line.
class KitToolTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    TDib8 palette = Picture(1, 1, 1);
    ASSERT_TRUE(WriteBmpFile(Path("palette.bmp"), palette));
    ASSERT_TRUE(WriteBmpFile(Path("v01001.bmp"), Picture(6, 4, 3)));
    // A picture with its own colour table: the palette in reverse order, indices to match.
    TDib8 reversed = Picture(5, 3, 7);
    // Reversing the table and taking 255 - p for each pixel leaves the visible colours as they
    // were: pixel value 7 becomes 248, and entry 248 now holds what entry 7 held. A pack that
    // copied indices without looking at colours would show wrong ones.
    std::reverse(reversed.colors.begin(), reversed.colors.end());
    for (BYTE& p : reversed.pixels)
      p = BYTE(255 - p);
    ASSERT_TRUE(WriteBmpFile(Path("V00010.bmp"), reversed));
  }

  std::string Path(const std::string& name) const { return dir_.filePath(QString::fromStdString(name)).toStdString(); }
  QString Q(const std::string& name) const { return QString::fromStdString(Path(name)); }
  bool Exists(const std::string& name) const { return ResolveDataPath(Path(name)).has_value(); }

  QTemporaryDir dir_;
};

// Takes two pictures through the whole round: packed by the tool, opened with the ImgArc class,
// listed, and extracted to bitmap files again. The members keep the order of the command line, and
// their names are in capitals whatever the case of the file.
TEST_F(KitToolTest, PackListAndExtract) {
  const TProcessRun pack =
      Kit({"archive", "pack", "-o", Q("lkt.img"), "--palette", Q("palette.bmp"), Q("v01001.bmp"), Q("V00010.bmp")});
  ASSERT_EQ(pack.exitCode, 0) << pack.err;

  ImgArc archive(Path("lkt.img"));
  ASSERT_EQ(archive.MemberCount(), 2);
  EXPECT_TRUE(archive.Compressed());
  EXPECT_EQ(archive.Name(0), "V01001.BMP");
  EXPECT_EQ(archive.Name(1), "V00010.BMP");
  EXPECT_EQ(archive.ColorTable(), Palette());

  const TProcessRun list = Kit({"archive", "list", Q("lkt.img")});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  EXPECT_NE(list.out.find("V01001.BMP"), std::string::npos);
  EXPECT_NE(list.out.find("V00010.BMP"), std::string::npos);
  // Width, height and bits per pixel stand in columns of fixed width, so the spaces are part of
  // what is checked.
  EXPECT_NE(list.out.find("     6       4    8"), std::string::npos) << list.out;

  const TProcessRun extract = Kit({"archive", "extract", Q("lkt.img"), "-o", Q("out")});
  ASSERT_EQ(extract.exitCode, 0) << extract.err;
  const auto first = ReadBmp8(Path("out/V01001.BMP"));
  const auto second = ReadBmp8(Path("out/V00010.BMP"));
  ASSERT_TRUE(first && second);
  // This picture was made with the palette's own indices, so its pixels must come back unchanged,
  // not merely its colours.
  EXPECT_EQ(first->pixels, Picture(6, 4, 3).pixels);
  // The re-mapped member shows its own colours through the archive's table.
  ExpectSameColors(*second, *ReadBmp8(Path("V00010.bmp")));
  EXPECT_EQ(second->colors, Palette());
}

// A member is asked for with a directory before its name and in another case, and is still found;
// the file written has the archive's spelling and no directory part.
TEST_F(KitToolTest, ExtractNamedMembersFoundAsTheProgramFindsThem) {
  ASSERT_EQ(Kit({"archive", "pack", "-o", Q("a.img"), "--palette", Q("palette.bmp"), Q("v01001.bmp"), Q("V00010.bmp")})
                .exitCode,
            0);
  const TProcessRun extract = Kit({"archive", "extract", Q("a.img"), "-o", Q("named"), "PART00\\v00010.BMP"});
  ASSERT_EQ(extract.exitCode, 0) << extract.err;
  EXPECT_TRUE(Exists("named/V00010.BMP"));
  EXPECT_FALSE(Exists("named/V01001.BMP"));

  // One of the two names is in the archive and the other is not. The names are all looked up
  // before the first file is written, so the member that exists is not extracted either.
  const TProcessRun missing = Kit({"archive", "extract", Q("a.img"), "-o", Q("none"), "v01001.bmp", "v09009.bmp"});
  EXPECT_NE(missing.exitCode, 0);
  EXPECT_NE(missing.err.find("v09009.bmp"), std::string::npos);
  EXPECT_FALSE(Exists("none/V01001.BMP"));
}

TEST_F(KitToolTest, ExtractWritesNothingWhenAMemberCannotBeDecoded) {
  // The first member stays good, so a tool that wrote each member as soon as it was decoded would
  // leave V01001.BMP behind.
  auto bytes = BuildImageArchive(Palette(), {{"V01001.BMP", Picture(6, 4, 3)}, {"V01002.BMP", Picture(5, 3, 7)}}, true,
                                 ImplodeLiterals::Binary, 4096);
  ASSERT_FALSE(bytes.empty());
  // The second member's image size is set below what its stream writes.
  const DWORD second = GetU32(bytes, 16 + 4 * 256 + 8);
  // The member's file header takes 14 bytes and the image size stands 20 bytes into the
  // information header after it, low byte first. The 5 x 3 picture has rows padded to 8 bytes, so
  // its stream gives 24 bytes where the header now says 1.
  bytes[second + 14 + 20] = 1;
  bytes[second + 14 + 21] = bytes[second + 14 + 22] = bytes[second + 14 + 23] = 0;
  ASSERT_TRUE(WriteFileAtomically(Path("bad.img"), bytes));

  const TProcessRun all = Kit({"archive", "extract", Q("bad.img"), "-o", Q("out")});
  EXPECT_NE(all.exitCode, 0);
  EXPECT_NE(all.err.find("V01002.BMP"), std::string::npos) << all.err;
  EXPECT_FALSE(Exists("out"));
  // Naming the members must not go round the check that extracting all of them makes.
  const TProcessRun named = Kit({"archive", "extract", Q("bad.img"), "-o", Q("out"), "v01001.bmp", "v01002.bmp"});
  EXPECT_NE(named.exitCode, 0);
  EXPECT_FALSE(Exists("out"));
}

// Both members would go to the same file. The run still succeeds, but it warns about the later
// one, counted from 0 as member 1, and the file has the 6 x 4 picture of the first, not the 5 x 3
// one. Members after the pair are extracted as usual.
TEST_F(KitToolTest, ExtractKeepsTheFirstOfTwoMembersOfOneName) {
  const auto bytes = BuildImageArchive(
      Palette(), {{"V01001.BMP", Picture(6, 4, 3)}, {"V01001.BMP", Picture(5, 3, 7)}, {"V01002.BMP", Picture(2, 2, 1)}},
      true, ImplodeLiterals::Binary, 4096);
  ASSERT_TRUE(WriteFileAtomically(Path("twice.img"), bytes));
  const TProcessRun run = Kit({"archive", "extract", Q("twice.img"), "-o", Q("out")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("member 1"), std::string::npos) << run.err;
  const auto first = ReadBmp8(Path("out/V01001.BMP"));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->pixels, Picture(6, 4, 3).pixels);
  EXPECT_TRUE(Exists("out/V01002.BMP"));
}

// Whichever way the pixels are stored, the reader gives back the same picture; only --raw leaves
// the archive uncompressed. Each round writes over the archive of the round before.
TEST_F(KitToolTest, PackOptionsChooseTheStorage) {
  struct Case {
    QStringList options;
    bool compressed;
  };
  const Case cases[] = {
      {{"--raw"}, false}, {{"--ascii"}, true}, {{"--dict", "1024"}, true}, {{"--dict", "2048"}, true}};
  for (const Case& c : cases) {
    QStringList args = {"archive", "pack", "-o", Q("o.img"), "--palette", Q("palette.bmp")};
    args << c.options << Q("v01001.bmp");
    const TProcessRun run = Kit(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ImgArc archive(Path("o.img"));
    EXPECT_EQ(archive.Compressed(), c.compressed);
    const auto block = archive.LoadMemberBlock(0);
    ASSERT_TRUE(block);
    EXPECT_EQ(Dib8FromBlock(*block)->pixels, Picture(6, 4, 3).pixels);
  }
}

TEST_F(KitToolTest, BadInputFailsWithoutWritingOutput) {
  // The name has nine letters before the dot. With its extension it is 13 characters, which fills
  // the 13 bytes of a row in the archive's name table and leaves no room for the ending zero.
  ASSERT_TRUE(WriteBmpFile(Path("longname1.bmp"), Picture(2, 2, 1)));
  // Thirty equal bytes are neither an archive nor a bitmap, so the one file serves for both
  // readers.
  ASSERT_TRUE(WriteFileAtomically(Path("broken.img"), std::vector<BYTE>(30, 7)));
  // Complete but for the pictures, which each case adds together with the one thing that is wrong.
  const QStringList packStart = {"archive", "pack", "-o", Q("bad.img"), "--palette", Q("palette.bmp")};
  const QStringList cases[] = {
      packStart + QStringList{Q("longname1.bmp")},
      packStart + QStringList{Q("absent.bmp")},
      packStart + QStringList{"--dict", "999", Q("v01001.bmp")},
      packStart + QStringList{Q("v01001.bmp"), Q("v01001.bmp")},
      {"archive", "pack", "-o", Q("bad.img"), "--palette", Q("absent.bmp"), Q("v01001.bmp")},
      {"archive", "pack", "-o", Q("bad.img"), Q("v01001.bmp")},
      {"archive", "list", Q("absent.img")},
      {"archive", "list", Q("broken.img")},
      {"archive", "extract", Q("absent.img"), "-o", Q("bad.img")},
      {"bmp", "info", Q("absent.bmp")},
      {"bmp", "info", Q("broken.img")},
      {"bmp", "convert", Q("absent.bmp"), "-o", Q("bad.img.bmp")},
      {"bmp", "convert", Q("v01001.bmp"), "--palette", Q("absent.bmp"), "-o", Q("bad.img.bmp")},
      {"bmp", "convert", Q("v01001.bmp"), "-o", Q("bad.img.gif")},
      {"archive", "unpack"},
  };
  // The cases that name an output use one of three names, so the checks after the loop cover them
  // all. A case added with another output name needs its own check there.
  for (const QStringList& args : cases) {
    const TProcessRun run = Kit(args);
    EXPECT_NE(run.exitCode, 0) << args.join(' ').toStdString();
    EXPECT_FALSE(run.err.empty()) << args.join(' ').toStdString();
  }
  EXPECT_FALSE(Exists("bad.img"));
  EXPECT_FALSE(Exists("bad.img.bmp"));
  EXPECT_FALSE(Exists("bad.img.gif"));
}

// The numbers follow from the 6 x 4 picture: rows of 6 bytes are padded to 8, which gives 4 * 8 =
// 32 bytes of pixels, and these start after 14 bytes of file header, 40 of information header and
// 256 * 4 of colours, at 1078.
TEST_F(KitToolTest, BmpInfoDescribesTheFile) {
  const TProcessRun run = Kit({"bmp", "info", Q("v01001.bmp")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* line : {"Windows (40 bytes)", "6 x 4 (bottom-up)", "8 bits per pixel", "colours:       256",
                           "image size:    32 bytes", "BI_RGB", "pixels at offset 1078"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
}

TEST_F(KitToolTest, BmpInfoGivesTheHeightOfTheMostNegativeTopDownHeader) {
  TDibBlock block = BlockFromDib8(Picture(2, 2, 1));
  // A negative height means rows from the top down. This one has no positive counterpart in 32
  // bits, so the height 2147483648 can be shown only if it is negated in a wider type. The file
  // still holds pixels for just 2 x 2, and info has to describe it all the same.
  block.header.biHeight = std::numeric_limits<LONG>::min();
  ASSERT_TRUE(WriteFileAtomically(Path("tall.bmp"), EncodeBmpFile(block)));
  const TProcessRun run = Kit({"bmp", "info", Q("tall.bmp")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("2 x 2147483648 (top-down)"), std::string::npos) << run.out;
}

TEST_F(KitToolTest, ConvertThroughAFilledSlot) {
  // A reference with four colours: the converted picture shows each pixel's nearest of them.
  TDib8 reference = Picture(1, 1, 1);
  // In the order blue, green, red these are black, red, green and white.
  reference.colors = {{0, 0, 0, 0}, {0, 0, 255, 0}, {0, 255, 0, 0}, {255, 255, 255, 0}};
  // The table is cut to four entries and biClrUsed has to say so: in a bitmap of 8 bits a 0 there
  // stands for 256 colours, and a reader would take pixels for colours.
  ASSERT_TRUE(WriteFileAtomically(Path("ref.bmp"), EncodeBmpFile([&] {
                                    TDibBlock block = BlockFromDib8(reference);
                                    block.colors.resize(4);
                                    block.header.biClrUsed = 4;
                                    return block;
                                  }())));
  TDib8 input;
  input.width = 4;
  input.height = 1;
  // Entry i lies close to entry i of the reference. The second, for example, is red 240 with 20 of
  // green and of blue, at a squared distance of 15 * 15 + 20 * 20 + 20 * 20 = 1025 from pure red
  // and far from the other three.
  input.colors = {{10, 10, 10, 0}, {20, 20, 240, 0}, {5, 230, 5, 0}, {250, 250, 250, 0}};
  input.pixels = {0, 1, 2, 3};
  ASSERT_TRUE(WriteBmpFile(Path("in.bmp"), input));

  const TProcessRun toBmp = Kit({"bmp", "convert", Q("in.bmp"), "--palette", Q("ref.bmp"), "-o", Q("out.bmp")});
  ASSERT_EQ(toBmp.exitCode, 0) << toBmp.err;
  const auto converted = ReadBmp8(Path("out.bmp"));
  ASSERT_TRUE(converted);
  ASSERT_EQ(converted->width, 4);
  // The colours are compared and not the indices, since the output's table need not hold them at
  // the reference's places.
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_TRUE(SameRgb(converted->colors[converted->pixels[i]], reference.colors[i])) << i;

  const TProcessRun toPng = Kit({"bmp", "convert", Q("in.bmp"), "-o", Q("out.png")});
  ASSERT_EQ(toPng.exitCode, 0) << toPng.err;
  // Read back with Qt, so the file is judged by a PNG reader and not by the code that wrote it.
  const QImage png(Q("out.png"));
  ASSERT_FALSE(png.isNull());
  ASSERT_EQ(png.width(), 4);
  // Without a reference the picture's own colours fill the slot.
  for (int x = 0; x < 4; ++x) {
    const RGBQUAD c = input.colors[std::size_t(x)];
    EXPECT_EQ(png.pixel(x, 0), qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue)) << x;
  }
}

} // namespace

namespace {
// The palette entry nearest to a colour, by the squared distance in red, green and blue.
int Nearest(QRgb color) {
  const auto palette = Palette();
  int best = 0;
  // A negative distance means that no entry has been looked at yet, so entry 0 is taken first
  // whatever its distance.
  long bestDistance = -1;
  for (int i = 0; i < int(palette.size()); ++i) {
    const long dr = long(palette[std::size_t(i)].rgbRed) - qRed(color);
    const long dg = long(palette[std::size_t(i)].rgbGreen) - qGreen(color);
    const long db = long(palette[std::size_t(i)].rgbBlue) - qBlue(color);
    const long d = dr * dr + dg * dg + db * db;
    // The strict comparison keeps the lowest index when two entries are equally near. A colour
    // that is in the palette always gives its own index, as no two entries are alike and only its
    // own has distance 0.
    if (bestDistance < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

// Turns the blue, green, red order of RGBQUAD into Qt's value: entry 42 becomes red 126, green
// 213, blue 42. The index must be from 0 to 255.
QRgb PaletteColor(int index) {
  const RGBQUAD c = Palette()[std::size_t(index)];
  return qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue);
}

// Runs ImageMagick's converter; false when it is missing or fails.
bool Magick(const QStringList& args) {
  if (std::string(LIKOTON_IMAGEMAGICK).empty()) return false;
  return RunProcess(QStringLiteral(LIKOTON_IMAGEMAGICK), args).exitCode == 0;
}

// Stores the value low byte first, as GetU32 reads it: 300 becomes 2C 01 00 00 in hexadecimal.
// Nothing is added to the vector, so the four bytes at the offset must already be there.
void SetU32(std::vector<BYTE>& bytes, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[offset + std::size_t(i)] = BYTE(value >> (8 * i));
}

// The same bitmap file with its 124-byte header cut to the 108-byte form (the colour space fields stay).
std::vector<BYTE> WithV4Header(std::vector<BYTE> file) {
  // The 16 bytes cut are the last of the longer header. The three fields corrected below stand
  // before the cut, at 2, 10 and 14, so their places do not move.
  file.erase(file.begin() + 14 + 108, file.begin() + 14 + 124);
  // The header's own size, the file size and the offset of the pixels must all agree with the
  // shorter form; pixels that began at 138 now begin at 122.
  SetU32(file, 14, 108);
  SetU32(file, 2, std::uint32_t(file.size()));
  SetU32(file, 10, GetU32(file, 10) - 16);
  return file;
}
} // namespace

// Pictures as today's editors write them: a PNG, and bitmap files with the 124- and 108-byte headers and
// of 32 bits with transparency, all as ImageMagick writes them; each pixel takes the palette entry of its
// colour, or the nearest, and a transparent pixel is white.
TEST_F(KitToolTest, PackTakesPngAndNewerBitmapFilesMappedToThePalette) {
  ASSERT_FALSE(std::string(LIKOTON_IMAGEMAGICK).empty()) << "ImageMagick is needed (scripts/install-deps.sh)";
  QImage source(8, 4, QImage::Format_ARGB32);
  const QRgb offPalette = qRgb(200, 10, 90);
  std::vector<QRgb> expected;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) {
      // Columns 0 to 6 take palette entries, for example (2 + 3 * 1) * 17 = 85 at x 2, y 1, and
      // these must be found exactly. The last column has a colour the palette lacks, which must go
      // to the nearest entry.
      const QRgb color = x == 7 ? offPalette : PaletteColor((x + 3 * y) * 17 % 256);
      source.setPixel(x, y, color);
      expected.push_back(color);
    }
  ASSERT_TRUE(source.save(Q("source.png"), "PNG"));
  ASSERT_TRUE(Magick({Q("source.png"), Q("v02001.png")}));
  ASSERT_TRUE(Magick({Q("source.png"), Q("v02002.bmp")}));
  const auto v5 = ReadWholeFile(Path("v02002.bmp"), 1 << 20);
  ASSERT_TRUE(v5.has_value());
  // WithV4Header cuts at fixed places, so the file has to have the 124-byte header before it is
  // shortened.
  ASSERT_EQ(GetU32(*v5, 14), 124u);
  ASSERT_TRUE(WriteFileAtomically(Path("v02003.bmp"), WithV4Header(*v5)));
  // With one transparent pixel, ImageMagick writes 32 bits per pixel with an alpha mask.
  QImage clear = source;
  // The colour behind the transparent pixel is black, so a pack that ignored the alpha value would
  // give a dark entry and not white.
  clear.setPixel(0, 0, qRgba(0, 0, 0, 0));
  ASSERT_TRUE(clear.save(Q("clear.png"), "PNG"));
  ASSERT_TRUE(Magick({Q("clear.png"), Q("v02004.bmp")}));
  // The program's own reader still refuses the newer headers.
  EXPECT_FALSE(ReadBmpToBlock(Path("v02002.bmp")).has_value());
  // The convert command refuses the very file that the pack below accepts.
  EXPECT_NE(Kit({"bmp", "convert", Q("v02002.bmp"), "-o", Q("refused.png")}).exitCode, 0);

  const TProcessRun pack = Kit({"archive", "pack", "-o", Q("new.img"), "--palette", Q("palette.bmp"), Q("v02001.png"),
                                Q("v02002.bmp"), Q("v02003.bmp"), Q("v02004.bmp")});
  ASSERT_EQ(pack.exitCode, 0) << pack.err;
  ImgArc archive(Path("new.img"));
  ASSERT_EQ(archive.MemberCount(), 4);
  // A member is called .BMP even when it was packed from a PNG file.
  EXPECT_EQ(archive.Name(0), "V02001.BMP");
  for (int m = 0; m < 4; ++m) {
    const auto block = archive.LoadMemberBlock(m);
    ASSERT_TRUE(block.has_value()) << m;
    const auto picture = Dib8FromBlock(*block);
    ASSERT_TRUE(picture && picture->width == 8 && picture->height == 4) << m;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      // Only the fourth file, made from the picture with the transparent pixel, differs from the
      // source, and only in its first pixel.
      const QRgb want = m == 3 && i == 0 ? qRgb(255, 255, 255) : expected[i];
      EXPECT_EQ(int(picture->pixels[i]), Nearest(want)) << archive.Name(m) << " pixel " << i;
    }
  }
}

TEST_F(KitToolTest, PackRefusesAPictureWithMoreColoursThanThePalette) {
  // Just the first four colours of the palette are kept, so that a picture of five is enough to go
  // over the limit.
  TDib8 small = Picture(1, 1, 1);
  small.colors.resize(4);
  ASSERT_TRUE(WriteFileAtomically(Path("four.bmp"), EncodeBmpFile([&] {
                                    TDibBlock block = BlockFromDib8(small);
                                    block.colors.resize(4);
                                    block.header.biClrUsed = 4;
                                    return block;
                                  }())));
  QImage five(5, 1, QImage::Format_RGB32);
  // Five reds from 0 to 200, all different: one colour more than the palette has entries.
  for (int x = 0; x < 5; ++x)
    five.setPixel(x, 0, qRgb(x * 50, 0, 0));
  ASSERT_TRUE(five.save(Q("v03001.png"), "PNG"));
  const TProcessRun run = Kit({"archive", "pack", "-o", Q("five.img"), "--palette", Q("four.bmp"), Q("v03001.png")});
  EXPECT_NE(run.exitCode, 0);
  EXPECT_NE(run.err.find("more colours than the 4 of the palette"), std::string::npos) << run.err;
  EXPECT_FALSE(Exists("five.img"));
}

// Every input of every command refuses a FIFO at once (an ordinary open would wait for a writer for ever)
// and says why.
TEST_F(KitToolTest, SpecialFilesAsInputsAreRefusedAtOnce) {
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  // For the commands that read a kit and not a single file: its picture archive and one of its
  // fonts are FIFOs, so the refusal has to hold for files found inside a directory too.
  ASSERT_TRUE(std::filesystem::create_directory(Path("fifokit")));
  ASSERT_EQ(::mkfifo(Path("fifokit/lkt.img").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(Path("fifokit/baltica.TTF").c_str(), 0600), 0);
  // A source that can be read, so that the help compiler gets past it to the font in the kit.
  ASSERT_TRUE(
      WriteFileAtomically(Path("help.txt"), std::vector<std::uint8_t>{'@', 'p', 'a', 'g', 'e', ' ', '1', '\n'}));
  const QString fifo = Q("fifo");
  const std::vector<QStringList> runs = {
      {"archive", "list", fifo},
      {"archive", "extract", fifo, "-o", Q("out")},
      {"archive", "pack", "-o", Q("a.img"), "--palette", fifo, Q("v01001.bmp")},
      {"archive", "pack", "-o", Q("a.img"), "--palette", Q("palette.bmp"), fifo},
      {"bmp", "info", fifo},
      {"bmp", "convert", fifo, "-o", Q("out.png")},
      {"help", "compile", fifo, "-o", Q("out.hlp")},
      {"help", "compile", Q("help.txt"), "--kit", Q("fifokit"), "-o", Q("out.hlp")},
      {"help", "dump", fifo},
      {"render", fifo, "--kit", Q(""), "-o", Q("out.png")},
      {"sheet", "--kit", Q("fifokit"), "-o", Q("out")},
  };
  for (const QStringList& args : runs) {
    SCOPED_TRACE(args.join(' ').toStdString());
    // A command that opened the FIFO the ordinary way would hang until the wait of 60 seconds ran
    // out, as nothing here ever writes to it.
    const TProcessRun run = Kit(args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("not a regular file"), std::string::npos) << run.err;
  }
  EXPECT_FALSE(Exists("out"));
  EXPECT_FALSE(Exists("a.img"));
  EXPECT_FALSE(Exists("out.hlp"));
}

// Offsets in an archive of BuildImageArchive: the index after the 16-byte header and 256 colours, each
// member's information header 14 bytes into it, the name table at the offset in the last 4 bytes.
std::size_t MemberOffset(const std::vector<BYTE>& archive, int member) {
  // An index entry has 8 bytes and begins with the member's offset. The index starts at 16 + 1024
  // = 1040, so the entry of member 2 is at 1056.
  return GetU32(archive, 16 + 4 * 256 + 8 * std::size_t(member));
}
// The names are rows of 13 bytes, so the name of member 5 starts 65 bytes into the table.
std::size_t NameOffset(const std::vector<BYTE>& archive, int member) {
  return GetU32(archive, archive.size() - 4) + 13 * std::size_t(member);
}

// Hostile archives: each is refused with a clear message, before anything is written.
TEST_F(KitToolTest, ExtractRefusesHostileArchivesWithoutWriting) {
  // Extracted, each member is a file of 1078 + 32 = 1110 bytes. Twenty of them make 22200, just
  // above the limit of 20000 that one case below sets on this undamaged archive.
  std::vector<TArchiveMember> members;
  for (int i = 0; i < 20; ++i)
    members.push_back({"V010" + std::to_string(10 + i) + ".BMP", Picture(6, 4, 3)});
  const auto good = BuildImageArchive(Palette(), members, true, ImplodeLiterals::Binary, 4096);
  ASSERT_FALSE(good.empty());
  // `damage` edits a copy of the good archive in place, `options` are added to the extract
  // command, and `message` must be part of what it prints.
  struct Case {
    const char* what;
    std::function<void(std::vector<BYTE>&)> damage;
    QStringList options;
    const char* message;
  };
  const Case cases[] = {
      {"every index entry at one member that claims 8192 x 8192",
       [](std::vector<BYTE>& a) {
         // Width, height and image size are raised together so that the header agrees with itself.
         // Each of the 20 members then promises 64 MiB, 1.25 GiB in all, out of a file of a few
         // kilobytes.
         const std::size_t first = MemberOffset(a, 0);
         SetU32(a, first + 14 + 4, 8192);
         SetU32(a, first + 14 + 8, 8192);
         SetU32(a, first + 14 + 20, 8192 * 8192);
         for (int i = 1; i < 20; ++i) {
           // Both halves of the first index entry are copied, the offset and the 4 bytes after it,
           // so the entries are alike in full.
           SetU32(a, 16 + 4 * 256 + 8 * std::size_t(i), std::uint32_t(first));
           SetU32(a, 16 + 4 * 256 + 8 * std::size_t(i) + 4, GetU32(a, 16 + 4 * 256 + 4));
         }
       },
       {},
       "--max-output"},
      {"more than a lower limit", [](std::vector<BYTE>&) {}, {"--max-output", "20000"}, "more than 20000 bytes"},
      {"a stream that ends long before its picture is full",
       [](std::vector<BYTE>& a) {
         // The height goes from 4 rows to 400, and at 8 bytes a row the image size becomes 3200.
         // The stream is left as it was and still gives 4 * 8 = 32 bytes, the two numbers in the
         // message.
         const std::size_t first = MemberOffset(a, 0);
         SetU32(a, first + 14 + 8, 400);
         SetU32(a, first + 14 + 20, 8 * 400);
       },
       {},
       "ends after 32 of its 3200 pixel bytes"},
      {"a control character in a name",
       [](std::vector<BYTE>& a) { a[NameOffset(a, 3) + 2] = 0x1B; },
       {},
       "(V0\\x1B013.BMP) has a name that is not a file name"},
      {"a parent directory as a name",
       [](std::vector<BYTE>& a) { std::copy_n("..", 3, a.begin() + std::ptrdiff_t(NameOffset(a, 5))); },
       {},
       "has a name that is not a file name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from the good archive again, so the damage does not add up from one case
    // to the next.
    auto bytes = good;
    c.damage(bytes);
    ASSERT_TRUE(WriteFileAtomically(Path("hostile.img"), bytes));
    const TProcessRun run = Kit(QStringList{"archive", "extract", Q("hostile.img"), "-o", Q("made/out")} + c.options);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // The output directory is two levels deep. Looking for the upper one shows that neither was
    // made.
    EXPECT_FALSE(Exists("made"));
  }
}

TEST_F(KitToolTest, ListShowsControlCharactersInNamesEscaped) {
  auto bytes = BuildImageArchive(Palette(), {{"V01001.BMP", Picture(6, 4, 3)}}, true, ImplodeLiterals::Binary, 4096);
  // The second and third characters of the name are replaced, the 0 and the 1 after the V, and the
  // rest stays 001.BMP.
  bytes[NameOffset(bytes, 0) + 1] = '\n';
  bytes[NameOffset(bytes, 0) + 2] = 0x7F;
  ASSERT_TRUE(WriteFileAtomically(Path("names.img"), bytes));
  const TProcessRun run = Kit({"archive", "list", Q("names.img")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("V\\x0A\\x7F001.BMP"), std::string::npos) << run.out;
  // The list of a single member has two line ends. A newline printed as it stands in the name
  // would make a third and could pass for another member's row.
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2);
}

// A write that fails half-way (a small file system, as root) takes away the directory that extract made.
TEST_F(KitToolTest, AFailedExtractLeavesNoDirectoryItMade) {
  const std::string disk = Path("disk");
  ASSERT_TRUE(std::filesystem::create_directory(disk));
  // Mounting needs root, and even root may be refused it, for example in a container; in both
  // cases the test is skipped and does not fail.
  if (::geteuid() != 0 || ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "needs root to mount a small tmpfs";
  // A file that was there before the run, to show that clearing up after the failure takes away
  // only what extract made.
  ASSERT_TRUE(WriteFileAtomically(disk + "/kept.bmp", std::vector<BYTE>(100, 1)));
  std::vector<TArchiveMember> members;
  // Six files of 1078 + 10000 = 11078 bytes come to 66468, more than the 65536 bytes of the disk,
  // though the first ones fit. The run therefore fails after it has begun to write.
  for (int i = 0; i < 6; ++i)
    members.push_back({"V0100" + std::to_string(i) + ".BMP", Picture(100, 100, i + 2)});
  ASSERT_TRUE(
      WriteFileAtomically(Path("big.img"), BuildImageArchive(Palette(), members, true, ImplodeLiterals::Binary, 4096)));
  const TProcessRun run = Kit({"archive", "extract", Q("big.img"), "-o", Q("disk/new/out")});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
  // Both levels of new/out were made by the run, so both have to go and not just the inner one.
  EXPECT_FALSE(Exists("disk/new"));
  EXPECT_TRUE(Exists("disk/kept.bmp"));
  ::umount(disk.c_str());
}

// The entries of a directory whose names start with ".lk": the tool's temporary files and directories.
int TemporaryEntries(const std::string& directory) {
  // Looks at one level only and does not go into subdirectories, so a caller passes the directory
  // in which the temporary entry itself would stand.
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    count += entry.path().filename().string().starts_with(".lk") ? 1 : 0;
  return count;
}

// The kit is built beside the target and renamed over it when complete: an old kit is replaced whole, a
// directory that holds no kit is never replaced, and a run that cannot finish leaves nothing that looks
// like a kit.
TEST_F(KitToolTest, GenerateReplacesTheKitOnlyWhenComplete) {
  // A directory with a user's files and no lkt.img: it must be refused, and its file and its
  // subdirectory must both still be there.
  ASSERT_TRUE(std::filesystem::create_directories(Path("data/old")));
  ASSERT_TRUE(WriteFileAtomically(Path("data/keep.txt"), std::vector<BYTE>{'x'}));
  const TProcessRun refused = Kit({"generate", "--out", Q("data")});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find("not a kit"), std::string::npos) << refused.err;
  EXPECT_TRUE(Exists("data/keep.txt"));
  EXPECT_TRUE(Exists("data/old"));

  ASSERT_TRUE(std::filesystem::create_directories(Path("kit/old")));
  // An lkt.img of a single byte is enough for the directory to count as an old kit; its contents
  // are not looked at for that.
  ASSERT_TRUE(WriteFileAtomically(Path("kit/lkt.img"), std::vector<BYTE>{'x'}));
  ASSERT_TRUE(WriteFileAtomically(Path("kit/stray.txt"), std::vector<BYTE>{'x'}));
  // The stray file would stop the run without --force. The ten minutes are for making a whole kit.
  const TProcessRun run = Kit({"generate", "--out", Q("kit"), "--threads", "2", "--force"}, 600000);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Exists("kit/lkt.img"));
  // The new directory takes the place of the old one instead of being written into it, so nothing
  // of the old one is left over.
  EXPECT_FALSE(Exists("kit/stray.txt"));
  EXPECT_EQ(TemporaryEntries(Path("")), 0);

  // A regular file where a directory is needed: the place for the new kit cannot be made, whatever
  // the rights of the user. The file must come out of it unchanged.
  ASSERT_TRUE(WriteFileAtomically(Path("plain"), std::vector<BYTE>{'x'}));
  const TProcessRun blocked = Kit({"generate", "--out", Q("plain/kit")});
  EXPECT_EQ(blocked.exitCode, 2);
  EXPECT_FALSE(blocked.err.empty());
  EXPECT_EQ(*ReadWholeFile(Path("plain"), 10), std::vector<BYTE>{'x'});
  EXPECT_EQ(TemporaryEntries(Path("")), 0);
}

// An old kit that holds files the new one does not make (a user's own) is not replaced without --force;
// the run names them and leaves the kit as it was.
TEST_F(KitToolTest, GenerateOverAKitWithFilesItDoesNotMakeNamesThemAndKeepsThem) {
  // Two kinds of foreign file are laid out. Those under mine/ are in a directory that a kit does
  // not have, and face.bmp stands in collag/ beside titul.scr, which a kit does have.
  ASSERT_TRUE(std::filesystem::create_directories(Path("kit/mine/deeper")));
  ASSERT_TRUE(std::filesystem::create_directories(Path("kit/collag")));
  const std::vector<BYTE> old = {'o', 'l', 'd'};
  ASSERT_TRUE(WriteFileAtomically(Path("kit/lkt.img"), old));
  ASSERT_TRUE(WriteFileAtomically(Path("kit/collag/titul.scr"), old));
  ASSERT_TRUE(WriteFileAtomically(Path("kit/collag/face.bmp"), old));
  ASSERT_TRUE(WriteFileAtomically(Path("kit/mine/deeper/a.txt"), old));
  const TProcessRun run = Kit({"generate", "--out", Q("kit"), "--threads", "2"}, 600000);
  EXPECT_EQ(run.exitCode, 2);
  // A directory that is foreign as a whole is named once, as mine/, and not by the files deep
  // inside it. In collag/ only the foreign file is named; lkt.img and titul.scr are missing from
  // the message because the new kit makes them too.
  EXPECT_NE(run.err.find("holds files that the kit does not make, which replacing it would remove: collag/face.bmp, "
                         "mine/; nothing was changed (--force"),
            std::string::npos)
      << run.err;
  // The old contents are compared and not just the names, since a new lkt.img would be there under
  // the same name.
  EXPECT_EQ(ReadWholeFile(Path("kit/lkt.img"), 10), old);
  EXPECT_EQ(ReadWholeFile(Path("kit/collag/face.bmp"), 10), old);
  EXPECT_TRUE(Exists("kit/mine/deeper/a.txt"));
  EXPECT_EQ(TemporaryEntries(Path("")), 0);
}

// Sheets are written through temporary files: on a full disk (a small tmpfs, as root) an older sheet stays
// whole, the run fails, and no temporary file is left.
TEST_F(KitToolTest, SheetOnAFullDiskKeepsTheOldSheets) {
  const std::string disk = Path("disk");
  ASSERT_TRUE(std::filesystem::create_directory(disk));
  if (::geteuid() != 0 || ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=32k") != 0)
    GTEST_SKIP() << "needs root to mount a small tmpfs";
  const std::vector<BYTE> good = {'g', 'o', 'o', 'd'};
  // The old sheet is four bytes long, so it cannot be taken for a new one in the check on the size
  // below.
  ASSERT_TRUE(WriteFileAtomically(disk + "/PART01.png", good));
  const TProcessRun run = Kit({"sheet", "--kit", LIKOTON_KIT_DIR, "-o", Q("disk")});
  // A sheet that cannot be written ends with exit 1, where a failed extract or generate in the
  // tests above ends with 2.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
  const auto kept = ReadWholeFile(disk + "/PART01.png", 1 << 20);
  EXPECT_TRUE(kept == good || (kept && kept->size() > 1000)) << "a sheet is either the old one or a whole new one";
  EXPECT_EQ(TemporaryEntries(disk), 0);
  ::umount(disk.c_str());
}

// A copy of the built kit with a hostile drawings archive and reference hot spots: every drawing's index
// entry points at one member that claims 2048 x 2048 pixels (its stream ends at once; it is refused as
// larger than its category's size), and the first
// reference face has an outline of 2000 vertices crossing itself far outside the picture. The sheet is
// made in seconds and its memory stays bounded (an old sheet kept every decoded drawing and a copy).
TEST_F(KitToolTest, SheetOfAHostileKitIsBoundedInTimeAndMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "decoding hundreds of 4-megapixel members takes minutes under AddressSanitizer";
#endif
  const std::string kit = Path("kit");
  // The damage is done to a copy, as the other tests read the built kit itself.
  std::filesystem::copy(LIKOTON_KIT_DIR, kit, std::filesystem::copy_options::recursive);
  const ImgArc real(kit + "/lkt.img");
  ASSERT_GT(real.MemberCount(), 100);
  std::vector<TArchiveMember> members;
  // The real names are kept, so that the sheet finds a member for every drawing it looks up; the
  // pictures are single pixels, which keeps the archive small.
  for (int i = 0; i < real.MemberCount(); ++i)
    members.push_back({real.Name(i), Picture(1, 1, 1)});
  auto archive = BuildImageArchive(Palette(), members, true, ImplodeLiterals::Binary, 4096);
  ASSERT_FALSE(archive.empty());
  const std::size_t first = MemberOffset(archive, 0);
  // The claim is 2048 * 2048 = 4194304 bytes for one drawing. With more than a hundred names
  // leading to it, decoding them all and keeping the results would take several hundred megabytes.
  SetU32(archive, first + 14 + 4, 2048);
  SetU32(archive, first + 14 + 8, 2048);
  SetU32(archive, first + 14 + 20, 2048 * 2048);
  for (int i = 1; i < real.MemberCount(); ++i) {
    if (real.Name(i).starts_with("V000")) continue; // the reference pictures stay, to carry the hot spots
    SetU32(archive, 16 + 4 * 256 + 8 * std::size_t(i), std::uint32_t(first));
    SetU32(archive, 16 + 4 * 256 + 8 * std::size_t(i) + 4, GetU32(archive, 16 + 4 * 256 + 4));
  }
  ASSERT_TRUE(WriteFileAtomically(kit + "/lkt.img", archive));

  std::vector<BYTE> spots = {1, 0};
  const int vertices = 2000;
  // Each vertex takes 4 bytes, and the 3 more are those added after the loop. For 2000 vertices
  // that is 8003, stored low byte first as 43 1F in hexadecimal.
  const std::size_t block = 4 * vertices + 3;
  spots.push_back(BYTE(block & 0xFF));
  spots.push_back(BYTE(block >> 8));
  spots.push_back(BYTE(vertices & 0xFF));
  spots.push_back(BYTE(vertices >> 8));
  for (int k = 0; k < vertices; ++k) {
    // Even vertices lie far to the left and odd ones far to the right: x goes -30000, 29999,
    // -29998 and so on, while every third y is 29000 and the others -29000. Each edge thus crosses
    // the whole width and many of the others, and all values stay within 16 bits.
    const std::int16_t x = std::int16_t(k % 2 ? 30000 - k : -30000 + k), y = std::int16_t(k % 3 ? -29000 : 29000);
    for (const std::int16_t v : {x, y}) {
      // The value is made unsigned before it is split, so a negative one gives its two's
      // complement bytes: -30000 is 8AD0 in hexadecimal and is stored as D0 8A.
      spots.push_back(BYTE(std::uint16_t(v) & 0xFF));
      spots.push_back(BYTE(std::uint16_t(v) >> 8));
    }
  }
  spots.insert(spots.end(), {'a', 0, 0});
  ASSERT_TRUE(WriteFileAtomically(kit + "/collag/v00001.hsp", spots));

  // Every sound, the looping music included, one frame long: a play that ends as it starts.
  std::vector<std::uint8_t> oneFrame = {
      'R', 'I',  'F',  'F', 38, 0,    0,    0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16,  0, 0, 0, 1, 0,   2,
      0,   0x22, 0x56, 0,   0,  0x44, 0xAC, 0, 0,   2,   0,   8,   0,   'd', 'a', 't', 'a', 2, 0, 0, 0, 128, 128};
  for (const auto& entry : std::filesystem::directory_iterator(kit + "/sound")) {
    if (entry.path().extension() != ".wav") continue;
    ASSERT_TRUE(WriteFileAtomically(entry.path().string(), oneFrame));
  }

  const TProcessRun run = Kit({"sheet", "--kit", Q("kit"), "-o", Q("sheets")}, 600000);
  // Both codes are accepted, because drawings that are refused may count as a failure of the run
  // while the sheets are still made; a crash or a run stopped by the wait would not pass.
  EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.exitCode << run.err;
  EXPECT_TRUE(Exists("sheets/PART01.png"));
  EXPECT_TRUE(Exists("sheets/reference01.png"));
  // The first cell (at 8, 24, twice the size) shows no part of the member that claims 2048 x 2048 pixels:
  // its pixels would be index 0 of the archive's colours, green.
  const QImage sheet(Q("sheets/PART01.png"));
  ASSERT_FALSE(sheet.isNull());
  // With the cell at (8, 24) and two sheet pixels to each picture pixel, (18, 34) is picture pixel
  // (5, 5), well inside the claimed size and outside the single pixel that the member really has.
  EXPECT_NE(sheet.pixel(18, 34), qRgb(0, 255, 0));
  // For children the system gives the peak of the largest one that has been waited for, not a sum.
  // Linux counts in kilobytes, so the limit is 1.5 GiB, and it takes in the children of earlier
  // tests in the same process.
  rusage usage{};
  ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &usage), 0);
  EXPECT_LT(usage.ru_maxrss, 1536 * 1024) << "kilobytes at the peak of the largest run";
}

namespace {

// A palette of four greys, and a picture of more colours than that: a flat grey between two entries
// beside pure white, and a ramp below them.
class DitherTest : public KitToolTest {
protected:
  void SetUp() override {
    // The base makes the directory and its files, so it has to run before anything is written
    // here.
    KitToolTest::SetUp();
    TDib8 four = Picture(1, 1, 1);
    four.colors = {{0, 0, 0, 0}, {85, 85, 85, 0}, {170, 170, 170, 0}, {255, 255, 255, 0}};
    four.pixels = {0};
    TDibBlock block = BlockFromDib8(four);
    block.colors.resize(4);
    block.header.biClrUsed = 4;
    ASSERT_TRUE(WriteFileAtomically(Path("four.bmp"), EncodeBmpFile(block)));
    QImage picture(40, 20, QImage::Format_RGB32);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x) {
        // The upper ten rows are 128 on the left half and 255 on the right. The lower ten rise by
        // 6 a column from 0 to 234, which alone gives 40 greys for a palette of 4.
        const int grey = y >= 10 ? x * 6 : x < 20 ? 128 : 255;
        picture.setPixel(x, y, qRgb(grey, grey, grey));
      }
    ASSERT_TRUE(picture.save(Q("v02001.png"), "PNG"));
  }
  // The grey of each pixel of the packed member.
  std::vector<int> Packed(const QStringList& options) {
    const TProcessRun run = Kit(QStringList{"archive", "pack", "-o", Q("g.img"), "--palette", Q("four.bmp")} + options +
                                QStringList{Q("v02001.png")});
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value. When the
    // archive has no readable member the result is empty, and the callers notice by its size.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ImgArc archive(Path("g.img"));
    const auto block = archive.LoadMemberBlock(0);
    const auto picture = block ? Dib8FromBlock(*block) : std::nullopt;
    if (!picture) return {};
    // The three channels of every palette entry are equal, so red alone gives the grey.
    std::vector<int> greys;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x)
        greys.push_back(picture->colors[picture->pixels[std::size_t(y * 40 + x)]].rgbRed);
    return greys;
  }
};

TEST_F(DitherTest, DitherMapsAPictureOfMoreColoursThanThePalette) {
  // Without the option the loss of colours is not accepted silently: the run stops and its message
  // names the option that allows it.
  const TProcessRun refused = Kit({"archive", "pack", "-o", Q("g.img"), "--palette", Q("four.bmp"), Q("v02001.png")});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find("--dither none|diffuse"), std::string::npos) << refused.err;
  EXPECT_EQ(Kit({"archive", "pack", "-o", Q("g.img"), "--palette", Q("four.bmp"), "--dither", "some", Q("v02001.png")})
                .exitCode,
            2);
  EXPECT_FALSE(Exists("g.img"));

  // Without diffusion every pixel takes the nearest grey: the flat 128 becomes 170 throughout.
  const std::vector<int> nearest = Packed({"--dither", "none"});
  ASSERT_EQ(nearest.size(), 800u);
  for (int x = 0; x < 40; ++x) {
    // 128 is 42 away from 170 and 43 from 85, so the choice is close but never a tie.
    EXPECT_EQ(nearest[std::size_t(x)], x < 20 ? 170 : 255) << x;
    // Row 10 is the first row of the ramp. At x 8 the ramp is 48, which is 37 from 85 and 48 from
    // 0, so 85 is expected there; the loop checks that no other entry would have been nearer.
    const int ramp = x * 6, got = nearest[std::size_t(10 * 40 + x)];
    for (const int entry : {0, 85, 170, 255})
      EXPECT_LE(std::abs(got - ramp), std::abs(entry - ramp)) << x;
  }
  // With diffusion the flat grey is a mix of 85 and 170 that averages to it, and white stays white.
  const std::vector<int> diffused = Packed({"--dither", "diffuse"});
  ASSERT_EQ(diffused.size(), 800u);
  int sum = 0;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 40; ++x) {
      const int grey = diffused[std::size_t(y * 40 + x)];
      if (x < 20) {
        EXPECT_TRUE(grey == 85 || grey == 170) << x << "," << y;
        // Only the 200 pixels of the flat grey are summed, 20 columns in 10 rows.
        sum += grey;
      } else {
        EXPECT_EQ(grey, 255) << x << "," << y;
      }
    }
  // About half of the pixels must be 170 to average 128. Taking the nearest entry everywhere would
  // give 170 and fail by far; the 4 allow for error carried over the edges of the area.
  EXPECT_NEAR(sum / 200.0, 128.0, 4.0);
}

// An archive of a drawing of two categories, a reference picture and a member of another name.
class ReplaceTest : public KitToolTest {
protected:
  // The file names are those the members will have, and the four sizes all differ, so a picture
  // put in the wrong place is noticed. The archive is packed with --ascii and --dict 1024, neither
  // of which is given to replace, so the command has to learn both from the archive.
  void SetUp() override {
    KitToolTest::SetUp();
    ASSERT_TRUE(std::filesystem::create_directories(Path("new")));
    ASSERT_TRUE(WriteBmpFile(Path("V01001.bmp"), Picture(148, 60, 3)));
    ASSERT_TRUE(WriteBmpFile(Path("V02001.bmp"), Picture(60, 80, 5)));
    ASSERT_TRUE(WriteBmpFile(Path("V00001.bmp"), Picture(297, 250, 7)));
    ASSERT_TRUE(WriteBmpFile(Path("OTHER.bmp"), Picture(5, 3, 9)));
    const TProcessRun pack = Kit({"archive", "pack", "-o", Q("lkt.img"), "--palette", Q("palette.bmp"), "--ascii",
                                  "--dict", "1024", Q("V01001.bmp"), Q("V02001.bmp"), Q("V00001.bmp"), Q("OTHER.bmp")});
    ASSERT_EQ(pack.exitCode, 0) << pack.err;
  }
  // The whole archive as bytes, for comparing before and after. A file that cannot be read gives
  // an empty vector, and 16 MiB is the most that is read.
  std::vector<BYTE> Archive() const { return ReadWholeFile(Path("lkt.img"), 1 << 24).value_or(std::vector<BYTE>{}); }
};

TEST_F(ReplaceTest, AMemberIsReplacedInPlaceAndTheRestKept) {
  // Of the same size as the old picture but with another seed, and named in small letters to show
  // that the case of the file name does not matter.
  ASSERT_TRUE(WriteBmpFile(Path("new/v02001.bmp"), Picture(60, 80, 11)));
  QImage other(5, 3, QImage::Format_RGB32);
  // Entry 42 is the only one of this colour, so the packed member must hold 42 in each of its 5 *
  // 3 = 15 pixels.
  other.fill(PaletteColor(42));
  ASSERT_TRUE(other.save(Q("new/other.png"), "PNG"));
  const TProcessRun run = Kit({"archive", "replace", Q("lkt.img"), Q("new/v02001.bmp"), Q("new/other.png")});
  ASSERT_EQ(run.exitCode, 0) << run.err;

  ImgArc archive(Path("lkt.img"));
  ASSERT_EQ(archive.MemberCount(), 4);
  // What the members should be, in the order they were packed, as replacing must not move them.
  // Only the name of the last row is used; its pixels are checked against the filled picture.
  const std::vector<std::pair<std::string, TDib8>> expected = {{"V01001.BMP", Picture(148, 60, 3)},
                                                               {"V02001.BMP", Picture(60, 80, 11)},
                                                               {"V00001.BMP", Picture(297, 250, 7)},
                                                               {"OTHER.BMP", Picture(5, 3, 9)}};
  for (int m = 0; m < 4; ++m) {
    EXPECT_EQ(archive.Name(m), expected[std::size_t(m)].first);
    const auto block = archive.LoadMemberBlock(m);
    const auto picture = block ? Dib8FromBlock(*block) : std::nullopt;
    ASSERT_TRUE(picture) << m;
    if (m == 3)
      EXPECT_EQ(picture->pixels, std::vector<BYTE>(15, 42));
    else
      EXPECT_EQ(picture->pixels, expected[std::size_t(m)].second.pixels) << m;
  }
  EXPECT_EQ(archive.ColorTable(), Palette());
  // The members are compressed as before: ASCII literals, a 1024-byte dictionary.
  const std::vector<BYTE> bytes = Archive();
  for (int m = 0; m < 4; ++m) {
    // The stream follows 14 bytes of file header and 40 of information header. Its first byte
    // tells how literals are coded, 1 for ASCII, and its second the size of the dictionary, where
    // 4 stands for 1024, 5 for 2048 and 6 for 4096.
    EXPECT_EQ(bytes[MemberOffset(bytes, m) + 54], 1) << m;
    EXPECT_EQ(bytes[MemberOffset(bytes, m) + 55], 4) << m;
  }
  // Putting the old pictures back gives the archive that was packed.
  const std::vector<BYTE> replaced = Archive();
  ASSERT_TRUE(WriteBmpFile(Path("new/v02001.bmp"), Picture(60, 80, 5)));
  ASSERT_TRUE(WriteBmpFile(Path("new/other.bmp"), Picture(5, 3, 9)));
  ASSERT_EQ(Kit({"archive", "replace", Q("lkt.img"), Q("new/v02001.bmp"), Q("new/other.bmp")}).exitCode, 0);
  const TProcessRun again = Kit({"archive", "pack", "-o", Q("again.img"), "--palette", Q("palette.bmp"), "--ascii",
                                 "--dict", "1024", Q("V01001.bmp"), Q("V02001.bmp"), Q("V00001.bmp"), Q("OTHER.bmp")});
  ASSERT_EQ(again.exitCode, 0);
  // The comparison is byte for byte, so offsets, padding and names must be as a fresh pack makes
  // them and nothing of the replaced pictures may remain.
  EXPECT_EQ(Archive(), ReadWholeFile(Path("again.img"), 1 << 24));
  // Without this the comparison above would also pass if replace had never changed a byte.
  EXPECT_NE(Archive(), replaced);
}

TEST_F(ReplaceTest, ANameTheArchiveLacksOrAPictureOfTheWrongSizeChangesNothing) {
  // A second directory, so that two files can name the same member in one command.
  ASSERT_TRUE(std::filesystem::create_directories(Path("new/b")));
  ASSERT_TRUE(WriteBmpFile(Path("new/V02002.bmp"), Picture(60, 80, 5)));
  // One pixel too wide; the two pictures below are one row too short and one column too wide. The
  // exact size of the member is required, not just one that fits in it.
  ASSERT_TRUE(WriteBmpFile(Path("new/V02001.bmp"), Picture(61, 80, 5)));
  ASSERT_TRUE(WriteBmpFile(Path("new/V00001.bmp"), Picture(297, 249, 5)));
  ASSERT_TRUE(WriteBmpFile(Path("new/OTHER.bmp"), Picture(6, 3, 5)));
  ASSERT_TRUE(WriteBmpFile(Path("new/V01001.bmp"), Picture(148, 60, 5)));
  ASSERT_TRUE(WriteBmpFile(Path("new/b/v01001.bmp"), Picture(148, 60, 6)));
  // Red follows x and green is four times y, at most 236, so all 148 * 60 = 8880 pixels differ and
  // the palette of 256 cannot hold them. The size is right, which leaves the colours as the only
  // reason to refuse it.
  QImage photo(148, 60, QImage::Format_RGB32);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 148; ++x)
      photo.setPixel(x, y, qRgb(x, y * 4, 99));
  ASSERT_TRUE(photo.save(Q("new/b/V01001.png"), "PNG"));
  const struct {
    QStringList files;
    std::string message;
  } cases[] = {
      {{Q("new/V02002.bmp")}, "the archive has no member V02002.BMP to replace"},
      {{Q("new/V02001.bmp")}, "V02001.BMP must be 60 x 80 pixels, not 61 x 80"},
      {{Q("new/V00001.bmp")}, "V00001.BMP must be 297 x 250 pixels, not 297 x 249"},
      {{Q("new/OTHER.bmp")}, "OTHER.BMP must be 5 x 3 pixels, not 6 x 3"},
      {{Q("new/V01001.bmp"), Q("new/b/v01001.bmp")}, "V01001.BMP is named twice"},
      {{Q("new/V01001.bmp"), Q("new/b/V01001.png")}, "V01001.BMP is named twice"},
      {{Q("new/b/V01001.png")}, "more colours than the 256 of the palette"},
      {{"--dither", "all", Q("new/V01001.bmp")}, "--dither must be none or diffuse"},
      {{}, "\nUsage: likoton-kit archive replace"},
  };
  // Taken once before the loop: every case is compared with the same bytes, so a change made by
  // any of them is noticed.
  const std::vector<BYTE> before = Archive();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.files.join(' ').toStdString());
    const TProcessRun run = Kit(QStringList{"archive", "replace", Q("lkt.img")} + c.files);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(Archive(), before);
  }
  // The picture refused above goes through once diffusion is asked for, which shows that its
  // colours were the reason.
  EXPECT_EQ(Kit({"archive", "replace", Q("lkt.img"), "--dither", "diffuse", Q("new/b/V01001.png")}).exitCode, 0);
  EXPECT_NE(Archive(), before);
  EXPECT_EQ(TemporaryEntries(Path("")), 0);
}

// The worked example of the README's "Making a kit", run as written: its commands in a copy of the kit,
// with a drawing in many colours made where it says to draw. The new nose shows in the rendered
// reference face, and nothing else changes.
TEST_F(KitToolTest, TheReadmesWorkedExampleRedrawsANoseOfTheKit) {
  const auto readme = ReadWholeFile(LIKOTON_README, 1 << 20);
  ASSERT_TRUE(readme);
  const std::string text(readme->begin(), readme->end());
  const std::size_t start = text.find("A worked example:");
  ASSERT_NE(start, std::string::npos);
  std::vector<std::string> commands;
  // The commands are the first run of lines indented by four spaces after the heading. The 2 steps
  // over the line ends before it, each round takes one line without its indent, and the first line
  // not indented, such as a blank one, ends the loop.
  for (std::size_t at = text.find("\n\n    ", start) + 2; at < text.size() && text.compare(at, 4, "    ") == 0;) {
    const std::size_t end = text.find('\n', at);
    commands.push_back(text.substr(at + 4, end - at - 4));
    at = end + 1;
  }
  // A command added to or taken from the example has to be counted here as well.
  ASSERT_EQ(commands.size(), 6u);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("LIKOTON_KIT", LIKOTON_KIT_DIR);
  // The directory of the built tool is put first, so that the plain command name in the example
  // runs this build and not one installed on the system.
  environment.insert("PATH", QFileInfo(LIKOTON_KIT_TOOL).absolutePath() + ":" + environment.value("PATH"));
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    // To a shell this line is only a comment. It marks the moment when a reader would draw, so the
    // test paints on the file that the earlier commands have left there.
    if (command.starts_with("# draw")) {
      QImage nose(Q("work/V02003.png"));
      ASSERT_EQ(nose.size(), QSize(60, 80));
      // QPainter cannot paint on an image with a colour table, which the file may have. The smooth
      // edges drawn below also need colours that are not in the palette.
      nose = nose.convertToFormat(QImage::Format_ARGB32);
      QPainter painter(&nose);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(QPen(QColor(120, 60, 40), 3));
      painter.setBrush(QColor(230, 180, 160));
      painter.drawEllipse(QRectF(12, 40, 36, 30));
      // Painting has to be finished before the image is saved.
      painter.end();
      ASSERT_TRUE(nose.save(Q("work/V02003.png"), "PNG"));
      continue;
    }
    // Each command has a shell of its own in the temporary directory, so a variable or a change of
    // directory in one does not reach the next.
    QProcess shell;
    shell.setProcessEnvironment(environment);
    shell.setWorkingDirectory(dir_.path());
    shell.start("bash", {"-c", QString::fromStdString(command)});
    ASSERT_TRUE(shell.waitForFinished(60000));
    ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
  }
  // The same reference face from the untouched kit, to compare with the face.png that the
  // example's own commands made from the changed one.
  const TProcessRun before =
      Kit({"render", QString(LIKOTON_KIT_DIR) + "/collag/v00001.por", "--kit", LIKOTON_KIT_DIR, "-o", Q("before.png")});
  ASSERT_EQ(before.exitCode, 0) << before.err;
  const QImage old(Q("before.png")), now(Q("face.png"));
  ASSERT_EQ(old.size(), now.size());
  int changed = 0;
  for (int y = 0; y < old.height(); ++y)
    for (int x = 0; x < old.width(); ++x)
      if (old.pixel(x, y) != now.pixel(x, y)) {
        ++changed;
        // Nose 3 lies at its category's place, 60 x 80 pixels from (114, 138).
        EXPECT_TRUE(x >= 114 && x < 174 && y >= 138 && y < 218) << x << "," << y;
      }
  // Guards against a new nose that never reached the picture, which the check on the place alone
  // would let through. The ellipse of 36 x 30 covers about 850 pixels, so 300 leaves room for
  // those that happen to keep their colour.
  EXPECT_GT(changed, 300);
}

} // namespace
