// @file The kit's interface art fits the program's layout: every interface bitmap the program loads exists
// at the size its place needs, in the kit palette; the button sheet holds every picture the button table
// cuts from it; the cover animation joins the two bottom panels; the label plates are in index 199.
#include "palette.h"

#include "images/bmpfile.h"

#include <gtest/gtest.h>

#include <string>

namespace {
const std::string KitDir = LIKOTON_KIT_DIR;

std::optional<TDib8> KitBitmap(const std::string& name) { return ReadBmp8(KitDir + "/" + name); }

bool InKitPalette(const TDib8& image) {
  const auto palette = KitPalette();
  if (image.colors.size() != palette.size()) return false;
  for (std::size_t i = 0; i < palette.size(); ++i)
    if (image.colors[i].rgbRed != palette[i].rgbRed || image.colors[i].rgbGreen != palette[i].rgbGreen ||
        image.colors[i].rgbBlue != palette[i].rgbBlue)
      return false;
  return true;
}

BYTE Pixel(const TDib8& image, int x, int y) { return image.pixels[std::size_t(y) * std::size_t(image.width) + x]; }

// Every pixel of the rectangle (left, top) - (right, bottom), right and bottom excluded, is `index`.
void ExpectFilled(const TDib8& image, int left, int top, int right, int bottom, int index, const char* what) {
  int wrong = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      wrong += Pixel(image, x, y) != index;
  EXPECT_EQ(wrong, 0) << what;
}

struct Size {
  const char* path;
  int width, height;
};
} // namespace

TEST(KitInterface, BitmapsHaveTheSizesOfTheirPlaces) {
  const Size sizes[] = {
      {"interfac/caption.bmp", 640, 43},  {"interfac/bottom0.bmp", 640, 92}, {"interfac/bottom.bmp", 640, 92},
      {"interfac/covermv.bmp", 444, 876}, {"interfac/bteyes.bmp", 140, 34},  {"interfac/btnose.bmp", 140, 34},
      {"interfac/btlips.bmp", 140, 34},   {"interfac/btoval.bmp", 140, 34},  {"interfac/bthair.bmp", 140, 34},
      {"interfac/btsheja.bmp", 140, 34},  {"interfac/btsklad.bmp", 140, 34}, {"interfac/btears.bmp", 140, 34},
      {"interfac/btbeard.bmp", 140, 34},  {"interfac/btmoust.bmp", 140, 34}, {"interfac/btglas.bmp", 140, 34},
      {"interfac/btcap.bmp", 140, 34},    {"interfac/btetal.bmp", 140, 73},
  };
  for (const Size& size : sizes) {
    const auto image = KitBitmap(size.path);
    ASSERT_TRUE(image.has_value()) << size.path;
    EXPECT_EQ(image->width, size.width) << size.path;
    EXPECT_EQ(image->height, size.height) << size.path;
    EXPECT_TRUE(InKitPalette(*image)) << size.path;
  }
}

// The first-row buttons of the frame's button table: size and the up, down and (toggles) on pictures.
TEST(KitInterface, ButtonSheetHoldsEveryPictureOfTheButtonTable) {
  struct Row {
    char id;
    int w, h, upX, upY, downX, downY, onX, onY;
  };
  const Row rows[] = {
      {'d', 22, 22, 580, 0, 580, 25, 0, 0},    {'e', 22, 22, 609, 0, 609, 25, 0, 0},
      {'l', 56, 34, 72, 0, 72, 36, 441, 0},    {'f', 64, 34, 0, 0, 0, 36, 509, 0},
      {'g', 64, 34, 0, 0, 0, 36, 509, 0},      {'h', 64, 34, 0, 0, 0, 36, 0, 0},
      {'j', 64, 34, 0, 0, 0, 36, 0, 0},        {'k', 64, 34, 0, 0, 0, 36, 509, 0},
      {'n', 58, 34, 316, 0, 316, 37, 378, 0},  {'o', 67, 35, 238, 0, 238, 37, 461, 37},
      {'p', 69, 35, 155, 0, 155, 37, 378, 37},
  };
  const auto sheet = KitBitmap("interfac/king_btn.bmp");
  ASSERT_TRUE(sheet.has_value());
  EXPECT_TRUE(InKitPalette(*sheet));
  for (const Row& row : rows) {
    for (auto [x, y] : {std::pair{row.upX, row.upY}, {row.downX, row.downY}, {row.onX, row.onY}}) {
      EXPECT_LE(x + row.w, sheet->width) << row.id;
      EXPECT_LE(y + row.h, sheet->height) << row.id;
    }
    // The pressed picture differs from the resting one, so that a press shows.
    int different = 0;
    for (int y = 0; y < row.h; ++y)
      for (int x = 0; x < row.w; ++x)
        different += Pixel(*sheet, row.upX + x, row.upY + y) != Pixel(*sheet, row.downX + x, row.downY + y);
    EXPECT_GT(different, row.w * row.h / 4) << row.id;
  }
}

TEST(KitInterface, CoverAnimationJoinsTheClosedAndTheOpenPanel) {
  const auto cover = KitBitmap("interfac/covermv.bmp");
  const auto closed = KitBitmap("interfac/bottom0.bmp");
  const auto open = KitBitmap("interfac/bottom.bmp");
  ASSERT_TRUE(cover && closed && open);
  // Frame k is the band at y 73k, drawn at (98, 407) of the frame, that is (98, 19) of the panel.
  int firstWrong = 0, lastWrong = 0;
  for (int y = 0; y < 73; ++y)
    for (int x = 0; x < 444; ++x) {
      firstWrong += Pixel(*cover, x, y) != Pixel(*closed, 98 + x, 19 + y);
      lastWrong += Pixel(*cover, x, 73 * 11 + y) != Pixel(*open, 98 + x, 19 + y);
    }
  EXPECT_EQ(firstWrong, 0);
  EXPECT_EQ(lastWrong, 0);
  // Outside the band the two panels are the same picture.
  int outside = 0;
  for (int y = 0; y < 92; ++y)
    for (int x = 0; x < 640; ++x)
      if (x < 98 || x >= 542 || y < 19) outside += Pixel(*closed, x, y) != Pixel(*open, x, y);
  EXPECT_EQ(outside, 0);
}

TEST(KitInterface, TitleAndHintPlatesAreInTheLabelBackground) {
  const auto caption = KitBitmap("interfac/caption.bmp");
  const auto open = KitBitmap("interfac/bottom.bmp");
  ASSERT_TRUE(caption && open);
  ExpectFilled(*caption, 55, 9, 586, 26, KitCaptionDarkIndex, "title box");
  ExpectFilled(*open, 122, 420 - 388, 523, 437 - 388, KitCaptionDarkIndex, "hint line");
}
