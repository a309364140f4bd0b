// @file Fuzz target: a text-label definition, parsed as from the string table and drawn onto a small target
// both fitted and in full.
#include "scenes/label.h"

#include <QGuiApplication>

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QGuiApplication application(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // As LoadFontDef gets it: at most 199 characters, up to the first zero byte.
  char text[200] = {};
  std::memcpy(text, data, std::min(size, sizeof text - 1));
  FONTDEF label;
  ParseFontDef(text, label);
  if (label.Text.size() > FONTDEF::MaxText || label.FaceName.size() > FONTDEF::MaxFaceName) std::abort();
  // Large fonts are slow to rasterise and show nothing new.
  label.Height = std::int16_t(label.Height % 64);
  TBitmap bitmap(64, 48, 8);
  TMemoryDC dc;
  dc.SelectObject(bitmap);
  std::vector<PALETTEENTRY> entries(256);
  for (int i = 0; i < 256; ++i)
    entries[i] = {BYTE(i), BYTE(255 - i), BYTE(i / 2), 0};
  const TPalette palette(entries);
  DrawLabel(dc, palette, label, label.Left, label.Top, true, true);
  DrawLabel(dc, palette, label, 0, 0, false, false);
  return 0;
}
