// @file Fuzz target: a replay file, read as the program reads it before a run.
#include "shell/replay.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto script =
      ParseReplay(std::string_view(reinterpret_cast<const char*>(data), size), "f.replay", "/base", error);
  // A refused replay has to give a reason, so a missing script with an empty error text is a
  // failure.
  if (!script) {
    if (error.empty()) std::abort();
    return 0;
  }
  DWORD time = 0;
  int line = 0;
  for (const TReplayEvent& event : script->events) {
    if (event.time < time || event.line <= line) std::abort();
    time = event.time;
    line = event.line;
    const bool mouse = event.verb == TReplayEvent::Move || event.verb == TReplayEvent::Down ||
                       event.verb == TReplayEvent::Up || event.verb == TReplayEvent::Click ||
                       event.verb == TReplayEvent::DoubleClick;
    // The width and height themselves already lie off the screen.
    if (mouse && (event.point.x < 0 || event.point.x >= ReplayScreenWidth || event.point.y < 0 ||
                  event.point.y >= ReplayScreenHeight))
      std::abort();
    if (event.verb == TReplayEvent::Shot && !event.path) std::abort();
  }
  return 0;
}
