// @file How the frame fits the screen: the integer scale of the window, and the frame in full screen.
#pragma once

#include "platform/gdi/gdi.h"

// The largest integer scale at which `frame` fits within `area`; never below 1.
int LargestScaleWithin(TSize frame, TSize area);

// The scale of the window on a screen whose free area is `available`: `requested` (1 or more) when the
// window fits there at it, else the largest scale at which it does; without a request (0) the largest at
// which the window takes at most 90% of each side. Never below 1.
int WindowScale(int requested, TSize frame, TSize available);

// Full screen: the frame at the largest scale that fits the screen, centred, with the inset (where the
// frame's top-left corner lies in the screen, screen pixels) rounded down to a whole number of frame pixels
// so that windows laid over the frame at the same scale line up with it.
struct TFullScreenLayout {
  int scale = 1;
  TPoint inset;
  friend bool operator==(const TFullScreenLayout&, const TFullScreenLayout&) = default;
};
TFullScreenLayout FullScreenLayout(TSize frame, TSize screen);
