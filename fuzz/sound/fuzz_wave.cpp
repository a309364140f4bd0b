// @file Fuzz target: wave files of any content decode into a bounded sound or into nothing, and the program's
// own reader of plain PCM gives what libsndfile gives for the same file.
#include "platform/sys/wave_internal.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const TWaveMemory input({data, size});
  const auto sound = DecodeWave(input);
  const auto library = DecodeWaveWithLibrary(input);
  const auto frames = [](const std::optional<TWaveSound>& s) { return s ? s->Frames() : 0; };
  if (frames(sound) != frames(library)) std::abort();
  if (!sound) return 0;
  if (sound->channels < 1 || sound->channels > 2 || sound->rate < 1000 || sound->rate > 192000 ||
      sound->SampleCount() % std::size_t(sound->channels) != 0 || sound->Frames() > kMaxWaveFrames)
    std::abort();
  if (library) {
    if (sound->channels != library->channels || sound->rate != library->rate) std::abort();
    for (std::size_t i = 0; i < sound->SampleCount(); ++i)
      if (sound->Sample(i) != library->Sample(i)) std::abort();
  }
  (void)sound->FrameAtMs(sound->LengthMs());
  return 0;
}
