// @file The platform's parts that bring large libraries with them (printing, the audio output) are shared
// modules, loaded on their first use so that the program starts without them.
#pragma once

#include <type_traits>

// The entry `entry` of the module `name` (lib<name>.so in the program's module directory, loaded on the
// first call and kept), or null when the module or its entry cannot be loaded.
void* PlatformModuleEntry(const char* name, const char* entry);

// Calls the entry `entry` of the module `name` and returns what it returns, or null when the module or its
// entry cannot be loaded. `TEntry` is the entry's type, from its declaration: `ModuleEntry<decltype(F)>(name, "F")`.
template <typename TEntry> std::invoke_result_t<TEntry*> ModuleEntry(const char* name, const char* entry) {
  const auto function = reinterpret_cast<TEntry*>(PlatformModuleEntry(name, entry));
  return function ? function() : nullptr;
}
