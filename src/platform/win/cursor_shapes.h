// @file The program's own hand cursor (resource "HANDCURS"), drawn by the layer: a pointing hand whose
// hot spot is the tip of the forefinger.
#pragma once

#include <array>
#include <string_view>

struct TCursorShape {
  int width, height, hotX, hotY;
  // '#' black, '.' white, anything else transparent; rows may be shorter than the width.
  std::array<std::string_view, 20> rows;
};

inline const TCursorShape& HandCursorShape() {
  static constexpr TCursorShape hand{
      16, 20, 5, 0, {"     ##",          "    #..#",         "    #..#",         "    #..#",         "    #..#",
                     "    #..###",       "    #..#..###",    "    #..#..#..##",  " ## #..#..#..#.#", "#..##........#.#",
                     "#...#..........#", " #.............#", "  #............#", "  #...........#",  "   #..........#",
                     "   #.........#",   "    #........#",   "    #........#",   "    ##########",   ""}};
  return hand;
}
