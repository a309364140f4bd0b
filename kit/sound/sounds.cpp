// @file The kit's sound files: the clicks and the two pieces, encoded as wave files.
#include "sound/sounds.h"

#include "sound/synth.h"
#include "sound/wave.h"

#include <future>

std::string KitClickName(int click) { return "sound/btsnd" + std::to_string(click) + ".wav"; }

std::vector<KitSoundFile> KitSoundFiles() {
  std::vector<KitSoundFile> files;
  for (int click = 1; click <= KitClickCount; ++click)
    files.push_back({KitClickName(click), EncodeWaveFile(KitClick(click), 1, KitSampleRate)});
  // The two pieces take the longest: they are made side by side.
  auto title = std::async(std::launch::async, [] { return EncodeWaveFile(KitTitleMusic(), 2, KitSampleRate); });
  files.push_back({KitMenuMusicName, EncodeWaveFile(KitMenuMusic(), 2, KitSampleRate)});
  files.push_back({KitTitleMusicName, title.get()});
  return files;
}
