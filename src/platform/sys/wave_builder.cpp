// @file A decoded sound collected block by block, for the reader of plain PCM and for libsndfile's module.
#include "platform/sys/wave_internal.h"

#include <algorithm>

TWaveBuilder::TWaveBuilder(int fileChannels, int rate, std::size_t expectedFrames)
    : fileChannels_(std::size_t(fileChannels)) {
  sound_.channels = std::min(fileChannels, 2);
  sound_.rate = rate;
  // Only reserved: the pages that are never written cost no memory.
  sound_.highBytes.reserve(std::min(expectedFrames, kMaxWaveFrames) * std::size_t(sound_.channels));
}

bool TWaveBuilder::Add(std::span<std::int16_t> block) {
  const std::size_t frames = block.size() / fileChannels_;
  const auto keptChannels = std::size_t(sound_.channels);
  // The kept channels' samples, moved to the block's start.
  const std::size_t count = frames * keptChannels;
  if (fileChannels_ != keptChannels)
    for (std::size_t f = 0; f < frames; ++f)
      std::copy_n(block.begin() + std::ptrdiff_t(f * fileChannels_), keptChannels,
                  block.begin() + std::ptrdiff_t(f * keptChannels));
  const std::span<const std::int16_t> kept = block.first(count);
  if (!whole_ && std::any_of(kept.begin(), kept.end(), [](std::int16_t sample) { return (sample & 0xFF) != 0; })) {
    whole_ = true;
    sound_.samples.reserve(sound_.highBytes.capacity());
    for (const std::int8_t high : sound_.highBytes)
      sound_.samples.push_back(std::int16_t(high * 256));
    sound_.highBytes = {};
  }
  if (whole_) {
    sound_.samples.insert(sound_.samples.end(), kept.begin(), kept.end());
  } else {
    const std::size_t had = sound_.highBytes.size();
    sound_.highBytes.resize(had + count);
    std::transform(kept.begin(), kept.end(), sound_.highBytes.begin() + std::ptrdiff_t(had),
                   [](std::int16_t sample) { return std::int8_t(sample >> 8); });
  }
  return sound_.Frames() <= kMaxWaveFrames;
}
