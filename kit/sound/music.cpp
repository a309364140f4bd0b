// @file The two pieces of scene music, written out as scores and played on the kit's synthesiser.
//
// The title piece is slow and airy: D minor, 72 beats a minute, a flute over harp arpeggios and a
// soft pad. The menu piece, which plays for as long as the user works, is a light swung groove in
// F major at 100 beats a minute: electric piano, walking bass, brushes and a vibraphone tune.
#include "art/random.h"
#include "sound/sounds.h"
#include "sound/synth.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

namespace {
// MIDI note number of a name such as "C4" (60), "F#5" or "Bb3".
int NoteNumber(std::string_view name) {
  static const int steps[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
  int note = steps[name[0] - 'A'];
  std::size_t at = 1;
  for (; at < name.size() && (name[at] == '#' || name[at] == 'b'); ++at)
    note += name[at] == '#' ? 1 : -1;
  return note + 12 * (std::atoi(std::string(name.substr(at)).c_str()) + 1);
}

struct Event {
  double beat, beats;
  int note; // -1: rest
};

// "F5:1.5 E5:.5 r:1" from `start` on: each note lasts its number of beats, then the next begins.
std::vector<Event> Phrase(double start, std::string_view text) {
  std::vector<Event> events;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view token = text.substr(at, end - at);
    at = end + 1;
    if (token.empty()) continue;
    const std::size_t colon = token.find(':');
    const double beats = std::atof(std::string(token.substr(colon + 1)).c_str());
    const std::string_view name = token.substr(0, colon);
    events.push_back({start, beats, name == "r" ? -1 : NoteNumber(name)});
    start += beats;
  }
  return events;
}

std::vector<int> Notes(std::string_view text) {
  std::vector<int> notes;
  for (const Event& e : Phrase(0, text))
    notes.push_back(e.note);
  return notes;
}

// A chord of the harmony: from `beat` for `beats`, its bass root, the interval of its third, and the
// voicing that the keyboard instruments play.
struct Change {
  double beat, beats;
  const char* root;
  int third;
  const char* voicing;
};

// Places the notes of a score into a loop of whole beats.
class Band {
public:
  Band(double tempo, int beats, double swing)
      : framesPerBeat_(KitSampleRate * 60.0 / tempo), swing_(swing),
        mix_(int(std::lround(beats * KitSampleRate * 60.0 / tempo))) {}

  double Seconds(double beats) const { return beats * framesPerBeat_ / KitSampleRate; }

  // The frame at which a beat falls; with swing, the off-beat quavers come a little late; a small
  // random push keeps the playing from sounding mechanical.
  int Frame(double beat, KitRandom& random) const {
    const double whole = std::floor(beat);
    if (std::fabs(beat - whole - 0.5) < 1e-6) beat += swing_;
    return int(std::lround(beat * framesPerBeat_ + random.Uniform(-0.004, 0.004) * KitSampleRate));
  }

  struct Part {
    const KitVoice& voice;
    double gain, pan, send;
    double legato = 0.95; // fraction of the written length that the note is held
    double velocity = 0.8;
    int transpose = 0;
  };

  void Play(const Part& part, const std::vector<Event>& events, std::uint64_t seed) {
    KitRandom random(seed);
    for (const Event& e : events) {
      if (e.note < 0) continue;
      const double velocity = part.velocity * random.Uniform(0.88, 1.0);
      const double frequency = KitNoteFrequency(e.note + part.transpose);
      mix_.Add(KitPlayNote(part.voice, frequency, Seconds(e.beats * part.legato), velocity, random.Next()),
               Frame(e.beat, random), part.gain, part.pan, part.send);
    }
  }

  void Hit(const KitSignal& sound, double beat, double gain, double pan, double send, KitRandom& random) {
    mix_.Add(sound, Frame(beat, random), gain, pan, send);
  }

