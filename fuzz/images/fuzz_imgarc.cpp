// @file Fuzz target: arbitrary bytes opened as an image archive, every member found and loaded.
#include "images/imgarc.h"

#include "input_file.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ImgArc archive(WriteInputFile("f.img", data, size));
  TPalette slot;
  for (int i = 0; i < archive.MemberCount(); ++i) {
    archive.FindMember(archive.Name(i));
    archive.LoadMember(i, slot);
  }
  return 0;
}
