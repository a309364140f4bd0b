// @file Fuzz target: arbitrary bytes read as a bitmap file and made into a device bitmap.
#include "images/bmpfile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
// Pictures larger than this take seconds each under the fuzz build and reach no code that a smaller one
// does not; the reader's size bounds are covered by the bitmap tests.
constexpr std::uint64_t MaxFuzzPixels = std::uint64_t{1} << 20;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const BYTE> bytes(data, size);
  std::size_t position = 0;
  const auto headers = ReadBmpHeaders(bytes, position);
  if (!headers || std::uint64_t(std::llabs(headers->header.biWidth)) *
                          std::uint64_t(std::llabs(std::int64_t(headers->header.biHeight))) >
                      MaxFuzzPixels)
    return 0;
  const auto block = ReadBmpToBlock(bytes);
  if (!block) return 0;
  TPalette slot = MakeDibBlockPalette(*block);
  const TBitmap bitmap = DeviceBitmapFromBlock(*block, slot);
  if (bitmap) BlockFromDeviceBitmap(bitmap, BI_RGB, 8, slot);
  Dib8FromBlock(*block);
  return 0;
}