  std::vector<std::int16_t> Finish(double reverbSeconds, double peak) const { return mix_.Finish(reverbSeconds, peak); }

private:
  double framesPerBeat_, swing_;
  KitLoopMix mix_;
};

// The pad's partials: the first seven harmonics, falling off as 1 / n^1.6.
std::vector<KitPartial> SoftHarmonics() {
  std::vector<KitPartial> partials;
  for (int n = 1; n <= 7; ++n)
    partials.push_back({double(n), 1.0 / std::pow(n, 1.6)});
  return partials;
}

// The instruments.
const KitVoice Flute{.partials = {{1, 1.0}, {2, 0.3}, {3, 0.14}, {4, 0.06}, {5, 0.03}},
                     .attack = 0.07,
                     .release = 0.3,
                     .vibratoDepth = 0.12,
                     .vibratoRate = 5.0,
                     .vibratoDelay = 0.4,
                     .breath = 0.06};
const KitVoice Harp{
    .partials = {{1, 1.0, 1.4}, {2, 0.45, 0.7}, {3, 0.3, 0.4}, {4, 0.15, 0.25}, {5, 0.08, 0.15}, {6, 0.04, 0.1}},
    .attack = 0.002,
    .release = 0.5,
    .velocityBright = 0.7};
const KitVoice Celesta{
    .partials = {{1, 1.0, 0.9}, {2, 0.2, 0.4}, {4, 0.25, 0.15}, {6.8, 0.04, 0.05}}, .attack = 0.001, .release = 0.6};
const KitVoice Pad{.partials = SoftHarmonics(),
                   .attack = 0.9,
                   .release = 1.4,
                   .detuneCents = 7.0,
                   .tremoloDepth = 0.12,
                   .tremoloRate = 0.35};
const KitVoice SoftBass{.partials = {{1, 1.0, 2.2}, {2, 0.3, 0.9}, {3, 0.08, 0.4}}, .attack = 0.02, .release = 0.4};
const KitVoice ElectricPiano{
    .partials = {{1, 1.0, 1.5}, {2, 0.4, 0.6}, {3, 0.15, 0.35}, {4, 0.06, 0.2}, {7.1, 0.1, 0.04}},
    .attack = 0.003,
    .release = 0.25,
    .tremoloDepth = 0.18,
    .tremoloRate = 4.2,
    .velocityBright = 0.8};
const KitVoice PluckedBass{.partials = {{1, 1.0, 0.8}, {2, 0.55, 0.35}, {3, 0.25, 0.18}, {4, 0.1, 0.1}},
                           .attack = 0.004,
                           .release = 0.09,
                           .velocityBright = 0.5};
const KitVoice Vibraphone{.partials = {{1, 1.0, 1.2}, {4, 0.28, 0.2}, {10, 0.05, 0.04}},
                          .attack = 0.002,
                          .release = 0.5,
                          .tremoloDepth = 0.25,
                          .tremoloRate = 5.5};

// Each chord's voicing held for its length.
std::vector<Event> Held(const std::vector<Change>& changes) {
  std::vector<Event> events;
  for (const Change& c : changes)
    for (int note : Notes(c.voicing))
      events.push_back({c.beat, c.beats, note});
  return events;
}
} // namespace

std::vector<std::int16_t> KitTitleMusic() {
  const std::vector<Change> changes = {
      {0, 4, "D2", 3, "A3 D4 F4"},    {4, 4, "Bb1", 4, "Bb3 D4 F4"}, {8, 4, "F2", 4, "A3 C4 F4"},
      {12, 4, "C2", 4, "G3 C4 E4"},   {16, 4, "D2", 3, "A3 D4 F4"},  {20, 4, "G1", 3, "G3 Bb3 D4"},
      {24, 4, "Bb1", 4, "F3 Bb3 D4"}, {28, 2, "A1", 5, "A3 D4 E4"},  {30, 2, "A1", 4, "A3 C#4 E4"},
  };
  Band band(72, 32, 0.0);

  band.Play({Pad, 0.10, 0.0, 0.6, 1.0, 0.7}, Held(changes), 11);

  // Harp: the chord climbs and falls in quavers an octave above the pad, two bars to a breath.
  std::vector<Event> arpeggio;
  for (const Change& c : changes) {
    std::vector<int> tones = Notes(c.voicing);
    tones.push_back(tones[0] + 12);
    tones.push_back(tones[1] + 12);
    const int order[] = {0, 1, 2, 3, 4, 3, 2, 1};
    for (int i = 0; i < int(c.beats * 2); ++i)
      arpeggio.push_back({c.beat + i * 0.5, 1.5, tones[std::size_t(order[i])] + 12});
  }
  band.Play({Harp, 0.16, -0.35, 0.5, 1.0, 0.7}, arpeggio, 12);

  std::vector<Event> roots;
  for (const Change& c : changes) {
    const int root = NoteNumber(c.root);
    roots.push_back({c.beat, c.beats - 1.0, root});
    if (c.beats >= 4) roots.push_back({c.beat + 3, 1.0, root + 12});
  }
  band.Play({SoftBass, 0.32, 0.0, 0.15, 0.95, 0.8}, roots, 13);

  const std::vector<Event> tune = Phrase(0, "F5:1.5 E5:.5 D5:1 A4:1 "
                                            "Bb4:1.5 C5:.5 D5:2 "
                                            "C5:1.5 A4:.5 F4:1 A4:1 "
                                            "G4:1 C5:1 E5:2 "
                                            "F5:1.5 G5:.5 A5:1 F5:1 "
                                            "G5:1.5 F5:.5 D5:1 Bb4:1 "
                                            "D5:1 C5:1 Bb4:1 D5:1 "
                                            "E5:1 D5:1 C#5:1 A4:1");
  band.Play({Flute, 0.30, 0.05, 0.45, 0.97, 0.8}, tune, 14);
  // The second half of the tune rings an octave higher on the celesta too.
  std::vector<Event> echo;
  for (const Event& e : tune)
    if (e.beat >= 16) echo.push_back(e);
  band.Play({Celesta, 0.12, 0.45, 0.6, 1.0, 0.7, 12}, echo, 15);

  // A soft shaker in quavers and a low pulse at each bar keep the piece moving.
  KitRandom random(16);
  for (int i = 0; i < 64; ++i)
    band.Hit(KitShaker(i % 2 ? 0.6 : 0.35, random.Next()), i * 0.5, 0.12, 0.3, 0.3, random);
  for (int bar = 0; bar < 8; ++bar)
    band.Hit(KitKick(0.7), bar * 4.0, 0.18, 0.0, 0.1, random);
  return band.Finish(2.2, 0.7);
}

