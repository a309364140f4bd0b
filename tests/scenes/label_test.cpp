// @file Text labels: the definitions of the string table, parsing, and the drawn picture.
#include "scenes/label.h"
#include "scenes/string_table.h"

#include "platform/win/virtual_display.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// A palette of greys, entry i = (i, i, i): black is entry 0.
TPalette GreyPalette() {
  // Each entry has its own grey, so a colour matched against this palette has exactly one right
  // index, and the tests can check pixels by index alone.
  std::vector<PALETTEENTRY> entries(256);
  for (int i = 0; i < 256; ++i)
    entries[i] = {BYTE(i), BYTE(i), BYTE(i), 0};
  return TPalette(entries);
}

// A memory DC on a bitmap filled with a pattern of indices 1-4 that no label uses.
struct TCanvas {
  TMemoryDC dc;
  TBitmap bitmap;
  // Eight bits per pixel make each pixel a palette index. The loop must keep to the same formula
  // as Pattern, since the tests take a pixel that differs from Pattern as drawn.
  TCanvas(int w, int h) : bitmap(w, h, 8) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        bitmap.SetPixel(x, y, BYTE(1 + (x + 2 * y) % 4));
    dc.SelectObject(bitmap);
  }
  // At (3, 2) this is 1 + 7 % 4 = 4. A label colour from 1 to 4 would equal the pattern at some
  // pixels and go unnoticed there.
  static BYTE Pattern(int x, int y) { return BYTE(1 + (x + 2 * y) % 4); }
};

// Sends the text through the string table and back, so an expected text gets the same conversion
// as a loaded one. The result has to fit the 200 bytes of the buffer, and table 77 is emptied
// before the local array goes away.
std::string Cp1251(std::string_view utf8) {
  char buffer[200];
  const TStringResource one[] = {{9999, utf8}};
  RegisterStringTable(77, one);
  LoadString(77, 9999, buffer, sizeof buffer);
  RegisterStringTable(77, {});
  return buffer;
}

TEST(Labels, TheStringTableDefinitionsParse) {
  TVirtualDisplay display;
  RegisterProgramStrings(1);
  FONTDEF help;
  LoadFontDef(1, 501, help);
  EXPECT_EQ((std::vector<int>{help.Left, help.Top, help.Right, help.Bottom}), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(help.Height, 17);
  EXPECT_EQ(help.Bold, 1);
  EXPECT_EQ(help.Italic, 0);
  EXPECT_EQ(help.ColorTop, 67);
  EXPECT_EQ(help.ColorBottom, 67);
  EXPECT_EQ(help.BackColor, -1);
  EXPECT_EQ(help.Text, Cp1251("Помощь"));
  EXPECT_EQ(help.FaceName, "Baltica");

  FONTDEF title;
  // Setting both fields beforehand shows how loading treats old values: Underline keeps its 1,
  // while Escapement goes back to 0.
  title.Underline = 1;
  title.Escapement = 900;
  LoadFontDef(1, 500, title);
  EXPECT_EQ((std::vector<int>{title.Left, title.Top, title.Right, title.Bottom}), (std::vector<int>{55, 9, 586, 26}));
  EXPECT_EQ(title.Height, -18);
  EXPECT_EQ(title.BackColor, 199);
  EXPECT_EQ(title.Text, Cp1251(" Л И К О Т О Н")); // the space after the comma belongs to the text
  EXPECT_EQ(title.Underline, 1);                   // not in the text form
  EXPECT_EQ(title.Escapement, 0);
  // The height of -18 in the definition becomes a font height of 18, so the sign does not reach
  // the font.
  EXPECT_EQ(CreateLabelFont(title).Description().lfHeight, 18);
  EXPECT_EQ(CreateLabelFont(title).Description().lfWeight, FW_BOLD);

  // Every label of the table names the program's face; a missing id gives no text.
  for (UINT id : {504u, 506u, 507u, 508u, 510u, 511u, 512u}) {
    FONTDEF label;
    LoadFontDef(1, id, label);
    EXPECT_EQ(label.FaceName, "Baltica") << id;
    EXPECT_FALSE(label.Text.empty()) << id;
  }
  FONTDEF missing;
  LoadFontDef(1, 509, missing);
  EXPECT_TRUE(missing.Text.empty());
  RegisterStringTable(1, {});
}

TEST(Labels, TheFramesTitleIsDrawnCentredOnItsBackgroundWithAShadow) {
  TVirtualDisplay display;
  RegisterProgramStrings(1);
  FONTDEF title;
  LoadFontDef(1, 500, title);
  // The table is emptied before the drawing, so the picture can come only from the definition
  // already parsed.
  RegisterStringTable(1, {});
  TCanvas canvas(640, 40);
  DrawLabel(canvas.dc, GreyPalette(), title, 0, 0, true, false);
  std::set<int> inside;
  TRect changed;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 640; ++x)
      if (canvas.bitmap.Pixel(x, y) != TCanvas::Pattern(x, y)) {
        // Right and bottom edges are exclusive, hence the + 1: a changed pixel at x = 586 gives
        // right = 587. The limits checked below are therefore one more than the 586 and 26 of the
        // definition.
        changed = changed.Union({x, y, x + 1, y + 1});
        inside.insert(canvas.bitmap.Pixel(x, y));
      }
  EXPECT_EQ(inside, (std::set<int>{0, 15, 199})); // shadow, letters, background
  EXPECT_GE(changed.left, 55);
  EXPECT_LE(changed.right, 587);
  EXPECT_GE(changed.top, 9);
  EXPECT_LE(changed.bottom, 27);
  // This is the left margin less the right one. An odd remainder cannot be split evenly, so one
  // pixel of difference is allowed.
  EXPECT_NEAR((changed.left - 55) - (587 - changed.right), 0, 1); // centred
}

