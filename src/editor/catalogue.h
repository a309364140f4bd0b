// @file The face-part catalogue: the twelve part categories, the ten reference faces, the paths of their
// drawings and files, and loading a drawing from the image archive or as a bitmap file.
#pragma once

#include "images/imgarc.h"
#include "platform/gdi/gdi.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct TPartCategory {
  std::int16_t nameStringId; // string resource of the category's name: 113 + index
  const char* folder;
  std::int16_t drawingCount;       // drawings are numbered 1 to drawingCount
  std::int16_t defaultX, defaultY; // top-left corner on the portrait canvas
  std::int16_t width, height;      // natural size of every drawing of the category
  std::int16_t pickPriority;       // smaller wins
};

inline constexpr int PartCategoryCount = 12;
// In category order: eyes, nose, lips, face oval, hair, neck, skin folds, ears, beard, moustache, glasses,
// headwear.
extern const std::array<TPartCategory, PartCategoryCount> PartCategories;

inline constexpr int ReferenceFaceCount = 10;
inline constexpr std::int16_t ReferenceSetNameStringId = 126;
inline constexpr int ReferencePictureWidth = 297;
inline constexpr int ReferencePictureHeight = 250;

// Paths under the base directory (ProgramDir, ending in a separator), written with backslashes as the
// program writes its data paths: PART01\v01007.bmp for category index 0, drawing 7. An unknown category
// gives an empty path; so does a path longer than MaxCataloguePath (it would name some other file).
inline constexpr std::size_t MaxCataloguePath = 4095;
std::string DrawingPath(std::string_view baseDir, int category, int number);
std::string ReferencePicturePath(std::string_view baseDir, int face);  // PART00\v00003.bmp
std::string ReferenceHotSpotPath(std::string_view baseDir, int face);  // collag\v00003.hsp
std::string ReferencePortraitPath(std::string_view baseDir, int face); // collag\v00003.por

// The largest picture a drawing of the category may claim: its natural size; the reference pictures
// (category -1) are ReferencePictureWidth x ReferencePictureHeight.
TSize LargestDrawing(int category);

// The archive that an editor window reads its drawings from: none when the archive name is empty (the
// drawings are then bitmap files). A missing archive file gives a reader without members, not none.
std::unique_ptr<ImgArc> OpenDrawingArchive(const std::string& archiveName);

// A drawing through the caller's palette slot: the archive member named by the path's file name when
// `archive` is given, else the bitmap file at the path. A null bitmap when it is missing, and when its
// header claims a picture wider or taller than `largest` (refused before anything is decoded).
TBitmap LoadDrawing(const std::string& path, TPalette& slot, ImgArc* archive, TSize largest);
