// @file Fuzz target: device bitmaps from arbitrary DIB headers, colour tables and pixel bytes (every
// depth and compression), read back with GetDIBits and stretched with arbitrary rectangles.
#include "images/le.h"
#include "platform/gdi/gdi.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Builds a device bitmap from the input, reads it back at another depth, then stretches and copies
// it onto a small canvas. The first 24 bytes supply every header field, coordinate and raster
// code, some of them used twice; colours and then pixels follow.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> in(data, size);
  constexpr std::size_t kFixed = 24;
  if (size < kFixed) return 0;
  BITMAPINFOHEADER header;
  header.biWidth = GetI16(in, 0) % 300; // keeps runs fast; the size limits are tested apart
  header.biHeight = GetI16(in, 2) % 300;
  header.biBitCount = GetU8(in, 4);
  header.biCompression = GetU8(in, 5) % 5;
  // The colour count is cut to what the input holds: with 40 bytes and a count byte of 10, (40 -
  // 24) / 4 leaves 4 colours and no pixel bytes.
  const std::size_t colorCount = std::min<std::size_t>(GetU8(in, 6), (size - kFixed) / 4);
  std::vector<RGBQUAD> colors(colorCount);
  for (std::size_t i = 0; i < colorCount; ++i) {
    const std::size_t at = kFixed + 4 * i;
    colors[i] = {GetU8(in, at), GetU8(in, at + 1), GetU8(in, at + 2), GetU8(in, at + 3)};
  }
  const std::size_t bitsAt = kFixed + 4 * colorCount;

  TScreenDC screen;
  const TBitmap bitmap = CreateDIBitmap(screen, header, colors.data(), colors.size(), data + bitsAt, size - bitsAt);
  if (!bitmap) return 0;

  BITMAPINFOHEADER out;
  out.biBitCount = WORD(GetU8(in, 7) % 33);
  std::vector<RGBQUAD> table;
  std::vector<BYTE> bits;
  GetDIBits(screen, bitmap, GetI16(in, 8), GetI16(in, 10), out, &table, &bits);

  TMemoryDC source, target;
  const TBitmap canvas(64, 64, GetU8(in, 7) & 0x80 ? 1 : 8);
  source.SelectObject(bitmap);
  target.SelectObject(canvas);
  // The left edge can pass 40 and the top 50, so empty or inverted clips are tried too.
  target.SelectClipRect({GetI16(in, 20) % 80, GetI16(in, 22) % 80, 40, 50});
  // The byte lands in bits 16 to 23, where the raster operation's index sits: 0xCC gives
  // 0x00CC0000, SRCCOPY's index.
  target.StretchBlt(GetI16(in, 12), GetI16(in, 14), GetI16(in, 16), GetI16(in, 18), source, GetI16(in, 8),
                    GetI16(in, 10), GetI16(in, 2), GetI16(in, 0), std::uint32_t(GetU8(in, 6)) << 16);
  target.BitBlt(GetI16(in, 14), GetI16(in, 12), GetI16(in, 0), GetI16(in, 2), source, GetI16(in, 16), GetI16(in, 18),
                std::uint32_t(GetU8(in, 5)) << 16);
  return 0;
}
