// @file Text: two-valued glyphs in the DC's colours, background modes, extents, fonts, code page 1251.
#include "gdi_test_support.h"

#include "platform/gdi/cp1251.h"

#include <QFile>
#include <QTemporaryDir>
#include <limits>
#include <set>
#include <sys/stat.h>

namespace {

LOGFONT Face(const char* face, int height, int weight = FW_NORMAL) {
  LOGFONT lf;
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfFaceName = face;
  return lf;
}

std::set<BYTE> ValuesIn(const TBitmap& b, const TRect& r) {
  std::set<BYTE> values;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      values.insert(b.Pixel(x, y));
  return values;
}

TEST_F(GdiTest, OpaqueTextIsTwoValuedInTextAndBackgroundColours) {
  TCanvas c(120, 40);
  c.Fill(7);
  c.dc.SelectObject(TFont(Face("Times New Roman", -18)));
  c.dc.SetTextColor(PALETTEINDEX(3));
  c.dc.SetBkColor(PALETTEINDEX(9));
  const TSize extent = c.dc.GetTextExtent("Hello");
  ASSERT_GT(extent.cx, 20);
  ASSERT_GE(extent.cy, 18);
  EXPECT_TRUE(c.dc.TextOut(10, 5, "Hello"));
  const TRect cell{10, 5, 10 + extent.cx, 5 + extent.cy};
  EXPECT_EQ(ValuesIn(c.bitmap, cell), (std::set<BYTE>{3, 9}));
  EXPECT_EQ(ValuesIn(c.bitmap, {0, 0, 120, 5}), std::set<BYTE>{7});
  EXPECT_EQ(ValuesIn(c.bitmap, {0, 0, 10, 40}), std::set<BYTE>{7});
  EXPECT_EQ(ValuesIn(c.bitmap, {0, cell.bottom, 120, 40}), std::set<BYTE>{7});
}

TEST_F(GdiTest, TransparentTextLeavesTheBackground) {
  TCanvas opaque(100, 30), transparent(100, 30);
  for (TCanvas* c : {&opaque, &transparent}) {
    c->Fill(7);
    c->dc.SelectObject(TFont(Face("Arial", 16, FW_BOLD)));
    c->dc.SetTextColor(RGB(255, 0, 0));
    c->dc.SetBkColor(RGB(0, 0, 255));
  }
  transparent.dc.SetBkMode(TRANSPARENT);
  opaque.dc.TextOut(2, 2, "Ab");
  transparent.dc.TextOut(2, 2, "Ab");
  EXPECT_EQ(ValuesIn(transparent.bitmap, {0, 0, 100, 30}), (std::set<BYTE>{7, 249}));
  // The same glyph pixels either way.
  for (int i = 0; i < 100 * 30; ++i)
    EXPECT_EQ(opaque.bitmap.Pixels()[i] == 249, transparent.bitmap.Pixels()[i] == 249) << "pixel " << i;
}

TEST_F(GdiTest, TextOnMonochromeIsZeroAndOne) {
  TCanvas mask(60, 24, 1);
  mask.dc.SelectObject(TFont(Face("Times New Roman", 16)));
  mask.dc.SetTextColor(RGB(255, 255, 255));
  mask.dc.SetBkColor(RGB(0, 0, 0));
  mask.dc.TextOut(0, 0, "Wx");
  EXPECT_EQ(ValuesIn(mask.bitmap, {0, 0, 60, 24}), (std::set<BYTE>{0, 1}));
}

TEST_F(GdiTest, HeightsNameTheCharacterOrTheCell) {
  TMemoryDC dc;
  dc.SelectObject(TFont(Face("Times New Roman", 18)));
  const TSize cell = dc.GetTextExtent("M");
  EXPECT_LE(cell.cy, 18) << "a positive height is the whole cell";
  EXPECT_GE(cell.cy, 16);
  dc.SelectObject(TFont(Face("Times New Roman", -18)));
  const TSize character = dc.GetTextExtent("M");
  EXPECT_GT(character.cy, 18) << "a negative height leaves room for leading and descent";
  EXPECT_EQ(dc.GetTextExtent("").cx, 0);
  EXPECT_LT(dc.GetTextExtent("M").cx, dc.GetTextExtent("MM").cx);
  dc.SelectObject(TFont());
  EXPECT_EQ(dc.GetTextExtent("M").cy, 16) << "the system font";
}

// Heights from a damaged file: far beyond the screen, where the font system's metrics overflow, or at
// the ends of the range. Each is held to a height the screen can show and its text is drawn.
TEST_F(GdiTest, AHeightFarBeyondTheScreenIsHeldToOneThatCanBeDrawn) {
  const int heights[] = {32512, 32767, 20000, -32768, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
  for (const char* face : {"Arial", "DFHSGothic-W5"})
    for (const int height : heights) {
      TCanvas c(64, 48);
      c.dc.SelectObject(TFont(Face(face, height)));
      c.dc.SetTextColor(PALETTEINDEX(3));
      const TSize extent = c.dc.GetTextExtent("M");
      EXPECT_GT(extent.cy, 2000) << face << " " << height;
      EXPECT_LT(extent.cy, 6000) << face << " " << height;
      // The canvas is on the letter's left stem.
      EXPECT_TRUE(c.dc.TextOut(-extent.cx / 6, -extent.cy / 2, "M"));
      EXPECT_EQ(ValuesIn(c.bitmap, {0, 0, 64, 48}).count(3), 1u) << face << " " << height;
    }
}

TEST_F(GdiTest, TextIsClippedAndReported) {
  TCanvas c(40, 20);
  c.dc.SelectObject(TFont(Face("Arial", 16)));
  c.dc.SelectClipRect({0, 0, 5, 20});
  TRect changed;
  c.dc.State().changed = [&](const TRect& r) { changed = changed.Union(r); };
  c.dc.TextOut(2, 2, "WWWW");
  EXPECT_EQ(ValuesIn(c.bitmap, {5, 0, 40, 20}), std::set<BYTE>{0});
  EXPECT_EQ(changed, (TRect{2, 2, 5, 2 + c.dc.GetTextExtent("W").cy}));
  EXPECT_TRUE(c.dc.TextOut(100, 100, "W")) << "outside: nothing to draw";
}

TEST_F(GdiTest, RegisteredFaceDrawsWithTheFontFile) {
  const std::string regular = "/usr/share/fonts/truetype/paratype/PTF55F.ttf";
  ASSERT_TRUE(AddFontResource(regular, "Baltica"));
  auto draw = [](const char* face) {
    auto c = std::make_unique<TCanvas>(160, 30);
    c->dc.SelectObject(TFont(Face(face, -20)));
    c->dc.SetTextColor(PALETTEINDEX(255));
    c->dc.TextOut(0, 0, "\xCF\xEE\xEC\xEE\xF9\xFC"); // "Помощь"
    return c->All();
  };
  const std::vector<BYTE> baltica = draw("Baltica"), ptSerif = draw("PT Serif"), liberation = draw("Liberation Sans");
  EXPECT_EQ(baltica, ptSerif);
  EXPECT_NE(baltica, liberation);
  EXPECT_TRUE(RemoveFontResource(regular));
  EXPECT_FALSE(RemoveFontResource(regular));
  EXPECT_FALSE(AddFontResource(LIKOTON_TEST_DATA "/no-such-font.ttf", "Baltica"));
  // A FIFO in the font's place is refused at once, not waited on for a writer.
  QTemporaryDir dir;
  const std::string fifo = dir.filePath(QStringLiteral("baltica.TTF")).toStdString();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(AddFontResource(fifo, "Baltica"));
  EXPECT_FALSE(AddFontResource(dir.path().toStdString(), "Baltica"));
  // A file that holds no font is refused when it is registered, though its faces would be loaded later.
  const std::string text = dir.filePath(QStringLiteral("baltica0.TTF")).toStdString();
  QFile notAFont(QString::fromStdString(text));
  ASSERT_TRUE(notAFont.open(QIODevice::WriteOnly));
  notAFont.write("\x00\x01\x00\x00 not a font table directory");
  notAFont.close();
  EXPECT_FALSE(AddFontResource(text, "Baltica"));
  EXPECT_NE(draw("Baltica"), ptSerif);
  // A file gone between its registration and the first text gives no face, and is no longer registered.
  const QString copy = dir.filePath(QStringLiteral("copy.ttf"));
  ASSERT_TRUE(QFile::copy(QString::fromStdString(regular), copy));
  ASSERT_TRUE(AddFontResource(copy.toStdString(), "Baltica"));
  ASSERT_TRUE(QFile::remove(copy));
  EXPECT_NE(draw("Baltica"), ptSerif);
  EXPECT_FALSE(RemoveFontResource(copy.toStdString()));
  // Named in other letters' case, the file that the name is found as gives the face.
  ASSERT_TRUE(QFile::copy(QString::fromStdString(regular), dir.filePath(QStringLiteral("other.ttf"))));
  const std::string otherCase = dir.filePath(QStringLiteral("OTHER.TTF")).toStdString();
  ASSERT_TRUE(AddFontResource(otherCase, "Baltica"));
  EXPECT_EQ(draw("Baltica"), ptSerif);
  EXPECT_TRUE(RemoveFontResource(otherCase));
}

TEST_F(GdiTest, TextDrawnAgainIsTheSameAndFollowsAFaceRegisteredMeanwhile) {
  auto draw = [](int x) {
    auto c = std::make_unique<TCanvas>(160, 30);
    c->dc.SelectObject(TFont(Face("Baltica", -20)));
    c->dc.SetTextColor(PALETTEINDEX(255));
    c->dc.TextOut(x, 0, "\xCF\xEE\xEC\xEE\xF9\xFC");
    return c;
  };
  const auto before = draw(0)->All();
  EXPECT_EQ(draw(0)->All(), before);
  // Cut at the left edge: the rest is the same text moved.
  const auto whole = draw(10), cut = draw(-5);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 140; ++x)
      ASSERT_EQ(cut->bitmap.Pixel(x, y), whole->bitmap.Pixel(x + 15, y)) << x << "," << y;
  const std::string regular = "/usr/share/fonts/truetype/paratype/PTF55F.ttf";
  ASSERT_TRUE(AddFontResource(regular, "Baltica"));
  const auto registered = draw(0)->All();
  EXPECT_NE(registered, before);
  EXPECT_TRUE(RemoveFontResource(regular));
  EXPECT_EQ(draw(0)->All(), before);
  // Registered and removed again before any text is drawn: the face resolves as before.
  ASSERT_TRUE(AddFontResource(regular, "Baltica"));
  EXPECT_TRUE(RemoveFontResource(regular));
  EXPECT_FALSE(RemoveFontResource(regular));
  EXPECT_EQ(draw(0)->All(), before);
  ASSERT_TRUE(AddFontResource(regular, "Baltica"));
  EXPECT_EQ(draw(0)->All(), registered);
  EXPECT_TRUE(RemoveFontResource(regular));
}

TEST_F(GdiTest, CodePage1251) {
  EXPECT_EQ(Cp1251ToUtf16("Az\xC0\xFF\xA8\xB8\xB9\x88\x96"), u"AzАяЁё№€–");
  EXPECT_EQ(Utf16ToCp1251(u"Помощь ★"), "\xCF\xEE\xEC\xEE\xF9\xFC ?");
  std::string all;
  for (int b = 0; b < 256; ++b)
    all.push_back(char(b));
  EXPECT_EQ(Utf16ToCp1251(Cp1251ToUtf16(all)), all);
  // File names and the system's texts: UTF-8; a broken sequence or a character outside the code page is '?'.
  EXPECT_EQ(Utf8ToCp1251("/home/\xD0\xAF/face.por"), "/home/\xDF/face.por");
  EXPECT_EQ(Utf8ToCp1251("a\xFF\xD0"
                         "b\xE2\x98\x85\xF0\x9F\x98\x80\xC3"),
            "a??b???");
}

} // namespace
