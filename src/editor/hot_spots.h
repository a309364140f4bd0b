// @file Hot spots of a reference face: named polygons over its picture, one for each part the face is made
// of, read from the face's hot-spot file.
//
// The file, little-endian: a 16-bit signed count, then that many records of S (16-bit unsigned, the bytes
// after the next field), N (16-bit signed vertex count), N vertices of 16-bit signed x and y, the name
// zero-terminated, and a 16-bit value kept and not used. A record that claims more bytes than the file holds
// ends the reading, as the end of the file does; the spots read before it stay.
#pragma once

#include "platform/gdi/gdi.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct THotSpotVertex {
  std::int16_t x = 0, y = 0;
};

// A crossing count along a vertical ray upwards from the point: each edge covers the x range from its left
// end up to, but not including, its right end, and counts when the point lies on or below it. Fewer than three
// vertices contain nothing.
bool PolygonContainsPoint(std::span<const THotSpotVertex> vertices, int px, int py);

// One hot spot.
class TLine {
public:
  static constexpr std::size_t MaxNameLength = 50;

  TLine() = default;
  // Reads the record that starts at `offset` and moves `offset` past it. False, with the spot left empty,
  // when the record does not fit the file or its vertices do not fit its block.
  bool Read(std::span<const std::uint8_t> file, std::size_t& offset);

  // PolygonContainsPoint of the spot's vertices.
  bool ContainsPoint(int px, int py) const;

  const std::string& Name() const { return name_; }
  int VertexCount() const { return int(vertices_.size()); }
  const std::vector<THotSpotVertex>& Vertices() const { return vertices_; }
  std::uint16_t Unused() const { return unused_; }

private:
  std::string name_;
  std::uint16_t unused_ = 0;
  std::vector<THotSpotVertex> vertices_;
};

// The hot spots of one face, in file order.
class TCollHotSpots {
public:
  TCollHotSpots() = default;
  // Reads the hot-spot file at a data path; an empty path or a file that cannot be opened gives no spots.
  explicit TCollHotSpots(const std::string& path);
  // Reads hot-spot file bytes.
  explicit TCollHotSpots(std::span<const std::uint8_t> file);

  bool Loaded() const { return loaded_; }
  int DeclaredCount() const { return declaredCount_; } // as the file gives it
  int Count() const { return int(lines_.size()); }
  const TLine& Line(int index) const { return lines_[std::size_t(index)]; } // 0 <= index < Count()

  // The first spot in file order whose polygon contains the point; -1 when none (or nothing was loaded).
  int SpotAt(int px, int py) const;
  // The spot's name; empty for an index out of range.
  std::string SpotName(int index) const;

private:
  void ReadFrom(std::span<const std::uint8_t> file);

  bool loaded_ = false;
  int declaredCount_ = 0;
  std::vector<TLine> lines_;
};

// Files larger than this are read only up to here, as if they ended there.
inline constexpr std::size_t MaxHotSpotFileBytes = std::size_t{4} << 20;

// The decimal value of the leading digits of `text` (0 when it starts with none), at most 4 digits.
int LeadingDecimal(std::string_view text);
// The category number (1-12 for a real drawing) that a hot-spot name carries in its second and third
// characters, as the hint line reads it.
int HotSpotCategoryNumber(std::string_view name);

struct THotSpotPart {
  int category = 0; // 0-11
  int drawing = 0;  // the drawing number, 0-999
};
// The part that a hot-spot name stands for, when the name is the plain form "v" + two-digit category
// number (01-12) + three-digit drawing number; none otherwise, so that a file never chooses the path that
// the canvas opens.
std::optional<THotSpotPart> ParseHotSpotName(std::string_view name);
