// @file Wave files: the RIFF chunks are walked here, with every size checked against the file, and plain
// PCM is read here in blocks. Any other format goes to libsndfile, which is shown only a plain wave file made
// of the format chunk and the data that is really there: its own parser never meets a damaged header or an
// odd chunk (some make it loop for a very long time). Formats, channels, rate and length are bounded.
#include "platform/sys/platform_module.h"
#include "platform/sys/wave_internal.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
constexpr std::uint16_t Le16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
void PutLe32(std::vector<std::uint8_t>& out, std::uint64_t value) {
  for (int i = 0; i < 4; ++i)
    out.push_back(std::uint8_t(value >> (8 * i)));
}

// The largest format chunk taken (the extensible header is 40 bytes).
constexpr std::size_t kMaxFormatBytes = 64;

// Where a sound lies in its file: the first format chunk and the first data chunk after it.
struct TWaveLayout {
  std::vector<std::uint8_t> format; // empty when the chunk is larger than kMaxFormatBytes
  std::uint64_t formatSize = 0;
  std::uint64_t dataOffset = 0, dataSize = 0;
};

// None when the file is not a RIFF WAVE file with both chunks. A chunk that claims more than the file holds
// is cut at the file's end.
std::optional<TWaveLayout> FindChunks(const TWaveSource& source) {
  const std::uint64_t size = source.Size();
  std::array<std::uint8_t, 12> riff{};
  if (size < 12 || size > kMaxWaveFileBytes || source.ReadAt(0, riff) != riff.size() ||
      std::memcmp(riff.data(), "RIFF", 4) != 0 || std::memcmp(riff.data() + 8, "WAVE", 4) != 0)
    return std::nullopt;
  TWaveLayout layout;
  std::uint64_t at = 12;
  while (size - at >= 8) {
    std::array<std::uint8_t, 8> header{};
    if (source.ReadAt(at, header) != header.size()) return std::nullopt;
    const std::uint64_t chunkSize = std::min<std::uint64_t>(Le32(header.data() + 4), size - at - 8);
    // A format chunk of no bytes counts as none: a later one is taken.
    if (std::memcmp(header.data(), "fmt ", 4) == 0 && layout.formatSize == 0) {
      layout.formatSize = chunkSize;
      if (chunkSize <= kMaxFormatBytes) {
        layout.format.resize(std::size_t(chunkSize));
        if (source.ReadAt(at + 8, layout.format) != layout.format.size()) return std::nullopt;
      }
    } else if (std::memcmp(header.data(), "data", 4) == 0 && layout.formatSize != 0) {
      layout.dataOffset = at + 8;
      layout.dataSize = chunkSize;
      return layout;
    }
    at += 8 + chunkSize + (chunkSize & 1); // chunks are padded to an even size
    if (at > size) break;
  }
  return std::nullopt;
}

// Format tags decoded: PCM, IEEE float, A-law, mu-law, and the extensible header.
bool AcceptedFormat(std::span<const std::uint8_t> format) {
  if (format.size() < 16) return false;
  const std::uint16_t tag = Le16(format.data());
  return tag == 0x0001 || tag == 0x0003 || tag == 0x0006 || tag == 0x0007 || tag == 0xFFFE;
}

// Plain PCM, which is read here: 8 bits (unsigned) or 16 bits (signed) a sample, little-endian, and a
// block of exactly a frame's bytes. libsndfile decodes the same files to the same samples.
struct TPcmFormat {
  int channels, rate, bytesPerSample;
  std::size_t BlockBytes() const { return std::size_t(channels * bytesPerSample); }
};

std::optional<TPcmFormat> PlainPcm(std::span<const std::uint8_t> format) {
  const int tag = Le16(format.data()), channels = Le16(format.data() + 2), blockAlign = Le16(format.data() + 12),
            bits = Le16(format.data() + 14);
  const std::uint32_t rate = Le32(format.data() + 4);
  if (tag != 0x0001 || (bits != 8 && bits != 16) || channels < 1 || channels > 64 || rate < 1000 || rate > 192000 ||
      blockAlign != channels * bits / 8)
    return std::nullopt;
  return TPcmFormat{channels, int(rate), bits / 8};
}

