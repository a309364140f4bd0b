// @file The kit's interface art: the caption strip, the bottom panel closed and open with its cover
// animation, the button sheet, the category-button strips, and the scenes' pictures.
#pragma once

#include "images/bmpfile.h"

#include <string>
#include <vector>

// One bitmap file of the kit, by its path in the kit ("interfac/caption.bmp").
struct KitBitmapFile {
  std::string path;
  TDib8 image;
};

// interfac/caption.bmp, bottom0.bmp, bottom.bmp, covermv.bmp and king_btn.bmp.
std::vector<KitBitmapFile> KitPanelBitmaps();
// interfac/bteyes.bmp ... btcap.bmp and btetal.bmp, the thirteen category-button strips.
std::vector<KitBitmapFile> KitCategoryStrips();

// Where the bottom panel lies in the frame, and the band of it that the cover animation replaces.
inline constexpr int KitBottomTop = 388;
inline constexpr int KitCoverLeft = 98, KitCoverTop = 407 - KitBottomTop, KitCoverWidth = 444, KitCoverHeight = 73;
inline constexpr int KitCoverFrames = 12;
