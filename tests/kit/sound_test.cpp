// @file The kit's sounds as the build wrote them: valid PCM wave files of the right lengths, clicks
// that are short and tell the buttons apart, and music that is not clipped, has no DC level and
// loops without a seam.
#include "platform/sys/files.h"
#include "sound/sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
struct Wave {
  int channels = 0, rate = 0, bits = 0;
  std::vector<std::vector<double>> samples; // per channel, -1 .. 1
  double Seconds() const { return samples.empty() ? 0.0 : double(samples[0].size()) / rate; }
};

std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i)
    v = (v << 8) | b[at + std::size_t(i)];
  return v;
}

// Reads a RIFF wave file, checking every length against the file; an error text says what is wrong.
Wave ReadWave(const std::string& name, std::string& error) {
  Wave wave;
  const auto bytes = ReadWholeFile(std::string(LIKOTON_KIT_DIR) + "/" + name, std::size_t{16} << 20);
  if (!bytes) return error = "missing", wave;
  const auto& b = *bytes;
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return error = "not a RIFF wave file", wave;
  if (Le(b, 4, 4) != b.size() - 8) return error = "RIFF size does not match the file", wave;
  bool haveFormat = false;
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::uint32_t size = Le(b, at + 4, 4);
    if (size > b.size() - at - 8) return error = "chunk runs past the end", wave;
    const std::size_t body = at + 8;
    if (std::memcmp(b.data() + at, "fmt ", 4) == 0) {
      if (size < 16 || Le(b, body, 2) != 1) return error = "not PCM", wave;
      wave.channels = int(Le(b, body + 2, 2));
      wave.rate = int(Le(b, body + 4, 4));
      wave.bits = int(Le(b, body + 14, 2));
      const std::uint32_t align = Le(b, body + 12, 2);
      if (wave.channels < 1 || align != std::uint32_t(wave.channels * wave.bits / 8) ||
          Le(b, body + 8, 4) != std::uint32_t(wave.rate) * align)
        return error = "inconsistent format", wave;
      haveFormat = true;
    } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
      if (!haveFormat || wave.bits != 16) return error = "data without a 16-bit format", wave;
      const std::size_t frames = size / (2 * std::size_t(wave.channels));
      wave.samples.assign(std::size_t(wave.channels), std::vector<double>(frames));
      for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < wave.channels; ++c)
          wave.samples[std::size_t(c)][i] =
              std::int16_t(Le(b, body + 2 * (i * std::size_t(wave.channels) + std::size_t(c)), 2)) / 32768.0;
    }
    at = body + size + (size & 1);
  }
  if (wave.samples.empty()) error = "no data";
  return wave;
}

double Peak(const std::vector<double>& x) {
  double peak = 0.0;
  for (double v : x)
    peak = std::max(peak, std::fabs(v));
  return peak;
}

double Rms(const std::vector<double>& x) {
  double sum = 0.0;
  for (double v : x)
    sum += v * v;
  return std::sqrt(sum / double(x.size()));
}

double Percentile(std::vector<double> values, double fraction) {
  const auto at = values.begin() + std::ptrdiff_t(fraction * double(values.size() - 1));
  std::nth_element(values.begin(), at, values.end());
  return *at;
}

TEST(KitSound, ClicksAreShortCleanMonoWaves) {
  for (int click = 1; click <= KitClickCount; ++click) {
    SCOPED_TRACE(KitClickName(click));
    std::string error;
    const Wave wave = ReadWave(KitClickName(click), error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(wave.rate, 22050);
    EXPECT_EQ(wave.channels, 1);
    EXPECT_GE(wave.Seconds(), 0.05);
    EXPECT_LE(wave.Seconds(), 0.25);
    const auto& x = wave.samples[0];
    EXPECT_GT(Peak(x), 0.3);
    EXPECT_LT(Peak(x), 0.99); // not clipped
    EXPECT_EQ(x.back(), 0.0); // ends in silence, so no tick when it stops
  }
}

// Every pair of clicks differs clearly: their waveforms are far from each other's (normalised
// correlation well below one), so no button sounds like another.
TEST(KitSound, ClicksAreDistinct) {
  std::vector<std::vector<double>> clicks;
  for (int click = 1; click <= KitClickCount; ++click) {
    std::string error;
    clicks.push_back(ReadWave(KitClickName(click), error).samples.at(0));
  }
  for (std::size_t a = 0; a < clicks.size(); ++a)
    for (std::size_t b = a + 1; b < clicks.size(); ++b) {
      const std::size_t n = std::min(clicks[a].size(), clicks[b].size());
      double ab = 0.0, aa = 0.0, bb = 0.0;
      for (std::size_t i = 0; i < n; ++i) {
        ab += clicks[a][i] * clicks[b][i];
        aa += clicks[a][i] * clicks[a][i];
        bb += clicks[b][i] * clicks[b][i];
      }
      EXPECT_LT(std::fabs(ab) / std::sqrt(aa * bb), 0.7) << "clicks " << a + 1 << " and " << b + 1;
    }
}

TEST(KitSound, MusicIsCleanAndLoopsWithoutASeam) {
  for (const char* name : {KitTitleMusicName, KitMenuMusicName}) {
    SCOPED_TRACE(name);
    std::string error;
    const Wave wave = ReadWave(name, error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(wave.rate, 22050);
    EXPECT_EQ(wave.channels, 2);
    EXPECT_GE(wave.Seconds(), 20.0);
    EXPECT_LE(wave.Seconds(), 40.0);
    for (const auto& x : wave.samples) {
      EXPECT_LT(Peak(x), 0.95); // headroom, no clipping
      double mean = 0.0;
      for (double v : x)
        mean += v;
      EXPECT_LT(std::fabs(mean / double(x.size())), 0.002); // no DC level
      const double rmsDb = 20.0 * std::log10(Rms(x));
      EXPECT_GT(rmsDb, -28.0);
      EXPECT_LT(rmsDb, -10.0);

      // Across the seam (last sample, then the first) the wave moves as it does anywhere else: the
      // step and the change of slope are no larger than the usual ones between neighbours.
      const std::size_t n = x.size();
      std::vector<double> steps, bends;
      for (std::size_t i = 0; i + 2 < n; ++i) {
        steps.push_back(std::fabs(x[i + 1] - x[i]));
        bends.push_back(std::fabs(x[i + 2] - 2 * x[i + 1] + x[i]));
      }
      EXPECT_LE(std::fabs(x[0] - x[n - 1]), Percentile(steps, 0.99));
      EXPECT_LE(std::fabs(x[0] - 2 * x[n - 1] + x[n - 2]), Percentile(bends, 0.99));
      EXPECT_LE(std::fabs(x[1] - 2 * x[0] + x[n - 1]), Percentile(bends, 0.99));
    }
  }
}

} // namespace
