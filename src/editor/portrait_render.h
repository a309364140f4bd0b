// @file Rendering a portrait file off-screen exactly as the canvas shows it, for `likoton-kit render`.
#pragma once

#include "editor/drawing_source.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The kit's shared palette: the colours of interfac\caption.bmp under `baseDir`, as the program takes them,
// else the image archive's colour table; a null palette when neither exists.
TPalette LoadKitPalette(const std::string& baseDir, const std::string& archivePath);

// The portrait file's parts composed on a 272 x 345 bitmap: the same drawings, order, transparency and
// stretching as the canvas, drawing numbers checked as loading a portrait checks them. None for a file
// without "POR1". `missing`, when given, gets the path of each drawing that could not be loaded (its part
// is left blank).
std::optional<TBitmap> RenderPortrait(std::span<const std::uint8_t> file, TDrawingSource& drawings,
                                      std::vector<std::string>* missing = nullptr);
