// @file The program's string table: the window title, the archive and configuration file names, the hints
// of the commands and the names of the part categories, and the text-label definitions.
#pragma once

#include "platform/sys/strings.h"

#include <span>

// The program's own module, whose string table this is.
inline constexpr HINSTANCE ProgramModule = 1;

std::span<const TStringResource> ProgramStringTable();
// Registers the table for the program's module (start-up does this before any string is loaded).
void RegisterProgramStrings(HINSTANCE instance);
