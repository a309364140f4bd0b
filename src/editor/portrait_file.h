// @file The portrait file: "POR1" and the twelve part records in category order, 148 bytes, little-endian.
// Reading it rebuilds the portrait from the catalogue's drawings.
#pragma once

#include "editor/drawing_source.h"
#include "editor/editor_state.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

inline constexpr std::size_t PortraitMagicBytes = 4;
inline constexpr std::size_t PartRecordBytes = 12;
inline constexpr std::size_t PortraitFileBytes = PortraitMagicBytes + PartCategoryCount * PartRecordBytes; // 148

// The records of a portrait file read into `parts`: -1 when the file does not start with "POR1" (nothing
// changes), else how many records the file reached. Records after the file's end stay as they were; a
// record cut short is replaced as far as the file goes.
int DecodePortraitRecords(std::span<const std::uint8_t> file, TPortrait& parts);
// The 148 bytes of the portrait, records written as they are.
std::vector<std::uint8_t> EncodePortraitFile(const TPortrait& parts);
// True when `number` is a drawing of the category (1 to its count).
bool DrawingNumberInRange(int category, int number);

// Reads a portrait file into `parts` and loads the drawings of the present categories it names into
// `bitmaps` (natural size; a drawing that cannot be loaded leaves a blank, white part). With `check`, drawing
// numbers outside the category's range become 1 first. False for a file without "POR1", which changes
// nothing. Categories that the file makes absent keep their bitmaps but are no longer drawn. `missing`, when
// given, gets the path of each drawing that could not be loaded.
bool ReadPortraitFile(std::span<const std::uint8_t> file, bool check, TDrawingSource& drawings, TPortrait& parts,
                      TPartBitmaps& bitmaps, std::vector<std::string>* missing = nullptr);
// The first PortraitFileBytes of the file at a data path; none when it cannot be opened.
std::optional<std::vector<std::uint8_t>> ReadPortraitBytes(const std::string& path);

// Writes the portrait file through a temporary file renamed over `path`, with out-of-range drawing numbers
// of categories with a positive priority saved as 1. On success those numbers become 1 in `parts` as well; on failure
// nothing changes and the old file stays.
bool WritePortraitFile(const std::string& path, TPortrait& parts);
