// @file Portraits made of kit drawings: composing them as the canvas does, the reference picture of a
// portrait, and the hot spots that outline each part's visible pixels in that picture.
#pragma once

#include "editor/editor_state.h"
#include "editor/hot_spots.h"
#include "images/bmpfile.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The drawing of a category and number, or null when there is none.
using KitDrawingLookup = std::function<const TDib8*(int category, int number)>;

// A portrait of the given drawings (0: the category is absent), every part at its category's default
// position, natural size and default pick priority.
TPortrait KitPortrait(const std::array<int, PartCategoryCount>& drawings);

// A composed portrait: the 272 x 345 canvas (white, categories drawn in order 0 to 11, white pixels of a
// drawing transparent, parts stretched as the canvas stretches them), and for every canvas pixel the
// category whose drawing shows there (-1 for the paper).
struct KitComposition {
  TDib8 canvas;
  std::vector<std::int8_t> owner;
};
KitComposition ComposeKitPortrait(const TPortrait& parts, const KitDrawingLookup& drawings);

// Where canvas pixels land in a 297 x 250 reference picture: the canvas scaled to fit, centred.
inline constexpr int KitPictureScaleNumerator = 250;   // picture height
inline constexpr int KitPictureScaleDenominator = 345; // canvas height
inline constexpr int KitPictureLeft = (297 - 272 * 250 / 345) / 2;
// The picture pixel that canvas pixel (x, y) falls into.
inline int KitPictureX(int canvasX) {
  return KitPictureLeft + canvasX * KitPictureScaleNumerator / KitPictureScaleDenominator;
}
inline int KitPictureY(int canvasY) { return canvasY * KitPictureScaleNumerator / KitPictureScaleDenominator; }

// The reference picture: each picture pixel the mean of the canvas pixels that fall into it (never white
// where one of them is drawn), white around; and for each picture pixel the set of categories (bit c)
// whose visible canvas pixels fall into it.
struct KitPicture {
  TDib8 image;
  std::vector<std::uint16_t> parts;
};
KitPicture MakeReferencePicture(const KitComposition& composition);

struct KitHotSpot {
  std::string name; // the drawing's file name without extension, "v02015"
  std::vector<THotSpotVertex> vertices;
};
// One hot spot per present part with visible pixels, from the top category (headwear) down, each
// polygon containing every picture pixel of its part (by the hot spots' crossing rule).
std::vector<KitHotSpot> TraceHotSpots(const TPortrait& parts, const KitPicture& picture);
// The hot-spot file of the spots, in order.
std::vector<std::uint8_t> EncodeHotSpotFile(const std::vector<KitHotSpot>& spots);
