// @file Fuzz target: the button script reader, and the help screen's button description line.
#include "scenes/button.h"

#include <cstdlib>
#include <cstring>

// Feeds the same bytes to two readers, first as a whole button script and then as one description
// line. A script without a static picture must ask for its strip at once.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto script = TScriptFile::FromBytes(std::span<const std::uint8_t>(data, size));
  const TBUTTONSCRIPT button = ReadButtonScript(*script);
  if (button.FrameCount < 0 || button.FrameCount >= TBUTTONSCRIPT::MaxFrames || button.StripFile.size() > 79 ||
      button.StaticFile.size() > 79 || (button.StaticFile.empty() && !button.LoadStripNow))
    std::abort();
  char line[TScriptFile::LineSize] = {};
  // One byte stays unwritten, so the zeroed array still ends the string.
  std::memcpy(line, data, std::min(size, sizeof line - 1));
  const BTNDEF def = ReadButtonDef(line);
  if (def.Id != 200 || def.Kind != 0 || def.FrameCount != 0 || def.CaptionId != 0) std::abort();
  return 0;
}
