// @file The main frame's buttons: one description per button slot, in slot order, with the strips, click
// sounds and frame table of the animated category and reference-face buttons.
#pragma once

#include "scenes/button.h"

#include <array>
#include <string_view>

inline constexpr int ButtonSlotCount = 24;
inline constexpr int FirstAnimatedButtonSlot = 11; // slots 11-23: the twelve categories, then the reference faces
inline constexpr int AnimatedButtonCount = 13;

extern const std::array<BTNDEF, ButtonSlotCount> ProgramButtons;
// The strip and the click sound of animated button i (slot FirstAnimatedButtonSlot + i).
extern const std::array<std::string_view, AnimatedButtonCount> AnimatedButtonStrips;
extern const std::array<std::string_view, AnimatedButtonCount> AnimatedButtonSounds;
// The four frames of every animated strip, side by side.
extern const std::array<TPoint, 4> AnimatedButtonFrames;
// The start state of a slot's button: music ('o') and effects ('p') start switched on.
int ProgramButtonStartState(int slot);
