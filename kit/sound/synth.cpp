// @file The synthesiser: table sine oscillators summed into voices, noise through simple filters for
// the drums, and a loop mixer with a small Schroeder reverb.
#include "sound/synth.h"

#include "art/random.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
constexpr double Pi = 3.14159265358979323846;
constexpr double Rate = KitSampleRate;
constexpr int SineSize = 4096;

const std::array<double, SineSize + 1>& SineTable() {
  static const auto table = [] {
    std::array<double, SineSize + 1> t{};
    for (int i = 0; i <= SineSize; ++i)
      t[std::size_t(i)] = std::sin(2.0 * Pi * i / SineSize);
    return t;
  }();
  return table;
}

// An oscillator's phase is a 32-bit fraction of a turn, so it wraps by itself; the top bits index
// the table and the rest interpolate.
constexpr int FractionBits = 32 - 12;
static_assert(SineSize == 1 << 12);

double SineAt(std::uint32_t phase, const double* table) {
  const std::uint32_t i = phase >> FractionBits;
  const double f = double(phase & ((1u << FractionBits) - 1)) * (1.0 / (1u << FractionBits));
  return table[i] + (table[i + 1] - table[i]) * f;
}

// A phase in turns as the 32-bit fraction.
std::uint32_t FixedPhase(double turns) {
  return std::uint32_t(std::uint64_t((turns - std::floor(turns)) * 4294967296.0) & 0xFFFFFFFFu);
}

// The fade at a signal's ends: 0 at x = 0, 1 at x = 1, smooth at both.
double SmoothStep(double x) { return x <= 0.0 ? 0.0 : x >= 1.0 ? 1.0 : 0.5 - 0.5 * KitSine(0.25 + 0.5 * x); }

double Noise(KitRandom& random) { return random.Unit() * 2.0 - 1.0; }

// A two-pole band-pass (state-variable filter) over the signal. It runs twice a sample, which
// keeps it stable up to high centre frequencies.
void BandPass(KitSignal& signal, double centre, double damping) {
  const double f = 2.0 * std::sin(Pi * centre / (2.0 * Rate));
  double low = 0.0, band = 0.0;
  for (double& x : signal) {
    for (int pass = 0; pass < 2; ++pass) {
      low += f * band;
      const double high = x - low - damping * band;
      band += f * high;
    }
    x = band;
  }
}

// `frames` of noise through the band-pass.
KitSignal BandNoise(int frames, KitRandom& random, double centre, double damping) {
  KitSignal noise(std::size_t(frames), 0.0);
  for (double& x : noise)
    x = Noise(random);
  BandPass(noise, centre, damping);
  return noise;
}

// The signal's level brought to zero over its last `seconds`, so that it never ends on a step.
void FadeOut(KitSignal& signal, double seconds) {
  const std::size_t n = std::min(signal.size(), std::size_t(seconds * Rate) + 1);
  for (std::size_t i = 0; i < n; ++i)
    signal[signal.size() - 1 - i] *= SmoothStep(double(i) / double(n));
}

// Schroeder reverb: four parallel damped combs and two all-passes per channel; the right channel's
// delays are a little longer, which makes the echo wide.
class Reverb {
public:
  Reverb(double seconds, int spread) {
    static const int combLengths[] = {557, 593, 641, 677};
    static const int allPassLengths[] = {225, 170};
    for (int i = 0; i < 4; ++i) {
      const int length = combLengths[i] + spread;
      combs_[std::size_t(i)].line.assign(std::size_t(length), 0.0);
      combs_[std::size_t(i)].feedback = std::pow(10.0, -3.0 * length / (seconds * Rate));
    }
    for (int i = 0; i < 2; ++i)
      allPasses_[std::size_t(i)].line.assign(std::size_t(allPassLengths[i] + spread), 0.0);
  }

  double Step(double in) {
    double out = 0.0;
    for (Comb& comb : combs_) {
      const double delayed = comb.line[comb.at];
      comb.filtered = delayed * 0.7 + comb.filtered * 0.3;
      comb.line[comb.at] = in + comb.filtered * comb.feedback;
      comb.at = comb.at + 1 == comb.line.size() ? 0 : comb.at + 1;
      out += delayed;
    }
    for (AllPass& pass : allPasses_) {
      const double delayed = pass.line[pass.at];
      pass.line[pass.at] = out + delayed * 0.5;
      pass.at = pass.at + 1 == pass.line.size() ? 0 : pass.at + 1;
      out = delayed - out;
    }
    return out * 0.25;
  }

private:
  struct Comb {
    std::vector<double> line;
    std::size_t at = 0;
    double filtered = 0.0, feedback = 0.0;
  };
  struct AllPass {
    std::vector<double> line;
    std::size_t at = 0;
  };
  std::array<Comb, 4> combs_;
  std::array<AllPass, 2> allPasses_;
};

