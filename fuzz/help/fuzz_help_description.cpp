// @file Fuzz target: the help screen's description reader.
#include "help/help.h"

#include <cstdlib>

// Parses the input as a help description and aborts if a file name or prefix exceeds 79
// characters. The close button may be absent, but one that is read must carry id 200.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto script = TScriptFile::FromBytes(std::span<const std::uint8_t>(data, size));
  const THelpDescription d = ReadHelpDescription(*script);
  for (const std::string* text : {&d.background, &d.buttonBitmap, &d.picturePrefix, &d.textFile, &d.pageButtonScript[0],
                                  &d.pageButtonScript[1], &d.pageButtonScript[2]}) {
    if (text->size() > 79) std::abort();
  }
  if (d.closeButton && d.closeButton->Id != 200) std::abort();
  return 0;
}
