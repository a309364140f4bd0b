// @file Hot spots of a reference face.
#include "editor/hot_spots.h"

#include "images/le.h"
#include "platform/sys/files.h"

#include <algorithm>

// Turns the bytes of a hot-spot file into named polygons, then finds the polygon under a point and
// the part its name stands for. TCollHotSpots::ReadFrom walks the records with one offset, which
// TLine::Read moves on only when a record is sound, so the first bad record ends the walk. SpotAt
// asks the polygons in file order, and the name it leads to is read loosely for hints by
// HotSpotCategoryNumber or strictly by ParseHotSpotName.
bool TLine::Read(std::span<const std::uint8_t> file, std::size_t& offset) {
  *this = TLine();
  if (!Fits(file, offset, 4)) return false;
  const std::size_t blockSize = GetU16(file, offset);
  const int count = GetI16(file, offset + 2);
  const std::size_t blockStart = offset + 4;
  // Checked before subspan, whose behaviour is undefined for a range outside the file.
  if (!Fits(file, blockStart, blockSize)) return false;
  const std::span<const std::uint8_t> block = file.subspan(blockStart, blockSize);
  // The sign is tested first, because a negative count would become a huge size_t. Three vertices
  // need 12 bytes of the block.
  if (count < 0 || std::size_t(count) * 4 > blockSize) return false;

  vertices_.resize(std::size_t(count));
  for (std::size_t i = 0; i < vertices_.size(); ++i) {
    vertices_[i] = {GetI16(block, 4 * i), GetI16(block, 4 * i + 2)};
  }
  // The name runs to its terminator or the end of the block; the unused value follows the terminator and
  // reads as 0 where the block ends first.
  const std::size_t nameStart = std::size_t(count) * 4;
  // The check above keeps nameStart within the block; vertices that fill it completely leave an
  // empty name.
  const auto nameBytes = block.subspan(nameStart);
  const auto terminator = std::find(nameBytes.begin(), nameBytes.end(), std::uint8_t{0});
  const std::size_t nameLength = std::size_t(terminator - nameBytes.begin());
  // Only the stored name is cut at MaxNameLength; nameLength keeps the full length, so the value
  // after the terminator is still found.
  name_.assign(nameBytes.begin(), nameBytes.begin() + std::ptrdiff_t(std::min(nameLength, MaxNameLength)));
  unused_ = GetU16(block, nameStart + nameLength + 1);
  // Moves on by the declared size, so spare bytes at the end of a block are skipped.
  offset = blockStart + blockSize;
  return true;
}

bool PolygonContainsPoint(std::span<const THotSpotVertex> vertices, int px, int py) {
  const std::size_t n = vertices.size();
  if (n < 3) return false;
  int crossings = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const THotSpotVertex a = vertices[i];
    // The modulo joins the last vertex to the first, so the file need not repeat it.
    const THotSpotVertex b = vertices[(i + 1) % n];
    // The half-open range counts a vertex shared by two edges running on in x once, and skips
    // vertical edges, which would make the division below divide by zero.
    if (!(std::min(a.x, b.x) <= px && px < std::max(a.x, b.x))) continue;
    // 64-bit, so that vertices far outside the picture cannot overflow; inside it this is the 32-bit value.
    const std::int64_t yc = a.y + (std::int64_t(px - a.x) * (b.y - a.y)) / (b.x - a.x);
    // For the square (0,0), (10,0), (10,10), (0,10), the point (5,5) lies below the top edge only:
    // one crossing, inside. At (5,10) both edges count, so it is outside.
    if (py >= yc) ++crossings;
  }
  return crossings % 2 == 1;
}

bool TLine::ContainsPoint(int px, int py) const { return PolygonContainsPoint(vertices_, px, py); }

TCollHotSpots::TCollHotSpots(const std::string& path) {
  if (path.empty()) return;
  const auto file = TReadOnlyFile::Open(path);
  if (!file) return;
  std::vector<std::uint8_t> bytes(std::size_t(std::min<std::uint64_t>(file->Size(), MaxHotSpotFileBytes)));
  // Cut to the bytes really read, so a short read is not taken for a file ending in zeros.
  bytes.resize(file->ReadAt(0, bytes));
  ReadFrom(bytes);
}

TCollHotSpots::TCollHotSpots(std::span<const std::uint8_t> file) { ReadFrom(file); }

void TCollHotSpots::ReadFrom(std::span<const std::uint8_t> file) {
  // A file under two bytes or a negative count gives no spots.
  declaredCount_ = Fits(file, 0, 2) ? GetI16(file, 0) : 0;
  std::size_t offset = 2;
  for (int i = 0; i < declaredCount_; ++i) {
    TLine line;
    if (!line.Read(file, offset)) break;
    lines_.push_back(std::move(line));
  }
  // Also set when the records broke off early; Count is then smaller than DeclaredCount.
  loaded_ = true;
}

int TCollHotSpots::SpotAt(int px, int py) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].ContainsPoint(px, py)) return int(i);
  }
  return -1;
}

std::string TCollHotSpots::SpotName(int index) const {
  if (index < 0 || index >= Count()) return {};
  return lines_[std::size_t(index)].Name();
}

int LeadingDecimal(std::string_view text) {
  int value = 0;
  // Stopping after four digits keeps the value at 9999 or less, so it cannot overflow.
  for (std::size_t i = 0; i < text.size() && i < 4 && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// The size test keeps an empty name away from substr, which would throw.
int HotSpotCategoryNumber(std::string_view name) { return name.size() > 1 ? LeadingDecimal(name.substr(1, 2)) : 0; }

std::optional<THotSpotPart> ParseHotSpotName(std::string_view name) {
  if (name.size() != 6 || name[0] != 'v') return std::nullopt;
  if (!std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  const int categoryNumber = LeadingDecimal(name.substr(1, 2));
  if (categoryNumber < 1 || categoryNumber > 12) return std::nullopt;
  // The category becomes an index while the drawing keeps its number: "v12003" gives category 11,
  // drawing 3.
  return THotSpotPart{categoryNumber - 1, LeadingDecimal(name.substr(3, 3))};
}