// Removes the DC level: a one-pole high-pass at about 15 Hz.
class DcBlocker {
public:
  double Step(double x) {
    const double y = x - last_ + 0.9957 * out_;
    last_ = x;
    out_ = y;
    return y;
  }

private:
  double last_ = 0.0, out_ = 0.0;
};

std::int16_t Pcm16(double x) { return std::int16_t(std::lround(std::clamp(x, -1.0, 1.0) * 32767.0)); }
} // namespace

double KitSine(double phase) { return SineAt(FixedPhase(phase), SineTable().data()); }

double KitNoteFrequency(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

KitSignal KitPlayNote(const KitVoice& voice, double frequency, double seconds, double velocity, std::uint64_t seed) {
  const int held = std::max(1, int(seconds * Rate));
  const int frames = held + int(voice.release * Rate) + 1;
  KitSignal out(std::size_t(frames), 0.0);
  KitRandom random(seed);

  // The vibrato as a factor on every partial's frequency.
  KitSignal wobble(std::size_t(frames), 1.0);
  if (voice.vibratoDepth > 0.0)
    for (int i = 0; i < frames; ++i) {
      const double t = double(i) / Rate;
      const double depth = voice.vibratoDepth * SmoothStep(t / voice.vibratoDelay);
      wobble[std::size_t(i)] = std::pow(2.0, depth / 12.0 * KitSine(voice.vibratoRate * t));
    }

  // Partials that are whole harmonics and do not decay sum into one wave table, read once a sample
  // for all of them; the others each run an oscillator of their own.
  std::vector<double> harmonicTable;
  std::vector<KitPartial> single;
  for (const KitPartial& partial : voice.partials) {
    const bool harmonic = partial.decay == 0.0 && partial.ratio == std::floor(partial.ratio);
    if (frequency * partial.ratio > Rate * 0.45) continue;
    if (!harmonic) {
      single.push_back(partial);
      continue;
    }
    if (harmonicTable.empty()) harmonicTable.assign(SineSize + 1, 0.0);
    const std::uint32_t phase = std::uint32_t(random.Next() >> 32);
    for (int i = 0; i <= SineSize; ++i)
      harmonicTable[std::size_t(i)] +=
          partial.level * KitSine(double(phase) / 4294967296.0 + partial.ratio * i / SineSize);
  }
  if (!harmonicTable.empty()) single.push_back({1.0, 1.0, 0.0});

  const double cents[] = {0.0, voice.detuneCents, -voice.detuneCents};
  const int copies = voice.detuneCents != 0.0 ? 3 : 1;
  for (int copy = 0; copy < copies; ++copy) {
    const double copyFrequency = frequency * std::pow(2.0, cents[copy] / 1200.0);
    const double copyLevel = copy == 0 ? 1.0 : 0.6;
    for (std::size_t p = 0; p < single.size(); ++p) {
      const KitPartial& partial = single[p];
      const bool summed = !harmonicTable.empty() && p + 1 == single.size();
      const double partialFrequency = copyFrequency * partial.ratio;
      // Soft notes are darker: upper partials fade with the velocity.
      const double bright = std::pow(velocity, voice.velocityBright * std::log2(partial.ratio + 1.0));
      double level = partial.level * copyLevel * bright;
      const double fall = partial.decay > 0.0 ? std::exp(-1.0 / (partial.decay * Rate)) : 1.0;
      std::uint32_t phase = std::uint32_t(random.Next() >> 32);
      const double step = partialFrequency / Rate;
      const std::uint32_t fixedStep = FixedPhase(step);
      // A decaying partial is followed until it is 100 dB down.
      const int length = partial.decay > 0.0 ? std::min(frames, int(partial.decay * 11.5 * Rate) + 1) : frames;
      const double* table = summed ? harmonicTable.data() : SineTable().data();
      for (int i = 0; i < length; ++i) {
        out[std::size_t(i)] += level * SineAt(phase, table);
        phase += voice.vibratoDepth > 0.0 ? FixedPhase(step * wobble[std::size_t(i)]) : fixedStep;
        level *= fall;
      }
    }
  }

  if (voice.breath > 0.0) {
    const KitSignal breath = BandNoise(frames, random, std::min(frequency * 2.0, Rate * 0.4), 0.5);
    for (int i = 0; i < frames; ++i)
      out[std::size_t(i)] += breath[std::size_t(i)] * voice.breath;
  }

  const int attack = std::max(1, int(voice.attack * Rate));
  const int release = frames - held;
  for (int i = 0; i < frames; ++i) {
    const double t = double(i) / Rate;
    double envelope = SmoothStep(double(i) / attack);
    if (i >= held) envelope *= 1.0 - SmoothStep(double(i - held) / release);
    if (voice.tremoloDepth > 0.0) envelope *= 1.0 - voice.tremoloDepth * (0.5 + 0.5 * KitSine(voice.tremoloRate * t));
    out[std::size_t(i)] *= envelope * velocity;
  }
  out.back() = 0.0;
  return out;
}

KitSignal KitKick(double velocity) {
  const int frames = int(0.4 * Rate);
  KitSignal out(std::size_t(frames), 0.0);
  double phase = 0.0;
  for (int i = 0; i < frames; ++i) {
    const double t = double(i) / Rate;
    const double frequency = 48.0 + 70.0 * std::exp(-t / 0.035);
    out[std::size_t(i)] = KitSine(phase) * std::exp(-t / 0.16) * SmoothStep(t / 0.002) * velocity;
    phase += frequency / Rate;
  }
  FadeOut(out, 0.05);
  return out;
}

KitSignal KitBrush(double velocity, std::uint64_t seed) {
  const int frames = int(0.3 * Rate);
  KitRandom random(seed);
  KitSignal out = BandNoise(frames, random, 3200.0, 1.2);
  for (int i = 0; i < frames; ++i) {
    const double t = double(i) / Rate;
    out[std::size_t(i)] = (out[std::size_t(i)] * std::exp(-t / 0.07) + 0.3 * KitSine(185.0 * t) * std::exp(-t / 0.03)) *
                          SmoothStep(t / 0.004) * velocity;
  }
  FadeOut(out, 0.05);
  return out;
}

KitSignal KitShaker(double velocity, std::uint64_t seed) {
  const int frames = int(0.09 * Rate);
  KitRandom random(seed);
  KitSignal out = BandNoise(frames, random, 7000.0, 0.8);
  for (int i = 0; i < frames; ++i) {
    const double t = double(i) / Rate;
    // The narrow band keeps little of the noise's level: 3 brings the peak near full scale.
    out[std::size_t(i)] *= 3.0 * SmoothStep(t / 0.008) * std::exp(-t / 0.022) * velocity;
  }
  FadeOut(out, 0.02);
  return out;
}

KitLoopMix::KitLoopMix(int frames)
    : left_(std::size_t(frames), 0.0), right_(std::size_t(frames), 0.0), send_(std::size_t(frames), 0.0) {}

void KitLoopMix::Add(const KitSignal& signal, int frame, double gain, double pan, double send) {
  // Constant power panning.
  const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * Pi / 4.0;
  const double toLeft = std::cos(angle) * gain, toRight = std::sin(angle) * gain;
  const std::size_t n = left_.size();
  std::size_t at = std::size_t(((frame % int(n)) + int(n)) % int(n));
  for (double x : signal) {
    left_[at] += x * toLeft;
    right_[at] += x * toRight;
    send_[at] += x * gain * send;
    at = at + 1 == n ? 0 : at + 1;
  }
}

std::vector<std::int16_t> KitLoopMix::Finish(double reverbSeconds, double peak) const {
  const std::size_t n = left_.size();
  Reverb reverbLeft(reverbSeconds, 0), reverbRight(reverbSeconds, 23);
  DcBlocker dcLeft, dcRight;
  KitSignal left(n), right(n);
  // The first round only brings the reverb and the filters into their looping state.
  for (int round = 0; round < 2; ++round)
    for (std::size_t i = 0; i < n; ++i) {
      left[i] = dcLeft.Step(left_[i] + reverbLeft.Step(send_[i]));
      right[i] = dcRight.Step(right_[i] + reverbRight.Step(send_[i]));
    }
  double top = 1e-9;
  for (std::size_t i = 0; i < n; ++i)
    top = std::max({top, std::fabs(left[i]), std::fabs(right[i])});
  const double scale = peak / top;
  std::vector<std::int16_t> pcm(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    pcm[2 * i] = Pcm16(left[i] * scale);
    pcm[2 * i + 1] = Pcm16(right[i] * scale);
  }
  return pcm;
}

std::vector<std::int16_t> KitToPcm16(const KitSignal& signal, double peak) {
  double top = 1e-9;
  for (double x : signal)
    top = std::max(top, std::fabs(x));
  std::vector<std::int16_t> pcm(signal.size());
  for (std::size_t i = 0; i < signal.size(); ++i)
    pcm[i] = Pcm16(signal[i] * peak / top);
  return pcm;
}
