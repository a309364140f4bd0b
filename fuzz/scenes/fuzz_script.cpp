// @file Fuzz target: the script reading loop and the field operations on every line it gives.
#include "scenes/script.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto script = TScriptFile::FromBytes(std::span<const std::uint8_t>(data, size));
  ReadScriptLines(*script, [](char* line, int number) {
    if (std::strlen(line) >= TScriptFile::LineSize || line[0] == ';' || IsBlank(line)) std::abort();
    char copy[TScriptFile::LineSize];
    std::strcpy(copy, line);
    std::int16_t a, b, c, d;
    ReadFourInts(copy, a, b, c, d);
    char* rest = TrimSpaces(line);
    IsNul(rest);
    while (rest) {
      char* field = nullptr;
      rest = NextField(rest, field, number % 2 ? '#' : ',');
      ScriptInt(TrimSpaces(field));
    }
    return true;
  });
  return 0;
}
