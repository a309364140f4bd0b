// @file Rendering a portrait file off-screen.
#include "editor/portrait_render.h"

#include "editor/portrait_compose.h"
#include "editor/portrait_file.h"
#include "images/bmpfile.h"
#include "images/imgarc.h"

// Makes a portrait picture without a window. LoadKitPalette supplies the colours; RenderPortrait
// reads the file bytes into an empty portrait and composes it on a canvas-sized bitmap.
TPalette LoadKitPalette(const std::string& baseDir, const std::string& archivePath) {
  TPalette slot;
  LoadBmpFile(baseDir + "interfac\\caption.bmp", slot);
  if (slot || archivePath.empty()) return slot;
  const ImgArc archive(archivePath);
  if (archive.ColorTable().empty()) return {};
  // No picture stands behind this 1 x 1 header; it carries the colour count to MakeDibPalette.
  BITMAPINFOHEADER header;
  header.biWidth = 1;
  header.biHeight = 1;
  header.biBitCount = 8;
  header.biClrUsed = DWORD(archive.ColorTable().size());
  return MakeDibPalette(header, archive.ColorTable());
}

std::optional<TBitmap> RenderPortrait(std::span<const std::uint8_t> file, TDrawingSource& drawings,
                                      std::vector<std::string>* missing) {
  // Zeroed, so categories that a short file does not reach have priority 0 and are not drawn.
  TPortrait parts{};
  TPartBitmaps bitmaps;
  if (!ReadPortraitFile(file, true, drawings, parts, bitmaps, missing)) return std::nullopt;
  TBitmap composed = CreateCompatibleBitmap(TScreenDC(), CanvasWidth, CanvasHeight);
  TBitmapDC dc(composed, drawings.Palette());
  ComposePortrait(dc, drawings.Palette(), {0, 0, CanvasWidth, CanvasHeight}, parts, bitmaps, -1);
  return composed;
}
