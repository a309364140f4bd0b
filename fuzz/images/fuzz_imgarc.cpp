// @file Fuzz target: arbitrary bytes opened as an image archive, every member found and loaded.
#include "images/imgarc.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The reader opens files by name: the input goes to a file of this process's own.
  static const std::string path = "/tmp/fuzz_imgarc." + std::to_string(getpid()) + ".img";
  if (!WriteFileAtomically(path, std::span<const std::uint8_t>(data, size))) return 0;
  {
    ImgArc archive(path);
    TPalette slot;
    for (int i = 0; i < archive.MemberCount(); ++i) {
      archive.FindMember(archive.Name(i));
      archive.LoadMember(i, slot);
    }
  }
  unlink(path.c_str());
  return 0;
}
