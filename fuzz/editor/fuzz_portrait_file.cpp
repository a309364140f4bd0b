// @file Fuzz target: portrait file records read over an existing portrait.
#include "editor/portrait_file.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  TPortrait parts{};
  for (std::size_t i = 0; i < parts.size(); ++i)
    parts[i] = {1, 2, 3, 4, 5, std::int16_t(i)};
  const TPortrait before = parts;
  const int reached = DecodePortraitRecords(file, parts);
  if (reached < -1 || reached > PartCategoryCount) std::abort();
  // Records the file did not reach stay as they were.
  for (int i = std::max(reached, 0); i < PartCategoryCount; ++i) {
    if (!(parts[std::size_t(i)] == before[std::size_t(i)])) std::abort();
  }
  if (reached >= 0 && size >= PortraitFileBytes) {
    const auto encoded = EncodePortraitFile(parts);
    if (encoded.size() != PortraitFileBytes || !std::equal(encoded.begin(), encoded.end(), data)) std::abort();
  }
  for (int category = 0; category < PartCategoryCount; ++category) {
    DrawingNumberInRange(category, parts[std::size_t(category)].drawing);
  }
  return 0;
}
