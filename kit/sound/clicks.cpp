// @file The button clicks: thirteen short struck sounds (wood, marimba, glass, kalimba, a water drop)
// on the notes of a pentatonic scale, so that each category button has a voice of its own.
#include "sound/sounds.h"
#include "sound/synth.h"

#include <algorithm>
#include <cmath>

namespace {
enum class Timbre { Wood, Marimba, Glass, Kalimba, Drop };

struct ClickDef {
  Timbre timbre;
  double note;        // MIDI note (for a drop: the note it rises from)
  double second;      // a second note struck just after the first, 0 for none
  double secondDelay; // seconds between the two
};

// Category buttons in order (eyes ... headwear), then the reference-face button.
const ClickDef Clicks[KitClickCount] = {
    {Timbre::Glass, 93, 0, 0},      {Timbre::Wood, 76, 0, 0},         {Timbre::Drop, 72, 0, 0},
    {Timbre::Marimba, 74, 0, 0},    {Timbre::Marimba, 78, 83, 0.035}, {Timbre::Wood, 69, 0, 0},
    {Timbre::Glass, 86, 0, 0},      {Timbre::Drop, 79, 0, 0},         {Timbre::Marimba, 66, 0, 0},
    {Timbre::Wood, 83, 0, 0},       {Timbre::Glass, 88, 95, 0.03},    {Timbre::Kalimba, 81, 0, 0},
    {Timbre::Marimba, 71, 78, 0.0},
};

constexpr double ClickSeconds = 0.16;

KitVoice Struck(Timbre timbre) {
  switch (timbre) {
  case Timbre::Wood:
    return {{{1, 1.0, 0.025}, {2.57, 0.45, 0.012}, {4.1, 0.15, 0.006}}, 0.0005, 0.12};
  case Timbre::Marimba:
    return {{{1, 1.0, 0.07}, {3.93, 0.35, 0.025}, {9.2, 0.08, 0.008}}, 0.0008, 0.12};
  case Timbre::Glass:
    return {{{1, 1.0, 0.08}, {2.32, 0.5, 0.05}, {4.25, 0.3, 0.03}, {6.63, 0.12, 0.02}}, 0.0005, 0.12};
  case Timbre::Kalimba:
  case Timbre::Drop:
    break;
  }
  return {{{1, 1.0, 0.09}, {5.9, 0.3, 0.02}, {2.0, 0.1, 0.04}}, 0.001, 0.12};
}

// A water drop: a sine that rises by a fifth while it dies away.
KitSignal Drop(double note) {
  const int frames = int(ClickSeconds * KitSampleRate);
  KitSignal out(std::size_t(frames), 0.0);
  const double from = KitNoteFrequency(note);
  double phase = 0.0;
  for (int i = 0; i < frames; ++i) {
    const double t = double(i) / KitSampleRate;
    const double rise = 1.0 - std::exp(-t / 0.02);
    out[std::size_t(i)] = KitSine(phase) * std::exp(-t / 0.03) * std::min(1.0, t / 0.002);
    phase += from * (1.0 + 0.5 * rise) / KitSampleRate;
  }
  return out;
}

KitSignal Strike(Timbre timbre, double note) {
  if (timbre == Timbre::Drop) return Drop(note);
  return KitPlayNote(Struck(timbre), KitNoteFrequency(note), ClickSeconds - 0.12, 1.0, std::uint64_t(note));
}
} // namespace

std::vector<std::int16_t> KitClick(int click) {
  const ClickDef& def = Clicks[click - 1];
  const int frames = int(ClickSeconds * KitSampleRate);
  KitSignal out(std::size_t(frames), 0.0);
  auto add = [&](const KitSignal& s, int from, double gain) {
    for (std::size_t i = 0; i < s.size() && from + i < out.size(); ++i)
      out[from + i] += s[i] * gain;
  };
  add(Strike(def.timbre, def.note), 0, 1.0);
  if (def.second > 0) add(Strike(def.timbre, def.second), int(def.secondDelay * KitSampleRate), 0.8);
  // The sound has died away by the end; the last few milliseconds are faded to silence anyway.
  const int fade = int(0.01 * KitSampleRate);
  for (int i = 0; i < fade; ++i)
    out[std::size_t(frames - 1 - i)] *= double(i) / fade;
  return KitToPcm16(out, 0.6);
}