std::vector<std::int16_t> KitMenuMusic() {
  const std::vector<Change> changes = {
      {0, 4, "F2", 4, "A3 C4 E4 G4"},   {4, 4, "D2", 3, "F3 A3 C4 E4"},   {8, 4, "G2", 3, "Bb3 D4 F4 A4"},
      {12, 4, "C2", 4, "Bb3 D4 E4 A4"}, {16, 4, "F2", 4, "A3 C4 E4 G4"},  {20, 4, "A2", 3, "G3 C4 E4 A4"},
      {24, 4, "Bb1", 4, "A3 D4 F4 C5"}, {28, 4, "C2", 5, "Bb3 D4 F4 G4"}, {32, 4, "D2", 3, "F3 A3 C4 E4"},
      {36, 4, "G2", 3, "Bb3 D4 F4 A4"}, {40, 4, "Bb1", 4, "A3 D4 F4 C5"}, {44, 2, "G2", 3, "Bb3 D4 F4 A4"},
      {46, 2, "C2", 4, "Bb3 E4 G4 A4"},
  };
  Band band(100, 48, 0.08);

  band.Play({Pad, 0.035, 0.0, 0.5, 1.0, 0.6}, Held(changes), 21);

  // Piano: a syncopated comp, its pattern changing from bar to bar.
  std::vector<Event> comp;
  for (std::size_t k = 0; k < changes.size(); ++k) {
    const Change& c = changes[k];
    struct Stab {
      double at, beats;
    };
    static const std::vector<Stab> patterns[] = {{{0, 1.4}, {2.5, 1.0}}, {{0, 0.9}, {1.5, 0.4}, {3, 0.9}}};
    static const std::vector<Stab> half = {{0, 1.4}};
    for (const Stab& s : c.beats >= 4 ? patterns[k % 2] : half)
      for (int note : Notes(c.voicing))
        comp.push_back({c.beat + s.at, s.beats, note});
  }
  band.Play({ElectricPiano, 0.18, -0.3, 0.3, 0.9, 0.65}, comp, 22);

  // Bass: a walking line, root, third, fifth, then a step into the next chord's root.
  std::vector<Event> walk;
  for (std::size_t k = 0; k < changes.size(); ++k) {
    const Change& c = changes[k];
    const int root = NoteNumber(c.root);
    const int next = NoteNumber(changes[(k + 1) % changes.size()].root);
    const int approach = next > root ? next - 1 : next + 1;
    const std::vector<int> line =
        c.beats >= 4 ? std::vector<int>{root, root + c.third, root + 7, approach} : std::vector<int>{root, approach};
    for (std::size_t i = 0; i < line.size(); ++i)
      walk.push_back({c.beat + double(i), 1.0, line[i]});
  }
  band.Play({PluckedBass, 0.34, 0.0, 0.08, 0.85, 0.8}, walk, 23);

  const std::vector<Event> tune = Phrase(0, "A4:.5 C5:.5 E5:1.5 D5:.5 C5:1 "
                                            "A4:1.5 F4:.5 A4:1 C5:1 "
                                            "Bb4:.5 D5:.5 F5:1.5 E5:.5 D5:1 "
                                            "E5:1.5 D5:.5 C5:1 Bb4:1 "
                                            "A4:3 r:.5 C5:.5 "
                                            "E5:1.5 D5:.5 C5:1 A4:1 "
                                            "D5:1.5 F5:.5 A5:1.5 G5:.5 "
                                            "G5:1 F5:1 D5:1 r:1 "
                                            "F5:1.5 E5:.5 D5:.5 C5:.5 A4:1 "
                                            "Bb4:1.5 A4:.5 G4:1 D5:1 "
                                            "D5:1 F5:1 D5:1 C5:1 "
                                            "D5:1.5 Bb4:.5 C5:1 r:1");
  band.Play({Vibraphone, 0.26, 0.12, 0.4, 0.9, 0.8}, tune, 24);

  KitRandom random(25);
  for (int beat = 0; beat < 48; ++beat) {
    const bool fill = beat % 16 == 14; // a pushed kick before every fourth bar line
    if (beat % 2 == 0) band.Hit(KitKick(0.9), beat, 0.32, 0.0, 0.05, random);
    if (fill) band.Hit(KitKick(0.6), beat + 0.5, 0.32, 0.0, 0.05, random);
    if (beat % 2 == 1) band.Hit(KitBrush(0.8, random.Next()), beat, 0.15, 0.15, 0.3, random);
    band.Hit(KitShaker(0.4, random.Next()), beat, 0.09, -0.4, 0.2, random);
    band.Hit(KitShaker(0.8, random.Next()), beat + 0.5, 0.09, -0.4, 0.2, random);
  }
  return band.Finish(1.6, 0.7);
}
