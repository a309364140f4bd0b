// @file What the parts of the GDI share: the data behind the handles and small pixel helpers.
#pragma once

#include "platform/gdi/dc_state.h"
#include "platform/gdi/gdi.h"

#include <array>
#include <cstdint>
#include <vector>

// Bitmaps larger than this are refused (a null bitmap), so no input can ask for a huge allocation.
inline constexpr int kMaxBitmapSide = 32767;
inline constexpr std::int64_t kMaxBitmapPixels = std::int64_t{1} << 26;

// Coordinates and extents are 16-bit values, as in Windows 3.1: larger ones are clamped to that
// range, which also keeps all coordinate arithmetic far from overflow.
inline int Coord(int v) { return v < -32768 ? -32768 : v > 32767 ? 32767 : v; }
inline TRect Coords(const TRect& r) { return {Coord(r.left), Coord(r.top), Coord(r.right), Coord(r.bottom)}; }

struct TBitmapData {
  int width = 0, height = 0, bitsPixel = 8;
  std::vector<BYTE> pixels; // width * height, one byte per pixel, top-down
};

struct TPaletteData {
  std::vector<PALETTEENTRY> entries;
  std::vector<BYTE> foregroundSlot; // hardware slot each entry takes when realised in the foreground
  std::vector<BYTE> hardwareIndex;  // hardware slot each entry shows in, as of the last realisation
};

// The RGB of a palette entry.
inline COLORREF EntryColor(const PALETTEENTRY& e) { return RGB(e.peRed, e.peGreen, e.peBlue); }
inline int SquaredDistance(COLORREF a, COLORREF b) {
  const int dr = int(GetRValue(a)) - GetRValue(b), dg = int(GetGValue(a)) - GetGValue(b),
            db = int(GetBValue(a)) - GetBValue(b);
  return dr * dr + dg * dg + db * db;
}
// The slot a PC_EXPLICIT entry names.
inline BYTE ExplicitSlot(const PALETTEENTRY& e) { return BYTE(e.peRed); }
// Monochrome rule: 1 for colours nearer white than black.
inline BYTE MonoValue(COLORREF rgb) { return GetRValue(rgb) + GetGValue(rgb) + GetBValue(rgb) >= 383 ? 1 : 0; }

// Index of the colour nearest to `rgb` in a table (least squared distance, ties to the lower index).
int NearestColor(const COLORREF* table, int count, COLORREF rgb);
// The RGB of a hardware slot.
inline COLORREF HardwareColor(BYTE slot) { return EntryColor(HardwarePalette()[slot]); }
// The colour a palette entry shows: an explicit entry shows its hardware slot.
inline COLORREF ShownColor(const PALETTEENTRY& e) {
  return (e.peFlags & PC_EXPLICIT) ? HardwareColor(ExplicitSlot(e)) : EntryColor(e);
}
// The colour a COLORREF names, as RGB (PALETTEINDEX through the hardware palette).
COLORREF ResolveRgb(COLORREF color);
