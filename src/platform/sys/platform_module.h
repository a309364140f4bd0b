// @file The platform's parts that bring large libraries with them (printing, the audio output) are shared
// modules, loaded on their first use so that the program starts without them.
#pragma once

// The entry `entry` of the module `name` (lib<name>.so in the program's module directory, loaded on the
// first call and kept), or null when the module or its entry cannot be loaded.
void* PlatformModuleEntry(const char* name, const char* entry);