std::optional<TWaveSound> DecodePcm(const TWaveSource& source, const TWaveLayout& layout, const TPcmFormat& pcm) {
  const std::uint64_t frames = layout.dataSize / pcm.BlockBytes();
  TWaveBuilder builder(pcm.channels, pcm.rate, std::size_t(frames));
  constexpr std::size_t kBlockBytes = 64 << 10;
  const std::size_t blockFrames = kBlockBytes / pcm.BlockBytes();
  std::vector<std::uint8_t> bytes(blockFrames * pcm.BlockBytes());
  std::vector<std::int16_t> samples(blockFrames * std::size_t(pcm.channels));
  for (std::uint64_t done = 0; done < frames;) {
    const auto n = std::size_t(std::min<std::uint64_t>(blockFrames, frames - done));
    const auto in = std::span(bytes).first(n * pcm.BlockBytes());
    // The file is read where it was measured: one that has shrunk since is no sound.
    if (source.ReadAt(layout.dataOffset + done * pcm.BlockBytes(), in) != in.size()) return std::nullopt;
    const auto out = std::span(samples).first(n * std::size_t(pcm.channels));
    if (pcm.bytesPerSample == 1)
      std::transform(in.begin(), in.end(), out.begin(), [](std::uint8_t b) { return std::int16_t((b - 128) * 256); });
    else
      for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = std::int16_t(Le16(in.data() + 2 * i));
    builder.Add(out); // within kMaxWaveFrames, as HeaderOf has checked
    done += n;
  }
  return builder.Finish();
}

// libsndfile's own input: a RIFF WAVE header of the format chunk and the data chunk's size.
std::vector<std::uint8_t> LibraryHeader(const TWaveLayout& layout) {
  const std::size_t formatSize = layout.format.size() + (layout.format.size() & 1);
  std::vector<std::uint8_t> h;
  h.insert(h.end(), {'R', 'I', 'F', 'F'});
  PutLe32(h, 4 + 8 + formatSize + 8 + layout.dataSize);
  h.insert(h.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLe32(h, formatSize);
  h.insert(h.end(), layout.format.begin(), layout.format.end());
  h.resize(20 + formatSize);
  h.insert(h.end(), {'d', 'a', 't', 'a'});
  PutLe32(h, layout.dataSize);
  return h;
}

const TWaveLibraryDecoder* Library() {
  static const TWaveLibraryDecoder* const decoder =
      ModuleEntry<decltype(LikotonWaveDecoder)>("likoton_wave_decode", "LikotonWaveDecoder");
  return decoder;
}

std::optional<TWaveHeader> HeaderOf(const TPcmFormat& pcm, const TWaveLayout& layout) {
  const std::uint64_t frames = layout.dataSize / pcm.BlockBytes();
  if (frames > kMaxWaveFrames) return std::nullopt;
  return TWaveHeader{std::size_t(frames), std::min(pcm.channels, 2), pcm.rate, pcm.bytesPerSample};
}

std::optional<TWaveSound> Decode(const TWaveSource& source, bool plainPcmHere) {
  const auto layout = FindChunks(source);
  if (!layout || !AcceptedFormat(layout->format)) return std::nullopt;
  if (plainPcmHere)
    if (const auto pcm = PlainPcm(layout->format))
      return HeaderOf(*pcm, *layout) ? DecodePcm(source, *layout, *pcm) : std::nullopt;
  if (!Library()) return std::nullopt;
  const std::vector<std::uint8_t> header = LibraryHeader(*layout);
  return Library()->decode({header, &source, layout->dataOffset, layout->dataSize});
}

} // namespace

std::size_t TWaveMemory::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
  if (offset >= bytes_.size() || out.empty()) return 0;
  const std::size_t n = std::min<std::size_t>(out.size(), bytes_.size() - std::size_t(offset));
  std::memcpy(out.data(), bytes_.data() + offset, n);
  return n;
}

std::optional<TWaveSound> DecodeWave(const TWaveSource& source) { return Decode(source, true); }
std::optional<TWaveSound> DecodeWave(std::span<const std::uint8_t> bytes) { return DecodeWave(TWaveMemory(bytes)); }
std::optional<TWaveHeader> PlainPcmHeader(const TWaveSource& source) {
  const auto layout = FindChunks(source);
  if (!layout || !AcceptedFormat(layout->format)) return std::nullopt;
  const auto pcm = PlainPcm(layout->format);
  return pcm ? HeaderOf(*pcm, *layout) : std::nullopt;
}

std::optional<TWaveSound> DecodeWaveWithLibrary(const TWaveSource& source) { return Decode(source, false); }
