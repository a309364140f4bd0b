// @file Contact sheets of the kit for review: drawings in numbered grids on a neutral background, so
// that the white of the drawings shows.
#pragma once

#include "images/bmpfile.h"

#include <QImage>
#include <vector>

// The picture in its own colours.
QImage KitImageToQImage(const TDib8& image);
// A grid of the pictures at `zoom` times their size, `columns` wide, each numbered from `firstNumber`.
QImage ContactSheet(const std::vector<TDib8>& pictures, int zoom, int columns, int firstNumber = 1);
