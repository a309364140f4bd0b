// @file The face-part catalogue.
#include "editor/catalogue.h"

#include "images/bmpfile.h"
#include "platform/sys/files.h"

// Turns a category index and a drawing number into a file path, and loads the picture from an
// archive or a bitmap file within a size limit. A category's index is its row in the table, which
// gives both the folder for the path and the largest size accepted, so reordering rows changes
// which files an index reaches. LoadDrawing takes the path and the limit as separate arguments, so
// both must come from the same category.
const std::array<TPartCategory, PartCategoryCount> PartCategories = {{
    {113, "PART01", 78, 69, 120, 148, 60, 6},   // eyes
    {114, "PART02", 76, 114, 138, 60, 80, 4},   // nose
    {115, "PART03", 77, 97, 193, 90, 50, 4},    // lips
    {116, "PART04", 71, 67, 141, 148, 122, 8},  // face oval
    {117, "PART05", 74, 28, 13, 224, 225, 13},  // hair
    {118, "PART06", 72, 24, 213, 240, 150, 12}, // neck
    {119, "PART07", 42, 80, 180, 120, 80, 4},   // skin folds
    {120, "PART08", 51, 50, 125, 190, 80, 6},   // ears
    {121, "PART09", 9, 72, 160, 140, 130, 8},   // beard
    {122, "PART10", 14, 97, 190, 90, 60, 4},    // moustache
    {123, "PART11", 14, 60, 120, 170, 90, 6},   // glasses
    {124, "PART12", 11, 23, 23, 240, 150, 13},  // headwear
}};

namespace {

// A number as the file names write it: "00%d" below 10, else "0%d" (7 gives 007, 42 gives 042, 100 0100).
std::string NumberField(int n) { return (n < 10 ? "00" : "0") + std::to_string(n); }

// The limit counts the base directory too: 4095 characters pass, 4096 give an empty path.
std::string Bounded(std::string path) { return path.size() > MaxCataloguePath ? std::string() : path; }

} // namespace

// Category 9 with drawing 12 gives PART10\v10012.bmp. Only the category is checked here; keeping
// the number within 1 to drawingCount is up to the caller.
std::string DrawingPath(std::string_view baseDir, int category, int number) {
  if (category < 0 || category >= PartCategoryCount) return {};
  const int categoryNumber = category + 1;
  return Bounded(std::string(baseDir) + PartCategories[std::size_t(category)].folder + "\\v" +
                 (categoryNumber < 10 ? "0" : "") + std::to_string(categoryNumber) + NumberField(number) + ".bmp");
}

std::string ReferencePicturePath(std::string_view baseDir, int face) {
  return Bounded(std::string(baseDir) + "PART00\\v00" + NumberField(face) + ".bmp");
}

std::string ReferenceHotSpotPath(std::string_view baseDir, int face) {
  return Bounded(std::string(baseDir) + "collag\\v00" + NumberField(face) + ".hsp");
}

std::string ReferencePortraitPath(std::string_view baseDir, int face) {
  return Bounded(std::string(baseDir) + "collag\\v00" + NumberField(face) + ".por");
}

std::unique_ptr<ImgArc> OpenDrawingArchive(const std::string& archiveName) {
  if (archiveName.empty()) return nullptr;
  return std::make_unique<ImgArc>(archiveName);
}

// Every index outside the table, not just -1, gets the reference picture size.
TSize LargestDrawing(int category) {
  if (category < 0 || category >= PartCategoryCount) return {ReferencePictureWidth, ReferencePictureHeight};
  return {PartCategories[std::size_t(category)].width, PartCategories[std::size_t(category)].height};
}

namespace {

// The bitmap file's headers claim at most `largest`; only the headers are read.
bool FileClaimsAtMost(const std::string& path, TSize largest) {
  const auto file = TReadOnlyFile::Open(path);
  if (!file) return false;
  // The file header, the information header and the largest colour table.
  std::vector<BYTE> headers(14 + 40 + MaxDibColors * 4);
  // Cuts the buffer to the bytes really read, so that a short file's zero filler is not parsed as
  // header data.
  headers.resize(file->ReadAt(0, headers));
  std::size_t position = 0;
  const auto block = ReadBmpHeaders(headers, position);
  return block && ClaimsAtMost(block->header, largest);
}

} // namespace

// With an archive there is no fallback to the file on disk. LoadBmpFile takes no limit, so the
// headers are checked before it is called.
TBitmap LoadDrawing(const std::string& path, TPalette& slot, ImgArc* archive, TSize largest) {
  if (archive) return archive->LoadMemberByName(path, slot, largest);
  if (!FileClaimsAtMost(path, largest)) return {};
  return LoadBmpFile(path, slot);
}
