// @file The kit's face-part drawings, by category and number.
#pragma once

#include "images/bmpfile.h"

#include <vector>

// Drawing `number` (1 to the category's count) of category index `category` (0-11), at its natural
// size, in the kit palette.
TDib8 KitDrawing(int category, int number);

// Every drawing of every category, made on `threads` threads (0: one per processor):
// result[category][number - 1]. The same on any number of threads.
std::vector<std::vector<TDib8>> KitAllDrawings(unsigned threads = 0);
