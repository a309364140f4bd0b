// @file Reading a sound's frames for an audio output, with the fade-out of a stopped sound.
#include "platform/sys/wave_internal.h"

#include <algorithm>

TWaveReader::TWaveReader(std::shared_ptr<const TWaveSound> sound, std::size_t fromFrame)
    : sound_(std::move(sound)), next_(std::min(fromFrame, sound_->Frames())), end_(sound_->Frames()) {}

std::size_t TWaveReader::Read(std::span<std::int16_t> out) {
  const auto channels = std::size_t(sound_->channels);
  const std::size_t frames = std::min(out.size() / channels, end_ - next_);
  const std::size_t from = next_ * channels, count = frames * channels;
  if (sound_->samples.empty()) {
    for (std::size_t i = 0; i < count; ++i)
      out[i] = sound_->Sample(from + i);
  } else {
    std::copy_n(sound_->samples.data() + from, count, out.begin());
  }
  if (fadeFrames_ != 0) {
    for (std::size_t f = 0; f < frames; ++f) {
      // The gain falls from just under 1 to 0 over the fade; the last frame is silent.
      const std::size_t left = end_ - (next_ + f) - 1;
      for (std::size_t c = 0; c < channels; ++c) {
        std::int16_t& sample = out[f * channels + c];
        sample = std::int16_t(std::int32_t(sample) * std::int32_t(left) / std::int32_t(fadeFrames_));
      }
    }
  }
  next_ += frames;
  return frames;
}

void TWaveReader::FadeOut() {
  if (fadeFrames_ != 0 || AtEnd()) return;
  const std::size_t wanted = std::max<std::size_t>(1, std::size_t(sound_->rate) * kFadeOutMs / 1000);
  fadeFrames_ = std::min(wanted, end_ - next_);
  end_ = next_ + fadeFrames_;
}