TEST(Labels, TheTextFormsEdges) {
  // In the first text the x ends the escape before it; a letter from a to f in its place would be
  // read as another hex digit. The last case sets the limits: 100 characters of text are cut to
  // 79, and 40 of face name to 24.
  struct Case {
    std::string text;
    std::string labelText, face;
  } cases[] = {
      {"1,2,3,4,5,0,0,1,1,-1,\x84\xE1\x81x#F", "\xE4\xDF\xFCx", "F"}, // the DOS letters become Windows letters
      {"1,2,3,4,5,0,0,1,1,-1,text", "text", ""},                      // no face: the default face
      {"1,2,3,4,5,0,0,1,1,-1,a#b#c", "a", "b"},
      {"1,2,3", "", ""}, // stops early
      {"1,2,3,4,5,0,0,1,1,-1," + std::string(100, 't') + "#" + std::string(40, 'f'), std::string(79, 't'),
       std::string(24, 'f')},
  };
  // Each case is copied because the parser is given a writable buffer; the failure messages print
  // that buffer as the parser left it.
  for (Case c : cases) {
    FONTDEF label;
    ParseFontDef(c.text.data(), label);
    EXPECT_EQ(label.Text, c.labelText) << c.text;
    EXPECT_EQ(label.FaceName, c.face) << c.text;
  }
  FONTDEF empty;
  // An empty face name is legal in a definition, and the substitute is chosen only when the font
  // is created.
  empty.FaceName.clear();
  EXPECT_EQ(CreateLabelFont(empty).Description().lfFaceName, "Times New Roman");
}

// Which indices the drawn picture holds inside and outside the box.
TEST(Labels, WithoutBackgroundOnlyTheLettersChange) {
  TVirtualDisplay display;
  TCanvas canvas(80, 40);
  FONTDEF label;
  std::string text = "10, 5, 69, 30, 14,1,0,67,67,-1,Label#Arial";
  ParseFontDef(text.data(), label);
  DrawLabel(canvas.dc, GreyPalette(), label, 0, 0, true, false);
  int letters = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 80; ++x) {
      const BYTE pixel = canvas.bitmap.Pixel(x, y);
      if (pixel == 67) {
        ++letters;
        EXPECT_TRUE(x >= 10 && x <= 69 && y >= 5 && y <= 30) << x << "," << y;
      } else {
        // With a background of -1 not even a shadow may appear: whatever is not a letter must
        // still be the pattern.
        EXPECT_EQ(pixel, TCanvas::Pattern(x, y)) << x << "," << y;
      }
    }
  // Without this check a label that drew nothing at all would pass the loop above.
  EXPECT_GT(letters, 20);
}

