// @file The wave device's parts inside the platform layer: the decoded sound, and the voices that play it on
// the desktop's audio output or on the virtual clock.
#pragma once

#include "platform/sys/wave.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// A sound's length in milliseconds, and the frame at a time in it, from its frames and rate.
inline DWORD WaveLengthMs(std::size_t frames, int rate) {
  return DWORD(std::uint64_t(frames) * 1000 / std::uint64_t(rate));
}
inline std::size_t WaveFrameAtMs(std::size_t frames, int rate, DWORD ms) {
  return std::min(frames, std::size_t(std::uint64_t(ms) * std::uint64_t(rate) / 1000));
}

// A wave file decoded whole: interleaved signed 16-bit samples of one or two channels. A sound whose
// every sample has a low byte of 0 (an 8-bit file) keeps only the high bytes: half the memory, the same
// samples.
struct TWaveSound {
  int channels = 0;
  int rate = 0; // frames per second
  std::vector<std::int16_t> samples;
  std::vector<std::int8_t> highBytes; // instead of `samples`: sample i is highBytes[i] * 256

  std::size_t SampleCount() const { return samples.empty() ? highBytes.size() : samples.size(); }
  std::int16_t Sample(std::size_t i) const { return samples.empty() ? std::int16_t(highBytes[i] * 256) : samples[i]; }
  std::size_t Bytes() const { return samples.size() * sizeof(std::int16_t) + highBytes.size(); }
  std::size_t Frames() const { return SampleCount() / std::size_t(channels); }
  DWORD LengthMs() const { return WaveLengthMs(Frames(), rate); }
  std::size_t FrameAtMs(DWORD ms) const { return WaveFrameAtMs(Frames(), rate, ms); }
};

// The largest wave file opened, and the most frames decoded from one (a little over 25 minutes at 44.1 kHz).
inline constexpr std::size_t kMaxWaveFileBytes = 64u << 20;
inline constexpr std::size_t kMaxWaveFrames = 64u << 20;

// A wave file's bytes, read at offsets: a file, or bytes in memory. The decoders read it in blocks, so
// that a file is never held whole beside its samples.
class TWaveSource {
public:
  virtual ~TWaveSource() = default;
  virtual std::uint64_t Size() const = 0;
  // Reads up to `out.size()` bytes at `offset`; returns how many were read (fewer at the end).
  virtual std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const = 0;
};

class TWaveMemory : public TWaveSource {
public:
  explicit TWaveMemory(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const override;

private:
  std::span<const std::uint8_t> bytes_;
};

// Decodes a RIFF WAVE file; none when it is not a wave file that can be decoded, or when the sound is
// beyond the bounds above. Channels beyond the second are dropped. Plain PCM (8 or 16 bits, a block of
// exactly the frame's bytes) is read here; every other format (IEEE float, A-law, mu-law, the extensible
// header, other sample sizes) goes to libsndfile in the module likoton_wave_decode, loaded on the first
// such file.
std::optional<TWaveSound> DecodeWave(const TWaveSource& source);
std::optional<TWaveSound> DecodeWave(std::span<const std::uint8_t> bytes);
// What the header of a plain PCM file says of its sound, before its samples are read: DecodeWave gives
// a sound of these frames, kept channels and rate (while the file stays as it is). None for any other file.
struct TWaveHeader {
  std::size_t frames = 0;
  int channels = 0, rate = 0, bytesPerSample = 0; // the kept channels; 1 or 2 bytes a sample
  std::size_t Bytes() const { return frames * std::size_t(channels * bytesPerSample); } // the samples' memory
};
std::optional<TWaveHeader> PlainPcmHeader(const TWaveSource& source);
// Every format through libsndfile, plain PCM too: what the reader of plain PCM must give the same as.
std::optional<TWaveSound> DecodeWaveWithLibrary(const TWaveSource& source);

// Collects a sound's samples block by block: the first two of the file's channels, as high bytes while
// every low byte is 0, as whole samples from the first block with another.
class TWaveBuilder {
public:
  TWaveBuilder(int fileChannels, int rate, std::size_t expectedFrames);
  // Adds whole frames of the file's channels (the block is used as scratch); false once the sound is
  // longer than kMaxWaveFrames.
  bool Add(std::span<std::int16_t> frames);
  TWaveSound Finish() { return std::move(sound_); }

private:
  std::size_t fileChannels_;
  TWaveSound sound_;
  bool whole_ = false;
};

// A wave file as libsndfile is shown it: a plain RIFF WAVE header made of the file's format chunk, then
// the file's data chunk read in place.
struct TWaveLibraryInput {
  std::span<const std::uint8_t> header;
  const TWaveSource* source;
  std::uint64_t dataOffset, dataSize;
};
// What the module likoton_wave_decode gives.
struct TWaveLibraryDecoder {
  std::optional<TWaveSound> (*decode)(const TWaveLibraryInput& input);
};
extern "C" const TWaveLibraryDecoder* LikotonWaveDecoder();

// Reads a sound's frames from a start frame to its end for an audio output. A fade-out, asked while it
// reads, lowers the next kFadeOutMs of frames linearly to silence and ends the sound there, so that a
// stopped sound does not end in a click.
class TWaveReader {
public:
  static constexpr DWORD kFadeOutMs = 5;
  TWaveReader(std::shared_ptr<const TWaveSound> sound, std::size_t fromFrame);
  // Copies up to `out.size() / channels` whole frames into `out`; returns how many frames.
  std::size_t Read(std::span<std::int16_t> out);
  void FadeOut();
  bool AtEnd() const { return next_ >= end_; }
  std::size_t FramesLeft() const { return end_ - next_; }

private:
  std::shared_ptr<const TWaveSound> sound_;
  std::size_t next_, end_;
  std::size_t fadeFrames_ = 0; // 0: no fade
};

// One play of a sound from a frame to its end.
class TWaveVoice {
public:
  virtual ~TWaveVoice() = default;
  virtual bool Started() const = 0;         // false: the output refused the sound
  virtual DWORD PlayedMs() = 0;             // how much has been played since the start
  virtual bool Finished() = 0;              // the sound has played to its end
  virtual bool Failed() = 0;                // the output gave up
  virtual void WaitUntilFinished() = 0;     // returns at the end, dispatching nothing
  virtual UINT CheckIntervalMs() const = 0; // how often to look for the end
};

// The desktop's audio output (Qt Multimedia on its own thread). It lives in the module likoton_wave_output,
// loaded on the first use of the output; without the module there is no output.
bool RealWaveOutputAvailable();
bool RealWaveFormatSupported(int channels, int rate, int bits);
std::unique_ptr<TWaveVoice> StartRealVoice(std::shared_ptr<const TWaveSound> sound, std::size_t fromFrame);

// What the module gives for the three above.
struct TRealWaveOutput {
  bool (*available)();
  bool (*formatSupported)(int channels, int rate, int bits);
  std::unique_ptr<TWaveVoice> (*startVoice)(std::shared_ptr<const TWaveSound> sound, std::size_t fromFrame);
};
extern "C" const TRealWaveOutput* LikotonWaveOutput();

// Closes every device without notifications and forgets the virtual display's records (its start and
// end).
void ResetWaveDevices();
