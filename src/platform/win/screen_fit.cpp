// @file The window's scale and the full-screen layout.
#include "platform/win/screen_fit.h"

#include <algorithm>

int LargestScaleWithin(TSize frame, TSize area) {
  if (frame.cx <= 0 || frame.cy <= 0) return 1;
  return std::max(1, std::min(area.cx / frame.cx, area.cy / frame.cy));
}

int WindowScale(int requested, TSize frame, TSize available) {
  if (requested > 0) return std::min(requested, LargestScaleWithin(frame, available));
  return LargestScaleWithin(frame, {available.cx * 9 / 10, available.cy * 9 / 10});
}

TFullScreenLayout FullScreenLayout(TSize frame, TSize screen) {
  const int scale = LargestScaleWithin(frame, screen);
  // Whole frame pixels; a frame larger than the screen starts at its corner.
  const auto inset = [scale](int screenSide, int frameSide) {
    return std::max(0, screenSide / scale - frameSide) / 2 * scale;
  };
  return {scale, {inset(screen.cx, frame.cx), inset(screen.cy, frame.cy)}};
}
