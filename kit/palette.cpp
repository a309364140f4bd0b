// @file The kit palette, built from ramps of hues for the interface art and one grey ramp for the
// drawings, with the fixed points the program relies on.
#include "palette.h"

#include <algorithm>
#include <cmath>

namespace {
struct Rgb {
  int r, g, b;
};

RGBQUAD Quad(Rgb c) { return RGBQUAD{BYTE(c.b), BYTE(c.g), BYTE(c.r), 0}; }

// Fills `count` entries from `first` with a ramp from `dark` to `light`.
void Ramp(std::array<RGBQUAD, 256>& table, int first, int count, Rgb dark, Rgb light) {
  for (int i = 0; i < count; ++i) {
    const double t = count > 1 ? double(i) / (count - 1) : 0.0;
    auto mix = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
    table[first + i] = Quad({mix(dark.r, light.r), mix(dark.g, light.g), mix(dark.b, light.b)});
  }
}
} // namespace

int KitGreyLevel(int k) { return int(std::lround(k * 248.0 / (KitGreyCount - 1))); }

BYTE KitGreyIndex(int level) {
  if (level >= 255) return BYTE(KitWhiteIndex);
  const int k = std::clamp(int(std::lround(level * (KitGreyCount - 1) / 248.0)), 0, KitGreyCount - 1);
  return BYTE(KitGreyFirst + k);
}

std::array<RGBQUAD, 256> KitPalette() {
  std::array<RGBQUAD, 256> table{};
  // 1-14: plain colours for small marks of the interface.
  const Rgb plain[] = {{128, 0, 0},   {0, 128, 0},     {128, 128, 0},   {0, 0, 128},  {128, 0, 128},
                       {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},  {0, 255, 0},
                       {255, 255, 0}, {0, 0, 255},     {255, 0, 255},   {0, 255, 255}};
  for (int i = 0; i < 14; ++i)
    table[1 + i] = Quad(plain[i]);
  Ramp(table, 16, 16, {16, 24, 40}, {200, 216, 236}); // steel blue
  Ramp(table, 32, 16, {36, 20, 10}, {236, 206, 160}); // bronze and wood
  Ramp(table, 48, 16, {60, 40, 0}, {255, 236, 150});  // gold
  Ramp(table, 64, 16, {20, 16, 12}, {150, 140, 126}); // dark warm neutrals
  Ramp(table, 80, 16, {16, 40, 20}, {222, 240, 224}); // sage green
  Ramp(table, 96, 16, {48, 0, 4}, {250, 200, 196});   // red
  Ramp(table, 112, 16, {0, 36, 40}, {190, 240, 236}); // teal
  for (int k = 0; k < KitGreyCount; ++k) {
    const int level = KitGreyLevel(k);
    table[KitGreyFirst + k] = Quad({level, level, level});
  }
  Ramp(table, 192, 16, {8, 12, 32}, {180, 190, 230});  // navy
  Ramp(table, 208, 16, {70, 40, 28}, {252, 228, 208}); // skin
  Ramp(table, 224, 16, {30, 10, 40}, {226, 210, 240}); // violet
  const Rgb tints[] = {{255, 250, 232}, {250, 244, 214}, {244, 236, 200}, {236, 244, 252}, {220, 234, 250},
                       {232, 246, 234}, {214, 236, 218}, {252, 236, 236}, {246, 222, 222}, {244, 236, 250},
                       {240, 240, 232}, {228, 228, 220}, {252, 248, 244}, {236, 232, 226}, {250, 250, 244}};
  for (int i = 0; i < 15; ++i)
    table[240 + i] = Quad(tints[i]);

  table[KitBlackIndex] = Quad({0, 0, 0});
  table[KitLightTextIndex] = Quad({248, 236, 200});
  table[KitButtonCaptionIndex] = Quad({44, 30, 20});
  table[KitHelpBackgroundIndex] = Quad({172, 208, 176});
  table[KitCaptionDarkIndex] = Quad({20, 28, 64});
  table[KitWhiteIndex] = Quad({255, 255, 255});
  return table;
}

std::array<PALETTEENTRY, 256> KitPaletteEntries() {
  std::array<PALETTEENTRY, 256> entries{};
  const auto table = KitPalette();
  for (int i = 0; i < 256; ++i)
    entries[i] = {table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
  return entries;
}
