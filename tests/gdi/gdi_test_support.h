// @file Small fixtures for the GDI tests: memory DCs holding bitmaps made from literal pixels.
#pragma once

#include "platform/gdi/dc_state.h"
#include "platform/gdi/gdi.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

// A memory DC with its own bitmap selected; pixels given row by row.
struct TCanvas {
  TMemoryDC dc;
  TBitmap bitmap;
  TCanvas(int width, int height, int bits = 8, const std::vector<BYTE>& pixels = {}) : bitmap(width, height, bits) {
    for (std::size_t i = 0; i < pixels.size() && i < std::size_t(width * height); ++i)
      bitmap.Pixels()[i] = pixels[i];
    dc.SelectObject(bitmap);
  }
  void Fill(BYTE value) { std::fill_n(bitmap.Pixels(), bitmap.Width() * bitmap.Height(), value); }
  std::vector<BYTE> Row(int y) const {
    return {bitmap.Pixels() + y * bitmap.Width(), bitmap.Pixels() + (y + 1) * bitmap.Width()};
  }
  std::vector<BYTE> All() const { return {bitmap.Pixels(), bitmap.Pixels() + bitmap.Width() * bitmap.Height()}; }
};

inline std::string Hex(const std::vector<BYTE>& bytes) {
  std::ostringstream out;
  out << std::hex;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    out << (i ? " " : "") << int(bytes[i]);
  return out.str();
}

// Every test starts from the start-up hardware palette.
class GdiTest : public testing::Test {
protected:
  void SetUp() override {
    ResetHardwarePalette();
    SetPaletteChangedHandler(nullptr);
  }
  void TearDown() override {
    ResetHardwarePalette();
    SetPaletteChangedHandler(nullptr);
  }
};
