// @file Speed of the block transfers the program leans on: plain copies, stretching, and the
// masked transparent copy that composes a portrait (about twelve of up to 300 x 300 per frame).
#include "platform/gdi/gdi.h"

#include <benchmark/benchmark.h>

namespace {

// Every seventh pixel is 255 and the rest stay below 250, so 255 marks exactly one pixel in seven:
// pixel 7 gets 255, pixel 8 gets 248.
TBitmap Picture(int width, int height) {
  TBitmap b(width, height);
  for (int i = 0; i < width * height; ++i)
    b.Pixels()[i] = BYTE(i % 7 == 0 ? 255 : (i * 31) % 250);
  return b;
}

void BM_BitBltCopy(benchmark::State& state) {
  const int side = int(state.range(0));
  TMemoryDC source, target;
  source.SelectObject(Picture(side, side));
  target.SelectObject(TBitmap(side, side));
  for (auto _ : state)
    target.BitBlt(0, 0, side, side, source, 0, 0, SRCCOPY);
  // One byte per pixel. The 64-bit iteration count stands first, so the whole product is computed
  // in 64 bits.
  state.SetBytesProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_BitBltCopy)->Arg(300)->Arg(640);

void BM_BitBltOperation(benchmark::State& state) {
  // Both contexts hold a picture because these operations combine the source with what the target
  // already has. Each iteration works on the result of the one before.
  TMemoryDC source, target;
  source.SelectObject(Picture(300, 300));
  target.SelectObject(Picture(300, 300));
  const DWORD rop = DWORD(state.range(0));
  for (auto _ : state)
    target.BitBlt(0, 0, 300, 300, source, 0, 0, rop);
  state.SetBytesProcessed(state.iterations() * 300 * 300);
}
BENCHMARK(BM_BitBltOperation)->Arg(SRCINVERT)->Arg(SRCAND)->Arg(SRCPAINT)->Arg(0x00B8074A);

void BM_StretchBlt(benchmark::State& state) {
  TMemoryDC source, target;
  source.SelectObject(Picture(200, 200));
  target.SelectObject(TBitmap(300, 300));
  for (auto _ : state)
    target.StretchBlt(0, 0, 300, 300, source, 0, 0, 200, 200, SRCCOPY);
  // Target pixels are counted, 90,000 per call, not the 40,000 read from the source.
  state.SetBytesProcessed(state.iterations() * 300 * 300);
}
BENCHMARK(BM_StretchBlt);

// The transparent copy as the drawing code composes it: work bitmap, mask, three raster operations,
// one copy back; twelve of them per iteration, as one portrait.
void BM_PortraitOfTwelveTransparentCopies(benchmark::State& state) {
  const int side = 300;
  TMemoryDC destination, source;
  destination.SelectObject(Picture(side, side));
  source.SelectObject(Picture(side, side));
  for (auto _ : state) {
    for (int part = 0; part < 12; ++part) {
      destination.SetBkColor(PALETTERGB(255, 255, 255));
      TMemoryDC work(destination);
      const TBitmap workBitmap = CreateCompatibleBitmap(destination, side, side);
      work.SelectObject(workBitmap);
      work.BitBlt(0, 0, side, side, destination, 0, 0, SRCCOPY);
      work.SetTextColor(RGB(0, 0, 0));
      TMemoryDC mask(source);
      mask.SelectObject(TBitmap(side, side, 1));
      // Copying into the one-bit mask turns source pixels of the background colour into 1 and
      // others into 0, so the colour must be set before that copy.
      const COLORREF saved = source.SetBkColor(destination.GetBkColor());
      mask.BitBlt(0, 0, side, side, source, 0, 0, SRCCOPY);
      // Work's text and background colours decide how the mask expands: 0 becomes black, 1 becomes
      // white.
      work.SetBkColor(RGB(255, 255, 255));
      // XOR, AND, XOR picks one of two pixels. With destination 0x0F and source 0x3C the first XOR
      // gives 0x33. Under a white mask it survives, and the last XOR restores 0x0F; under a black
      // one it becomes 0, and the last XOR gives 0x3C.
      work.BitBlt(0, 0, side, side, source, 0, 0, SRCINVERT);
      work.BitBlt(0, 0, side, side, mask, 0, 0, SRCAND);
      work.BitBlt(0, 0, side, side, source, 0, 0, SRCINVERT);
      destination.BitBlt(0, 0, side, side, work, 0, 0, SRCCOPY);
      source.SetBkColor(saved);
    }
  }
}
BENCHMARK(BM_PortraitOfTwelveTransparentCopies)->Unit(benchmark::kMillisecond);

void BM_CreateDIBitmap24(benchmark::State& state) {
  BITMAPINFOHEADER header;
  header.biWidth = 300;
  header.biHeight = 300;
  header.biBitCount = 24;
  // A row takes 900 bytes, already a multiple of four, so no padding is needed.
  std::vector<BYTE> bits(300 * 300 * 3);
  for (std::size_t i = 0; i < bits.size(); ++i)
    bits[i] = BYTE((i * 7) % 64 * 4);
  std::vector<PALETTEENTRY> entries;
  for (int i = 0; i < 236; ++i)
    entries.push_back({BYTE(i * 37), BYTE(i * 11), BYTE(i * 3), 0});
  TScreenDC dc;
  dc.SelectPalette(TPalette(entries), false);
  dc.RealizePalette();
  for (auto _ : state)
    benchmark::DoNotOptimize(CreateDIBitmap(dc, header, nullptr, 0, bits.data(), bits.size()));
  ResetHardwarePalette();
}
BENCHMARK(BM_CreateDIBitmap24)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
