// @file The main frame's button table.
#include "scenes/button_table.h"

namespace {

// Lays out the buttons as constant BTNDEF rows, one per slot, with companion arrays for the
// animated ones. Push and Animated narrow plain integers into the small fields of BTNDEF, so the
// rows need no casts. The row order ties the arrays together: row 11 + i belongs to entry i of the
// strips and sounds.
constexpr BTNDEF Push(char id, int kind, int x, int y, int w, int h, TPoint up, TPoint down, TPoint on = {},
                      int caption = 0) {
  BTNDEF def;
  def.Id = std::uint8_t(id);
  def.Kind = std::uint8_t(kind);
  def.X = std::int16_t(x);
  def.Y = std::int16_t(y);
  def.W = std::int16_t(w);
  def.H = std::int16_t(h);
  def.UpPos = up;
  def.DownPos = down;
  def.OnPos = on;
  def.CaptionId = std::int16_t(caption);
  return def;
}

// Sticky is set, so an animated button that is on refuses clicks until the program calls SetOff.
// The count of 4 matches AnimatedButtonFrames.
constexpr BTNDEF Animated(char id, int x, int y, int h = 34) {
  BTNDEF def;
  def.Id = std::uint8_t(id);
  def.Kind = 2;
  def.Sticky = 1;
  def.X = std::int16_t(x);
  def.Y = std::int16_t(y);
  def.W = 35;
  def.H = std::int16_t(h);
  def.FrameCount = 4;
  return def;
}

} // namespace

// Eleven Push rows fill slots 0 to 10, which puts the first Animated row at
// FirstAnimatedButtonSlot. A row inserted above it would shift the pairing with strips and sounds.
const std::array<BTNDEF, ButtonSlotCount> ProgramButtons{
    Push('d', 0, 25, 6, 22, 22, {580, 0}, {580, 25}),
    Push('e', 0, 593, 6, 22, 22, {609, 0}, {609, 25}),
    Push('l', 1, 105, 441, 56, 34, {72, 0}, {72, 36}, {441, 0}, 501),
    Push('f', 1, 162, 441, 64, 34, {0, 0}, {0, 36}, {509, 0}, 506),
    Push('g', 1, 225, 441, 64, 34, {0, 0}, {0, 36}, {509, 0}, 507),
    Push('h', 0, 288, 441, 64, 34, {0, 0}, {0, 36}, {}, 508),
    Push('j', 0, 351, 441, 64, 34, {0, 0}, {0, 36}, {}, 510),
    Push('k', 1, 414, 441, 64, 34, {0, 0}, {0, 36}, {509, 0}, 511),
    Push('n', 1, 477, 441, 58, 34, {316, 0}, {316, 37}, {378, 0}, 504),
    Push('o', 1, 571, 420, 67, 35, {238, 0}, {238, 37}, {461, 37}),
    Push('p', 1, 0, 420, 69, 35, {155, 0}, {155, 37}, {378, 37}),
    Animated('q', 307, 310),
    Animated('r', 351, 310),
    Animated('s', 395, 310),
    Animated('t', 439, 310),
    Animated('u', 483, 310),
    Animated('v', 527, 310),
    Animated('w', 307, 348),
    Animated('x', 351, 348),
    Animated('y', 395, 348),
    Animated('z', 439, 348),
    Animated('{', 483, 348),
    Animated('|', 527, 348),
    Animated('~', 571, 310, 73),
};

const std::array<std::string_view, AnimatedButtonCount> AnimatedButtonStrips{
    "interfac\\bteyes.bmp",  "interfac\\btnose.bmp",  "interfac\\btlips.bmp",  "interfac\\btoval.bmp",
    "interfac\\bthair.bmp",  "interfac\\btsheja.bmp", "interfac\\btsklad.bmp", "interfac\\btears.bmp",
    "interfac\\btbeard.bmp", "interfac\\btmoust.bmp", "interfac\\btglas.bmp",  "interfac\\btcap.bmp",
    "interfac\\btetal.bmp",
};

const std::array<std::string_view, AnimatedButtonCount> AnimatedButtonSounds{
    "sound\\btsnd1.wav",  "sound\\btsnd2.wav",  "sound\\btsnd3.wav",  "sound\\btsnd4.wav", "sound\\btsnd5.wav",
    "sound\\btsnd6.wav",  "sound\\btsnd7.wav",  "sound\\btsnd8.wav",  "sound\\btsnd9.wav", "sound\\btsnd10.wav",
    "sound\\btsnd11.wav", "sound\\btsnd12.wav", "sound\\btsnd13.wav",
};

// Frame i starts at x = 35 * i, 35 being the width Animated gives; frame 2 starts at 70.
const std::array<TPoint, 4> AnimatedButtonFrames{{{0, 0}, {35, 0}, {70, 0}, {105, 0}}};

int ProgramButtonStartState(int slot) {
  // A slot outside the table gets id 0, which matches neither letter, so its start state is 0.
  // Slot 9 holds 'o' and yields 1.
  const char id = slot >= 0 && slot < ButtonSlotCount ? char(ProgramButtons[std::size_t(slot)].Id) : 0;
  return id == 'o' || id == 'p' ? 1 : 0;
}
