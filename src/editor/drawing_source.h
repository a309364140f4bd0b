// @file Where an editor window gets its drawings: its copy of the base directory, the shared palette it was
// given and its own archive reader.
#pragma once

#include "editor/catalogue.h"
#include "images/imgarc.h"
#include "platform/gdi/gdi.h"

#include <memory>
#include <string>
#include <string_view>

class TDrawingSource {
public:
  // `archiveName` empty: drawings are loose bitmap files under the base directory.
  TDrawingSource(std::string_view baseDir, const TPalette& palette, const std::string& archiveName);

  const std::string& BaseDir() const { return baseDir_; }
  TPalette& Palette() { return palette_; }
  const TPalette& Palette() const { return palette_; }

  // LoadDrawing through this source's palette and archive; null when the drawing is missing or claims more
  // than the largest picture of `category` (-1: a reference picture).
  TBitmap Load(const std::string& path, int category);
  // Drawing `number` of category `category`.
  TBitmap LoadPart(int category, int number);

private:
  std::string baseDir_;
  TPalette palette_;
  std::unique_ptr<ImgArc> archive_;
};
