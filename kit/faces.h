// @file The ten reference faces of the kit: different people, each a portrait made of kit drawings.
#pragma once

#include "editor/catalogue.h"

#include <array>

struct KitReferenceFace {
  const char* who;                             // for the reader of this table
  std::array<int, PartCategoryCount> drawings; // per category; 0: absent
};

extern const std::array<KitReferenceFace, ReferenceFaceCount> KitReferenceFaces;
