// @file Wave files decoded with libsndfile from memory: only RIFF WAVE, with bounded channels, rate and
// length.
#include "platform/sys/wave_internal.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace {

// libsndfile's virtual I/O over a byte span.
struct TMemoryStream {
  std::span<const std::uint8_t> bytes;
  sf_count_t offset = 0;
};

sf_count_t StreamLength(void* user) { return sf_count_t(static_cast<TMemoryStream*>(user)->bytes.size()); }

sf_count_t StreamSeek(sf_count_t offset, int whence, void* user) {
  auto& s = *static_cast<TMemoryStream*>(user);
  const sf_count_t size = sf_count_t(s.bytes.size());
  const sf_count_t base = whence == SEEK_CUR ? s.offset : whence == SEEK_END ? size : 0;
  if (offset < -base || offset > size - base) return -1;
  s.offset = base + offset;
  return s.offset;
}

sf_count_t StreamRead(void* buffer, sf_count_t count, void* user) {
  auto& s = *static_cast<TMemoryStream*>(user);
  const sf_count_t n = std::clamp<sf_count_t>(sf_count_t(s.bytes.size()) - s.offset, 0, std::max<sf_count_t>(count, 0));
  std::memcpy(buffer, s.bytes.data() + s.offset, std::size_t(n));
  s.offset += n;
  return n;
}

sf_count_t StreamWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t StreamTell(void* user) { return static_cast<TMemoryStream*>(user)->offset; }

bool IsRiffWave(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
         std::memcmp(bytes.data() + 8, "WAVE", 4) == 0;
}

} // namespace

std::optional<TWaveSound> DecodeWave(std::span<const std::uint8_t> bytes) {
  if (!IsRiffWave(bytes) || bytes.size() > kMaxWaveFileBytes) return std::nullopt;
  TMemoryStream stream{bytes, 0};
  SF_VIRTUAL_IO io{StreamLength, StreamSeek, StreamRead, StreamWrite, StreamTell};
  SF_INFO info{};
  SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &stream);
  if (!file) return std::nullopt;
  const int major = info.format & SF_FORMAT_TYPEMASK;
  std::optional<TWaveSound> result;
  if ((major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX) && info.channels >= 1 && info.channels <= 64 &&
      info.samplerate >= 1000 && info.samplerate <= 192000) {
    TWaveSound sound;
    sound.channels = std::min(info.channels, 2);
    sound.rate = info.samplerate;
    // Read in blocks, not by the header's frame count, which a damaged file may state as anything.
    constexpr std::size_t kBlockFrames = 4096;
    std::vector<short> block(kBlockFrames * std::size_t(info.channels));
    bool ok = true;
    for (;;) {
      const sf_count_t got = sf_readf_short(file, block.data(), sf_count_t(kBlockFrames));
      if (got <= 0) break;
      if (sound.Frames() + std::size_t(got) > kMaxWaveFrames) {
        ok = false;
        break;
      }
      for (sf_count_t f = 0; f < got; ++f)
        for (int c = 0; c < sound.channels; ++c)
          sound.samples.push_back(block[std::size_t(f) * std::size_t(info.channels) + std::size_t(c)]);
    }
    if (ok && sf_error(file) == SF_ERR_NO_ERROR) result = std::move(sound);
  }
  sf_close(file);
  return result;
}