TEST(Labels, ABackgroundFillsTheBoxAndTheShadowIsBlackOnePixelRightAndDown) {
  TVirtualDisplay display;
  TCanvas canvas(120, 40);
  FONTDEF label;
  std::string text = "0, 0, 119, 39, -20,1,0,200,200,150,HIH#Arial";
  ParseFontDef(text.data(), label);
  DrawLabel(canvas.dc, GreyPalette(), label, 0, 0, false, false);
  // Unfitted, the box is the text's extent at (0, 0): filled with 150, letters 200, the shadow 0.
  int shadows = 0;
  TRect box;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x) {
      const BYTE pixel = canvas.bitmap.Pixel(x, y);
      if (pixel == TCanvas::Pattern(x, y)) continue;
      box = box.Union({x, y, x + 1, y + 1});
      if (pixel == 0) {
        ++shadows;
        // A shadow pixel at (5, 7) needs a letter pixel at (4, 6). Where letter and shadow overlap
        // the letter wins, so the reverse does not hold.
        EXPECT_EQ(canvas.bitmap.Pixel(x - 1, y - 1), 200) << x << "," << y; // the letter it shadows
      } else {
        EXPECT_TRUE(pixel == 150 || pixel == 200) << int(pixel);
      }
    }
  EXPECT_GT(shadows, 10);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
}

TEST(Labels, FitCutsTheTextToTheRectangleAndDrawnInFullItOverflows) {
  TVirtualDisplay display;
  // The box covers x 5 to 24 and y 5 to 12 inclusive, which gives the exclusive limits 25 and 13
  // used below.
  const std::string definition = "5, 5, 24, 12, 16,0,0,70,70,-1,A long caption#Arial";
  for (bool fit : {true, false}) {
    TCanvas canvas(200, 40);
    FONTDEF label;
    std::string text = definition;
    ParseFontDef(text.data(), label);
    DrawLabel(canvas.dc, GreyPalette(), label, 0, 0, fit, false);
    TRect letters;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 200; ++x)
        if (canvas.bitmap.Pixel(x, y) == 70) letters = letters.Union({x, y, x + 1, y + 1});
    ASSERT_FALSE(letters.IsEmpty()) << fit;
    if (fit) {
      EXPECT_GE(letters.left, 5);
      EXPECT_LE(letters.right, 25);
      EXPECT_LE(letters.bottom, 13);
    } else {
      EXPECT_GT(letters.right, 60);
      EXPECT_GT(letters.bottom, 13);
    }
  }
}

TEST(Labels, TheGradientRunsFromTheTopColourToTheBottomColour) {
  TVirtualDisplay display;
  TCanvas canvas(100, 40);
  FONTDEF label;
  std::string text = "0, 0, 99, 39, 30,1,0,100,130,50,IIII#Arial";
  ParseFontDef(text.data(), label);
  DrawLabel(canvas.dc, GreyPalette(), label, 0, 0, false, false);
  const int h = CreateLabelFont(label).Description().lfHeight; // the cell is the box's height
  std::set<int> inks;
  int last = 100;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < 100; ++x) {
      const int pixel = canvas.bitmap.Pixel(x, y);
      // Skips the background of 50, the shadow of 0 and the untouched pattern of 1 to 4, which
      // leaves the letters.
      if (pixel == 50 || pixel < 5) continue;
      // With h = 30, row 10 gives 100 + int(10.34) = 110. The fraction is cut off, not rounded,
      // and h - 1 makes the last row the end of the run.
      EXPECT_EQ(pixel, 100 + int(float(y) * (30.0f / float(h - 1)))) << y;
      EXPECT_GE(pixel, last);
      last = pixel;
      inks.insert(pixel);
    }
  // A flat fill in the top colour would fail here, as the 30 steps of the gradient must show more
  // than ten shades.
  EXPECT_GT(inks.size(), 10u);
}

} // namespace
