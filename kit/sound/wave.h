// @file Wave files: 16-bit PCM samples in a RIFF "WAVE" container.
#pragma once

#include <cstdint>
#include <vector>

// A complete wave file of interleaved 16-bit samples, `channels` per frame, at `rate` frames per second.
std::vector<std::uint8_t> EncodeWaveFile(const std::vector<std::int16_t>& samples, int channels, int rate);
