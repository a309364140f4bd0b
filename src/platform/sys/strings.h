// @file The string table of a module. The program registers its table of texts by id; LoadString reads it
// as Windows reads a module's string resources, in code page 1251.
#pragma once

#include "platform/win/window.h"

#include <span>
#include <string_view>

// The running program's own module, whose string table the program registers.
inline constexpr HINSTANCE ProgramModule = 1;

// One string resource: its id and its text as the source writes it (UTF-8, as a resource script in the
// program's code page would be compiled).
struct TStringResource {
  UINT id;
  std::string_view text;
};

// Makes `table` the string table of `instance`, replacing any earlier one; the texts are converted to code
// page 1251 once (characters it lacks become '?'). An empty table removes the module's table.
void RegisterStringTable(HINSTANCE instance, std::span<const TStringResource> table);

// Copies string `id` of the module's table into `buffer`, cut to `bufferMax - 1` characters and
// zero-terminated; returns the number of characters copied. A string that the table lacks leaves the
// buffer empty and gives 0; a buffer of no characters gets nothing.
int LoadString(HINSTANCE instance, UINT id, char* buffer, int bufferMax);
