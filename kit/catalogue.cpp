// @file Names of the kit's drawings, following the catalogue's path rules.
#include "catalogue.h"

#include <cctype>
#include <cstdio>

// Builds names from a zero-based category and a number padded to three digits up to 99: category
// 0, number 12 gives v01012, which the member name extends and upper-cases.
std::string KitDrawingName(int category, int number) {
  char name[16];
  std::snprintf(name, sizeof name, number < 10 ? "v%02d00%d" : "v%02d0%d", category + 1, number);
  return name;
}

std::string KitMemberName(int category, int number) {
  std::string name = KitDrawingName(category, number) + ".bmp";
  for (char& c : name)
    c = char(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// A negative index must return before the table is read.
std::string KitFolderName(int category) {
  return category < 0 ? "PART00" : PartCategories[std::size_t(category)].folder;
}
