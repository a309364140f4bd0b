// @file The program's string table, in each of its languages: the window title, the archive and
// configuration file names, the hints of the commands and the names of the part categories, the
// text-label definitions, and the texts of the program's own messages and dialogs.
#pragma once

#include "platform/sys/language.h"
#include "platform/sys/strings.h"

#include <span>

std::span<const TStringResource> ProgramStringTable(TLanguage language);
// Registers the table of the program's language for the program's module (start-up does this before any
// string is loaded).
void RegisterProgramStrings(HINSTANCE instance);
