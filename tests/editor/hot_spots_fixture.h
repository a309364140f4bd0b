// @file Hot-spot file fixtures shared by the reader's and the reference window's tests.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct TSpotFixture {
  std::vector<std::pair<std::int16_t, std::int16_t>> vertices;
  std::string name;
  std::uint16_t unused = 0;
};

// A rectangle spot with corners (left, top) and (right, bottom).
TSpotFixture RectangleSpot(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                           std::string name);
