// @file Fuzz target: a text-label definition, parsed as from the string table and drawn onto a small target
// both fitted and in full.
#include "scenes/label.h"

#include "offscreen_application.h"

#include <cstdlib>
#include <cstring>

namespace {
const char* const Faces[] = {"", "Times New Roman", "Arial", "No Such Face"};
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  StartOffscreenApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // As LoadFontDef gets it: at most 199 characters, up to the first zero byte.
  char text[200] = {};
  std::memcpy(text, data, std::min(size, sizeof text - 1));
  FONTDEF label;
  ParseFontDef(text, label);
  if (label.Text.size() > FONTDEF::MaxText || label.FaceName.size() > FONTDEF::MaxFaceName) std::abort();
  // Large fonts are slow to rasterise and show nothing new. Every new face and size makes the font system
  // load and keep another font, the most of an input's cost, so a few of each stand for all.
  label.Height = std::int16_t(label.Height % 24);
  label.FaceName = Faces[label.FaceName.size() % std::size(Faces)];
  static const TPalette palette = [] {
    std::vector<PALETTEENTRY> entries(256);
    for (int i = 0; i < 256; ++i)
      entries[i] = {BYTE(i), BYTE(255 - i), BYTE(i / 2), 0};
    return TPalette(entries);
  }();
  TBitmap bitmap(64, 48, 8);
  TMemoryDC dc;
  dc.SelectObject(bitmap);
  DrawLabel(dc, palette, label, label.Left, label.Top, true, true);
  DrawLabel(dc, palette, label, 0, 0, false, false);
  return 0;
}
