// @file The kit's sounds: the thirteen button clicks and the music of the two scenes, as wave files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int KitClickCount = 13;
// The music of the title scene and of the menu scene, named by the scene scripts.
inline constexpr const char* KitTitleMusicName = "sound/titul.wav";
inline constexpr const char* KitMenuMusicName = "sound/master.wav";

// "sound/btsnd1.wav" ... "sound/btsnd13.wav", for click 1 ... 13 (the category buttons in order,
// then the reference-face button).
std::string KitClickName(int click);

// Click `click` (1 ... 13): mono 16-bit samples, a fraction of a second long.
std::vector<std::int16_t> KitClick(int click);
// The two pieces: interleaved stereo 16-bit samples, a whole number of bars that loop seamlessly.
std::vector<std::int16_t> KitTitleMusic();
std::vector<std::int16_t> KitMenuMusic();

struct KitSoundFile {
  std::string name; // path in the kit
  std::vector<std::uint8_t> bytes;
};
// Every sound of the kit as a wave file (22050 Hz, 16 bits; clicks mono, music stereo).
std::vector<KitSoundFile> KitSoundFiles();
