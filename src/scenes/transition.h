// @file Transition effects: a picture revealed on a window step by step, in one of sixteen patterns
// (blinds, wipes, split wipes, a growing and a shrinking rectangle), paced so that the whole picture
// takes about a given number of milliseconds. One effect runs at a time, from a window-less 60 ms
// timer whose callback is MYTIMERPROC; the title scene chains them.
#pragma once

#include "platform/win/window.h"

#include <cstdint>
#include <memory>

// Set while the title cycle runs (from start-up). The first left click on the frame, a button or a
// scene clears it and calls StopTransition; a click on a scene object only clears it.
extern bool IntroRunning;

// The one running effect. Every copy of a tick goes from MemoryDC, which holds Source, at offset
// (sx, sy) to (X + sx, Y + sy) of the target.
struct TRANSITIONSTATE {
  UINT TimerId = 0;                    // the window-less timer; 0 when no effect runs
  HWND Target = 0;                     // drawn on; receives PM_TRANSITIONDONE
  TDC* TargetDC = nullptr;             // nullptr: a DC of Target is taken for each tick
  int X = 0, Y = 0;                    // where the picture's top-left corner lies in the target
  TBitmap Source;                      // the caller's picture
  WORD Duration = 0;                   // milliseconds in which the whole picture is revealed
  BYTE Effect = 0;                     // 0-15; any other number draws nothing and never finishes
  TPalette Palette;                    // the picture's logical palette
  bool FirstTick = false;              // the next tick only prepares
  int W = 0, H = 0;                    // the picture's size, from the first tick
  std::int64_t Budget = 0;             // pixels per tick: W * H * 60 / Duration + 1
  int Position = 0;                    // progress of the effect
  std::unique_ptr<TMemoryDC> MemoryDC; // compatible with the target DC, from the first tick on
};
extern TRANSITIONSTATE TransitionState;

inline constexpr UINT TransitionTimerId = 99;
inline constexpr UINT TransitionTickMs = 60;

// Starts revealing `source` on `target` at (x, y) with `effect` in about `duration` ms (0 counts as
// 1). `targetDC` is a DC of the target that the caller keeps, or nullptr. Nothing at all happens
// without a source bitmap. A running effect is first waited for: the queue is pumped until it has
// finished (or the application ends), then it is stopped. The source, the palette and the DC stay
// the caller's; they must live while the effect runs.
void StartTransition(HWND target, TDC* targetDC, int x, int y, const TBitmap& source, int duration, int effect,
                     const TPalette& palette);
// Stops the running effect where it is; no PM_TRANSITIONDONE is sent.
void StopTransition();
// The timer callback: one tick of the running effect. Its arguments are not read.
void MYTIMERPROC(HWND hwnd, UINT msg, UINT timerId, DWORD time);
