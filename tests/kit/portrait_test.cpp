// @file Composing kit portraits, reference pictures and tracing hot spots, on small pictures made here.
#include "catalogue.h"
#include "palette.h"
#include "portrait.h"

#include <gtest/gtest.h>

namespace {
TDib8 Blank(int width, int height) {
  TDib8 image;
  image.width = width;
  image.height = height;
  const auto palette = KitPalette();
  image.colors.assign(palette.begin(), palette.end());
  image.pixels.assign(std::size_t(width) * height, BYTE(KitWhiteIndex));
  return image;
}

void Dot(TDib8& image, int x, int y, BYTE index = KitGreyFirst) {
  image.pixels[std::size_t(y) * image.width + x] = index;
}

// A picture whose part masks are given directly: pixels of category `c` at the listed points.
KitPicture PictureWith(const std::vector<std::pair<int, std::vector<TPoint>>>& parts) {
  KitPicture picture;
  picture.image = Blank(ReferencePictureWidth, ReferencePictureHeight);
  picture.parts.assign(std::size_t(ReferencePictureWidth) * ReferencePictureHeight, 0);
  for (const auto& [category, points] : parts)
    for (TPoint p : points)
      picture.parts[std::size_t(p.y) * ReferencePictureWidth + p.x] |= std::uint16_t(1u << category);
  return picture;
}

std::vector<TPoint> Square(int left, int top, int size) {
  std::vector<TPoint> points;
  for (int y = top; y < top + size; ++y)
    for (int x = left; x < left + size; ++x)
      points.push_back({x, y});
  return points;
}
} // namespace

TEST(KitNames, FollowTheCataloguePathRules) {
  EXPECT_EQ(KitDrawingName(0, 7), "v01007");
  EXPECT_EQ(KitDrawingName(9, 10), "v10010");
  EXPECT_EQ(KitDrawingName(-1, 3), "v00003");
  EXPECT_EQ(KitMemberName(11, 11), "V12011.BMP");
  EXPECT_EQ(KitFolderName(4), "PART05");
  EXPECT_EQ(KitFolderName(-1), "PART00");
}

TEST(KitPortrait, PlacesPartsAtTheirDefaults) {
  std::array<int, PartCategoryCount> drawings{};
  drawings[1] = 15;
  const TPortrait parts = KitPortrait(drawings);
  EXPECT_EQ(parts[0], PARTDEF{});
  EXPECT_EQ(parts[1], (PARTDEF{114, 138, 60, 80, 4, 15}));
}

TEST(KitCompose, WhiteIsTransparentAndLaterCategoriesLieOnTop) {
  TDib8 nose = Blank(60, 80), oval = Blank(148, 122);
  Dot(nose, 10, 10, KitGreyFirst);     // canvas (124, 148)
  Dot(nose, 20, 10, KitGreyFirst);     // canvas (134, 148), under the oval's dot
  Dot(oval, 67, 7, KitGreyFirst + 40); // canvas (134, 148)
  std::array<int, PartCategoryCount> drawings{};
  drawings[1] = 1;
  drawings[3] = 1;
  const KitComposition composition = ComposeKitPortrait(
      KitPortrait(drawings), [&](int c, int) -> const TDib8* { return c == 1 ? &nose : (c == 3 ? &oval : nullptr); });
  auto at = [&](int x, int y) { return std::size_t(y) * 272 + x; };
  EXPECT_EQ(composition.canvas.pixels[at(124, 148)], KitGreyFirst);
  EXPECT_EQ(composition.owner[at(124, 148)], 1);
  EXPECT_EQ(composition.canvas.pixels[at(134, 148)], KitGreyFirst + 40);
  EXPECT_EQ(composition.owner[at(134, 148)], 3);
  // The oval's white does not hide the nose, and the paper stays white.
  EXPECT_EQ(composition.canvas.pixels[at(125, 148)], KitWhiteIndex);
  EXPECT_EQ(composition.owner[at(125, 148)], -1);
}

