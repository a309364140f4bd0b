// @file Fuzz target: wave files of any content decode into a bounded sound or into nothing.
#include "platform/sys/wave_internal.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto sound = DecodeWave({data, size});
  if (!sound) return 0;
  if (sound->channels < 1 || sound->channels > 2 || sound->rate < 1000 || sound->rate > 192000 ||
      sound->SampleCount() % std::size_t(sound->channels) != 0 || sound->Frames() > kMaxWaveFrames)
    std::abort();
  (void)sound->FrameAtMs(sound->LengthMs());
  return 0;
}
