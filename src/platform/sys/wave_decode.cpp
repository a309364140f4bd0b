// @file Wave files decoded with libsndfile from memory. The RIFF chunks are walked here, with every size
// checked against the file, and libsndfile is shown only a plain wave file made of the format chunk and
// the data that is really there: its own parser never meets a damaged header or an odd chunk (some make it
// loop for a very long time). Formats, channels, rate and length are bounded.
#include "platform/sys/wave_internal.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
constexpr std::uint16_t Le16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
void PutLe32(std::vector<std::uint8_t>& out, std::size_t value) {
  for (int i = 0; i < 4; ++i)
    out.push_back(std::uint8_t(value >> (8 * i)));
}

// The two chunks that make a sound.
struct TWaveChunks {
  std::span<const std::uint8_t> format, data;
};

// The first format chunk and the first data chunk after it; none when the file is not a RIFF WAVE file
// with both. A chunk that claims more than the file holds is cut at the file's end.
std::optional<TWaveChunks> FindChunks(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return std::nullopt;
  TWaveChunks chunks;
  std::size_t at = 12;
  while (bytes.size() - at >= 8) {
    const std::uint8_t* header = bytes.data() + at;
    const std::size_t size = std::min<std::size_t>(Le32(header + 4), bytes.size() - at - 8);
    const auto body = bytes.subspan(at + 8, size);
    if (std::memcmp(header, "fmt ", 4) == 0 && chunks.format.empty()) {
      chunks.format = body;
    } else if (std::memcmp(header, "data", 4) == 0 && !chunks.format.empty()) {
      chunks.data = body;
      return chunks;
    }
    at += 8 + size + (size & 1); // chunks are padded to an even size
    if (at > bytes.size()) break;
  }
  return std::nullopt;
}

// Format tags libsndfile is given: PCM, IEEE float, A-law, mu-law, and the extensible header.
bool AcceptedFormat(std::span<const std::uint8_t> format) {
  if (format.size() < 16 || format.size() > 64) return false;
  const std::uint16_t tag = Le16(format.data());
  return tag == 0x0001 || tag == 0x0003 || tag == 0x0006 || tag == 0x0007 || tag == 0xFFFE;
}

// libsndfile's virtual I/O over a plain wave file: a header made here, then the data in place.
struct TWaveStream {
  std::vector<std::uint8_t> header;
  std::span<const std::uint8_t> data;
  sf_count_t offset = 0;
  sf_count_t Size() const { return sf_count_t(header.size() + data.size()); }
};

sf_count_t StreamLength(void* user) { return static_cast<TWaveStream*>(user)->Size(); }

// As on a file, a seek may go past the end (reads there give nothing); only before the start fails.
sf_count_t StreamSeek(sf_count_t offset, int whence, void* user) {
  auto& s = *static_cast<TWaveStream*>(user);
  const sf_count_t base = whence == SEEK_CUR ? s.offset : whence == SEEK_END ? s.Size() : 0;
  if (offset < -base || offset > sf_count_t(kMaxWaveFileBytes)) return -1;
  s.offset = base + offset;
  return s.offset;
}

sf_count_t StreamRead(void* buffer, sf_count_t count, void* user) {
  auto& s = *static_cast<TWaveStream*>(user);
  auto* out = static_cast<std::uint8_t*>(buffer);
  sf_count_t done = 0;
  while (done < count && s.offset < s.Size()) {
    const bool inHeader = s.offset < sf_count_t(s.header.size());
    const std::uint8_t* from =
        inHeader ? s.header.data() + s.offset : s.data.data() + (s.offset - sf_count_t(s.header.size()));
    const sf_count_t left = inHeader ? sf_count_t(s.header.size()) - s.offset : s.Size() - s.offset;
    const sf_count_t n = std::min(count - done, left);
    std::memcpy(out + done, from, std::size_t(n));
    done += n;
    s.offset += n;
  }
  return done;
}

sf_count_t StreamWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t StreamTell(void* user) { return static_cast<TWaveStream*>(user)->offset; }

} // namespace

std::optional<TWaveSound> DecodeWave(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > kMaxWaveFileBytes) return std::nullopt;
  const auto chunks = FindChunks(bytes);
  if (!chunks || !AcceptedFormat(chunks->format)) return std::nullopt;

  TWaveStream stream;
  const std::size_t formatSize = chunks->format.size() + (chunks->format.size() & 1);
  auto& h = stream.header;
  h.insert(h.end(), {'R', 'I', 'F', 'F'});
  PutLe32(h, 4 + 8 + formatSize + 8 + chunks->data.size());
  h.insert(h.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLe32(h, formatSize);
  h.insert(h.end(), chunks->format.begin(), chunks->format.end());
  h.resize(20 + formatSize);
  h.insert(h.end(), {'d', 'a', 't', 'a'});
  PutLe32(h, chunks->data.size());
  stream.data = chunks->data;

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
    // Read in blocks, not by the header's frame count. The high bytes are kept while every low byte read
    // is 0; the first sample with another turns the sound into whole samples.
    constexpr std::size_t kBlockFrames = 16384;
    const auto fileChannels = std::size_t(info.channels);
    const auto keptChannels = std::size_t(sound.channels);
    if (info.frames > 0)
      sound.highBytes.reserve(std::min<std::size_t>(std::size_t(info.frames), kMaxWaveFrames) * keptChannels);
    std::vector<short> block(kBlockFrames * fileChannels);
    bool whole = false, ok = true;
    for (;;) {
      const sf_count_t got = sf_readf_short(file, block.data(), sf_count_t(kBlockFrames));
      const std::size_t frames = got > 0 ? std::size_t(got) : 0;
      // The kept channels' samples, moved to the block's start.
      const std::size_t count = frames * keptChannels;
      if (fileChannels != keptChannels)
        for (std::size_t f = 0; f < frames; ++f)
          std::copy_n(block.begin() + std::ptrdiff_t(f * fileChannels), keptChannels,
                      block.begin() + std::ptrdiff_t(f * keptChannels));
      const std::span<const short> kept(block.data(), count);
      if (!whole && std::any_of(kept.begin(), kept.end(), [](short sample) { return (sample & 0xFF) != 0; })) {
        whole = true;
        sound.samples.reserve(sound.highBytes.capacity());
        for (const std::int8_t high : sound.highBytes)
          sound.samples.push_back(std::int16_t(high * 256));
        sound.highBytes = {};
      }
      if (whole) {
        sound.samples.insert(sound.samples.end(), kept.begin(), kept.end());
      } else {
        const std::size_t had = sound.highBytes.size();
        sound.highBytes.resize(had + count);
        std::transform(kept.begin(), kept.end(), sound.highBytes.begin() + std::ptrdiff_t(had),
                       [](short sample) { return std::int8_t(sample >> 8); });
      }
      if (sound.Frames() > kMaxWaveFrames) {
        ok = false;
        break;
      }
      if (frames == 0) break;
    }
    if (ok && sf_error(file) == SF_ERR_NO_ERROR) result = std::move(sound);
  }
  sf_close(file);
  return result;
}
