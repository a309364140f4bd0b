// @file Fuzz target: the hot-spot file reader, the polygon test and the hot-spot names.
#include "editor/hot_spots.h"

#include <cstdlib>

// Reads the input as a hot-spot file and aborts if the reader does not report itself loaded,
// whatever the bytes, or if a name, category or hit test leaves its range.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const TCollHotSpots spots(std::span<const std::uint8_t>(data, size));
  // A negative declared count is taken as 0, so a file declaring -5 must yield no spots.
  if (!spots.Loaded() || spots.Count() > std::max(spots.DeclaredCount(), 0)) std::abort();
  for (int i = 0; i < spots.Count(); ++i) {
    const std::string name = spots.SpotName(i);
    if (name.size() > TLine::MaxNameLength) std::abort();
    HotSpotCategoryNumber(name);
    if (const auto part = ParseHotSpotName(name); part && (part->category < 0 || part->category > 11)) std::abort();
  }
  for (const auto& [x, y] : {std::pair{0, 0}, {150, 125}, {296, 249}, {-32768, 32767}, {32767, -32768}}) {
    const int spot = spots.SpotAt(x, y);
    if (spot < -1 || spot >= spots.Count()) std::abort();
  }
  return 0;
}
