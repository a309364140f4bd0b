// @file The module likoton_wave_decode: wave files of the formats that the program does not read itself,
// decoded with libsndfile. libsndfile is shown only a plain wave file made of the format chunk and the data
// that is really there (see wave_decode.cpp), through its virtual I/O: the header from memory, the data
// read from the file in place as libsndfile asks for it.
#include "platform/sys/wave_internal.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

struct TStream {
  const TWaveLibraryInput& input;
  sf_count_t offset = 0;
  sf_count_t HeaderSize() const { return sf_count_t(input.header.size()); }
  sf_count_t Size() const { return HeaderSize() + sf_count_t(input.dataSize); }
};

sf_count_t StreamLength(void* user) { return static_cast<TStream*>(user)->Size(); }

// As on a file, a seek may go past the end (reads there give nothing); only before the start fails.
sf_count_t StreamSeek(sf_count_t offset, int whence, void* user) {
  auto& s = *static_cast<TStream*>(user);
  const sf_count_t base = whence == SEEK_CUR ? s.offset : whence == SEEK_END ? s.Size() : 0;
  if (offset < -base || offset > sf_count_t(kMaxWaveFileBytes)) return -1;
  s.offset = base + offset;
  return s.offset;
}

sf_count_t StreamRead(void* buffer, sf_count_t count, void* user) {
  auto& s = *static_cast<TStream*>(user);
  auto* out = static_cast<std::uint8_t*>(buffer);
  sf_count_t done = 0;
  if (s.offset < s.HeaderSize() && count > 0) {
    const sf_count_t n = std::min(count, s.HeaderSize() - s.offset);
    std::memcpy(out, s.input.header.data() + s.offset, std::size_t(n));
    done = n;
    s.offset += n;
  }
  if (done < count && s.offset < s.Size()) {
    const auto n = std::size_t(std::min(count - done, s.Size() - s.offset));
    const std::size_t got =
        s.input.source->ReadAt(s.input.dataOffset + std::uint64_t(s.offset - s.HeaderSize()), {out + done, n});
    done += sf_count_t(got);
    s.offset += sf_count_t(got);
  }
  return done;
}

sf_count_t StreamWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t StreamTell(void* user) { return static_cast<TStream*>(user)->offset; }

std::optional<TWaveSound> Decode(const TWaveLibraryInput& input) {
  TStream stream{input};
  SF_VIRTUAL_IO io{StreamLength, StreamSeek, StreamRead, StreamWrite, StreamTell};
  SF_INFO info{};
  SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &stream);
  if (!file) return std::nullopt;
  const int major = info.format & SF_FORMAT_TYPEMASK;
  std::optional<TWaveSound> result;
  if ((major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX) && info.channels >= 1 && info.channels <= 64 &&
      info.samplerate >= 1000 && info.samplerate <= 192000) {
    // Read in blocks, not by the header's frame count. Floating-point samples are read as floats and
    // scaled here: libsndfile would give them to sf_readf_short unscaled, full scale as 1, which is silence.
    constexpr std::size_t kBlockFrames = 16384;
    TWaveBuilder builder(info.channels, info.samplerate, info.frames > 0 ? std::size_t(info.frames) : 0);
    std::vector<short> block(kBlockFrames * std::size_t(info.channels));
    const int subtype = info.format & SF_FORMAT_SUBMASK;
    std::vector<float> floats(subtype == SF_FORMAT_FLOAT || subtype == SF_FORMAT_DOUBLE ? block.size() : 0);
    bool ok = true;
    for (;;) {
      const sf_count_t got = floats.empty() ? sf_readf_short(file, block.data(), sf_count_t(kBlockFrames))
                                            : sf_readf_float(file, floats.data(), sf_count_t(kBlockFrames));
      if (got <= 0) break;
      if (!floats.empty())
        std::transform(floats.begin(), floats.begin() + got * info.channels, block.begin(),
                       [](float f) { return short(std::lrint(std::clamp(f * 32768.0f, -32768.0f, 32767.0f))); });
      if (!builder.Add(std::span(block).first(std::size_t(got) * std::size_t(info.channels)))) {
        ok = false;
        break;
      }
    }
    if (ok && sf_error(file) == SF_ERR_NO_ERROR) result = builder.Finish();
  }
  sf_close(file);
  return result;
}

constexpr TWaveLibraryDecoder kDecoder{Decode};

} // namespace

extern "C" __attribute__((visibility("default"))) const TWaveLibraryDecoder* LikotonWaveDecoder() { return &kDecoder; }
