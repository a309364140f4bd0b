// @file Fuzz target: arbitrary bytes read as a bitmap file and made into a device bitmap.
#include "images/bmpfile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto block = ReadBmpToBlock(std::span<const BYTE>(data, size));
  if (!block) return 0;
  TPalette slot = MakeDibBlockPalette(*block);
  const TBitmap bitmap = DeviceBitmapFromBlock(*block, slot);
  if (bitmap) BlockFromDeviceBitmap(bitmap, BI_RGB, 8, slot);
  Dib8FromBlock(*block);
  return 0;
}
