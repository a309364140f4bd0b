// @file Fuzz target: the help compiler, from a help source to a help file that the help file reader takes.
#include "help/help_compile.h"
#include "help/help_file.h"

#include "offscreen_application.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  StartOffscreenApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto file = CompileHelpSource(std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (!file) {
    if (error.empty()) std::abort();
    return 0;
  }
  // What the compiler writes, the reader reads back whole.
  const auto help = THelpFile::FromBytes(*file, &error);
  if (!help) std::abort();
  for (const auto& entry : help->Index())
    if (!help->ReadPage(help->FindPageOffset(entry.page))) std::abort();
  return 0;
}