TEST(KitPicture, ScalesTheCanvasIntoThePictureAndKeepsDrawnPixelsDrawn) {
  KitComposition composition;
  composition.canvas = Blank(272, 345);
  composition.owner.assign(std::size_t(272) * 345, -1);
  // One nearly white pixel among white ones still shows in the picture.
  composition.canvas.pixels[std::size_t(100) * 272 + 100] = KitGreyIndex(248);
  composition.owner[std::size_t(100) * 272 + 100] = 2;
  const KitPicture picture = MakeReferencePicture(composition);
  ASSERT_EQ(picture.image.width, 297);
  ASSERT_EQ(picture.image.height, 250);
  const std::size_t p = std::size_t(KitPictureY(100)) * 297 + KitPictureX(100);
  EXPECT_NE(picture.image.pixels[p], KitWhiteIndex);
  EXPECT_EQ(picture.parts[p], 1u << 2);
  // The canvas is centred: its left and right edges land 50 pixels from the picture's sides.
  EXPECT_EQ(KitPictureX(0), 50);
  EXPECT_EQ(KitPictureX(271), 246);
  EXPECT_EQ(KitPictureY(344), 249);
}

TEST(KitHotSpots, OnePolygonCoversSeparateShapesAndFillsRings) {
  std::vector<TPoint> eyes = Square(60, 100, 10);
  const std::vector<TPoint> other = Square(200, 100, 10);
  eyes.insert(eyes.end(), other.begin(), other.end());
  std::vector<TPoint> ring; // a frame 30 x 30 with a hole
  for (TPoint p : Square(120, 150, 30))
    if (p.x < 123 || p.x > 146 || p.y < 153 || p.y > 176) ring.push_back(p);
  std::array<int, PartCategoryCount> drawings{};
  drawings[0] = 4;
  drawings[10] = 2;
  const auto spots = TraceHotSpots(KitPortrait(drawings), PictureWith({{0, eyes}, {10, ring}}));
  ASSERT_EQ(spots.size(), 2u);
  // The top category comes first, so that it wins where the spots overlap.
  EXPECT_EQ(spots[0].name, "v11002");
  EXPECT_EQ(spots[1].name, "v01004");
  for (TPoint p : eyes)
    EXPECT_TRUE(PolygonContainsPoint(spots[1].vertices, p.x, p.y)) << p.x << "," << p.y;
  for (TPoint p : ring)
    EXPECT_TRUE(PolygonContainsPoint(spots[0].vertices, p.x, p.y)) << p.x << "," << p.y;
  EXPECT_TRUE(PolygonContainsPoint(spots[0].vertices, 135, 165)); // the ring's hole belongs to it
  // The bridge that joins the two squares contains nothing; far from both, nothing is inside.
  for (int x = 75; x < 195; ++x) {
    EXPECT_FALSE(PolygonContainsPoint(spots[1].vertices, x, 100)) << x;
    EXPECT_FALSE(PolygonContainsPoint(spots[1].vertices, x, 104)) << x;
  }
  EXPECT_FALSE(PolygonContainsPoint(spots[1].vertices, 65, 130));
}

TEST(KitHotSpots, PartsWithoutVisiblePixelsGetNoSpot) {
  std::array<int, PartCategoryCount> drawings{};
  drawings[2] = 1;
  drawings[5] = 3;
  const auto spots = TraceHotSpots(KitPortrait(drawings), PictureWith({{5, Square(10, 10, 4)}}));
  ASSERT_EQ(spots.size(), 1u);
  EXPECT_EQ(spots[0].name, "v06003");
}

TEST(KitHotSpots, FileRecordsCountTheirBytes) {
  const std::vector<KitHotSpot> spots{{"v02015", {{1, 2}, {3, 4}, {5, -6}}}};
  const auto file = EncodeHotSpotFile(spots);
  const std::vector<std::uint8_t> expected{1, 0, 4 * 3 + 7 + 2, 0,    3,   0,   1,   0,   2,   0,   3, 0, 4, 0,
                                           5, 0, 0xFA,          0xFF, 'v', '0', '2', '0', '1', '5', 0, 0, 0};
  EXPECT_EQ(file, expected);
  const TCollHotSpots read(file);
  ASSERT_EQ(read.Count(), 1);
  EXPECT_EQ(read.SpotName(0), "v02015");
}
