// @file PNG files of the platform layer's own pictures: shots of the screen and printed pages.
#pragma once

#include <QImage>

#include <string>

// `picture` as the PNG file at `path`, through a temporary file that takes the old one's place only once it
// is complete (WriteFileAtomically); on any failure the old file is left as it was.
bool WritePngFile(const std::string& path, const QImage& picture);
