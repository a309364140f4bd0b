// @file The kit's small synthesiser: additive voices with envelopes, a few drum sounds, and a loop
// mixer whose output joins its end to its start without a seam.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr int KitSampleRate = 22050;

using KitSignal = std::vector<double>;

// sin(2 pi phase) from a table, for phase in turns (any value).
double KitSine(double phase);
// Frequency in Hz of a MIDI note number (69 is A4, 440 Hz).
double KitNoteFrequency(double note);

// One partial of an additive voice: frequency ratio to the note, level, and the time constant of its
// decay in seconds (0: it sounds as long as the note is held).
struct KitPartial {
  double ratio;
  double level;
  double decay = 0.0;
};

struct KitVoice {
  std::vector<KitPartial> partials;
  double attack = 0.005;       // seconds of the rise at the start
  double release = 0.15;       // seconds of the fade after the note is let go
  double detuneCents = 0.0;    // a second copy this much sharp and one as much flat, for a chorus
  double vibratoDepth = 0.0;   // semitones
  double vibratoRate = 5.0;    // Hz
  double vibratoDelay = 0.3;   // seconds before the vibrato has grown to its depth
  double tremoloDepth = 0.0;   // 0..1 of the level
  double tremoloRate = 5.0;    // Hz
  double breath = 0.0;         // level of soft noise that follows the envelope
  double velocityBright = 0.0; // how much softer notes lose their upper partials (0..1)
};

// A note of `voice` at `frequency` held for `seconds`, then released: the samples, release included,
// ending at exactly zero. `velocity` 0..1; `seed` varies the noise and chorus phases.
KitSignal KitPlayNote(const KitVoice& voice, double frequency, double seconds, double velocity, std::uint64_t seed);

// Drum sounds, each a short signal at full level.
KitSignal KitKick(double velocity);
KitSignal KitBrush(double velocity, std::uint64_t seed);
KitSignal KitShaker(double velocity, std::uint64_t seed);

// Mixes signals into a loop of fixed length: a signal that runs past the end goes on from the start,
// and the reverb and filters run twice round the loop so that their state at the end is the state
// at the start. The result, played over and over, has no seam.
class KitLoopMix {
public:
  explicit KitLoopMix(int frames);

  int Frames() const { return int(left_.size()); }
  // Adds `signal` from `frame` on, at `gain`, panned -1 (left) .. 1 (right), with `send` of it to
  // the reverb.
  void Add(const KitSignal& signal, int frame, double gain, double pan, double send);
  // The finished stereo loop, interleaved 16-bit samples, scaled to the peak level `peak` (0..1).
  std::vector<std::int16_t> Finish(double reverbSeconds, double peak) const;

private:
  KitSignal left_, right_, send_;
};

// Scales a mono signal to the peak level `peak` and converts it to 16-bit samples.
std::vector<std::int16_t> KitToPcm16(const KitSignal& signal, double peak);
