// @file Where an editor window gets its drawings.
#include "editor/drawing_source.h"

// Turns a path, or a category and drawing number, into a bitmap; LoadPart only builds the path and
// passes on to Load, which reads with this source's palette and archive.
TDrawingSource::TDrawingSource(std::string_view baseDir, const TPalette& palette, const std::string& archiveName)
    : baseDir_(baseDir), palette_(palette), archive_(OpenDrawingArchive(archiveName)) {}

TBitmap TDrawingSource::Load(const std::string& path, int category) {
  // An empty path ends here with a null bitmap, before any lookup.
  if (path.empty()) return {};
  return LoadDrawing(path, palette_, archive_.get(), LargestDrawing(category));
}

TBitmap TDrawingSource::LoadPart(int category, int number) {
  return Load(DrawingPath(baseDir_, category, number), category);
}
