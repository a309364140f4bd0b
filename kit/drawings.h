// @file The kit's face-part drawings, by category and number.
#pragma once

#include "images/bmpfile.h"

#include <functional>
#include <vector>

// Drawing `number` (1 to the category's count) of category index `category` (0-11), at its natural
// size, in the kit palette.
TDib8 KitDrawing(int category, int number);

// Every drawing of every category, made on `threads` threads (0: one per processor):
// result[category][number - 1]. The same on any number of threads. The tasks `alongside` run on the
// same threads, started before the drawings.
std::vector<std::vector<TDib8>> KitAllDrawings(unsigned threads = 0,
                                               const std::vector<std::function<void()>>& alongside = {});
