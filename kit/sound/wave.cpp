// @file Wave files: the RIFF header, one "fmt " chunk for PCM and one "data" chunk.
#include "sound/wave.h"

namespace {
// Builds the whole file in memory by appending bytes in a single pass: both size fields come from
// the sample count before anything is written, so the header needs no patching later. Numbers go
// out low byte first, whatever the byte order of the machine.
void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.push_back(std::uint8_t(value >> (8 * i)));
}

void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i)
    out.push_back(std::uint8_t(tag[i]));
}
} // namespace

std::vector<std::uint8_t> EncodeWaveFile(const std::vector<std::int16_t>& samples, int channels, int rate) {
  const std::uint32_t dataBytes = std::uint32_t(samples.size() * 2);
  const std::uint32_t blockAlign = std::uint32_t(channels) * 2;
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field: 44 header bytes less 8 make 36.
  Put(out, 36 + dataBytes, 4);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put(out, 16, 4);
  Put(out, 1, 2); // PCM
  Put(out, std::uint32_t(channels), 2);
  Put(out, std::uint32_t(rate), 4);
  Put(out, std::uint32_t(rate) * blockAlign, 4);
  Put(out, blockAlign, 2);
  Put(out, 16, 2); // bits per sample
  PutTag(out, "data");
  Put(out, dataBytes, 4);
  for (std::int16_t sample : samples)
    Put(out, std::uint16_t(sample), 2);
  return out;
}
