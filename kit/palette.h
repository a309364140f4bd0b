// @file The kit palette: the one 256-colour table that every bitmap of the demo kit uses, so that
// nothing is re-mapped when the program loads it.
#pragma once

#include "platform/gdi/gdi.h"

#include <array>

// Fixed points of the palette.
inline constexpr int KitBlackIndex = 0;
inline constexpr int KitLightTextIndex = 15;      // caption and hint text
inline constexpr int KitButtonCaptionIndex = 67;  // dark colour of button captions
inline constexpr int KitHelpBackgroundIndex = 92; // (172, 208, 176), the help page background
inline constexpr int KitCaptionDarkIndex = 199;   // behind the caption title and the hint line
inline constexpr int KitWhiteIndex = 255;         // the only white entry: transparent in drawings

// The grey ramp of the drawings: KitGreyCount entries from black up to a light grey that is
// still distinguishable from white.
inline constexpr int KitGreyFirst = 128;
inline constexpr int KitGreyCount = 64;

std::array<RGBQUAD, 256> KitPalette();
std::array<PALETTEENTRY, 256> KitPaletteEntries();

// Grey level (0 black .. 255 white) of ramp entry k, 0 <= k < KitGreyCount.
int KitGreyLevel(int k);
// The palette index for a drawing's grey level: white (255) stays white; every other level maps
// to the nearest entry of the grey ramp, so it is never transparent.
BYTE KitGreyIndex(int level);
