// @file Transition effects.
#include "scenes/transition.h"

#include "messages/messages.h"

#include <algorithm>
#include <array>
#include <optional>

bool IntroRunning = true;
TRANSITIONSTATE TransitionState;

namespace {

// Bumped by every start and stop, so that a tick can tell that a handler it called ended its effect.
unsigned g_generation = 0;
// A tick is being drawn: a nested loop within it must not run another tick, and a start within it
// cannot wait for the effect it interrupts.
bool g_ticking = false;

// One copy: the picture's rectangle at (sx, sy), w x h, goes to its own place in the target.
struct TCopy {
  int sx = 0, sy = 0, w = 0, h = 0;
};

struct TStep {
  std::array<TCopy, 4> copies;
  int count = 0;
};

// The copies of one step of effect 2-15 at position p, on a W x H picture. The halves of the split
// wipes are H / 2 and H - H / 2 (W / 2 and W - W / 2) long, so a picture of odd size is revealed to its
// last row or column.
TStep StepAt(int effect, int W, int H, int p) {
  const int halfW = W / 2, halfH = H / 2;
  const auto column = [H](int x) { return TCopy{x, 0, 1, H}; };
  const auto row = [W](int y) { return TCopy{0, y, W, 1}; };
  // The rectangle effects grow sideways in proportion: q is the side offset, d the growth of 2q.
  const int q = int(std::int64_t(W) * p / H);
  const int span = int(2 * std::int64_t(W) * p / H);
  const int d = span - int(2 * std::int64_t(W) * (p - 1) / H);
  switch (effect) {
  case 2:
    return {{column(p)}, 1};
  case 3:
    return {{column(W - p + 1)}, 1};
  case 4:
    return {{row(p)}, 1};
  case 5:
    return {{row(H - p + 1)}, 1};
  case 6:
    return {{column(halfW + p), column(halfW - p)}, 2};
  case 7:
    return {{column(p), column(W - p + 1)}, 2};
  case 8:
    return {{row(halfH + p), row(halfH - p)}, 2};
  case 9:
    return {{row(p), row(H - p + 1)}, 2};
  case 10:
    return {{TCopy{p, 0, 1, halfH}, TCopy{W - p + 1, halfH, 1, H - halfH}}, 2};
  case 11:
    return {{TCopy{p, halfH, 1, H - halfH}, TCopy{W - p + 1, 0, 1, halfH}}, 2};
  case 12:
    return {{TCopy{0, p, halfW, 1}, TCopy{halfW, H - p + 1, W - halfW, 1}}, 2};
  case 13:
    return {{TCopy{0, H - p + 1, halfW, 1}, TCopy{halfW, p, W - halfW, 1}}, 2};
  case 14:
    return {{TCopy{halfW - q, halfH - p, span + 1, 1}, TCopy{halfW - q, halfH + p, span + 1, 1},
             TCopy{halfW - q, halfH - p, d, 2 * p + 1}, TCopy{halfW + q, halfH - p, d, 2 * p + 1}},
            4};
  default: // 15
    return {{TCopy{q, p, W - span + 1, 1}, TCopy{q, H - p, W - span + 1, 1}, TCopy{q, p, d, H - 2 * p + 1},
             TCopy{W - q, p, d, H - 2 * p + 1}},
            4};
  }
}

// Whether effect 2-15 has finished after its step at position p.
bool EndsAfterStep(int effect, int W, int H, int p) {
  switch (effect) {
  case 2:
  case 3:
  case 10:
  case 11:
    return p > W;
  case 4:
  case 5:
  case 12:
  case 13:
    return p > H;
  case 6:
    return p > W / 2 + 1;
  case 7:
    return p + 1 > W / 2 + 1;
  default: // 8, 9, 14, 15
    return p > H / 2 + 1;
  }
}

// Steps of effect 2-15 per tick: the budget over the pixels of a step (two strips for 6-15).
std::int64_t StepsPerTick(int effect, std::int64_t budget, int W, int H) {
  const bool columns = effect == 2 || effect == 3 || effect == 6 || effect == 7 || effect == 10 || effect == 11 ||
                       effect == 14 || effect == 15;
  const std::int64_t perStrip = budget / (columns ? H : W);
  return effect <= 5 ? perStrip : perStrip / 2;
}

void Copy(TDC& dc, const TCopy& c) {
  const TRANSITIONSTATE& t = TransitionState;
  dc.BitBlt(t.X + c.sx, t.Y + c.sy, c.w, c.h, *t.MemoryDC, c.sx, c.sy, SRCCOPY);
}

// Blinds: a 2-pixel band more of every strip per tick, whatever the duration. A picture too small
// for 20 strips is copied whole at once.
bool DrawBlinds(TDC& dc, bool vertical) {
  TRANSITIONSTATE& t = TransitionState;
  const int size = vertical ? t.W : t.H;
  const int pitch = size / 20;
  if (pitch == 0) {
    Copy(dc, {0, 0, t.W, t.H});
    return true;
  }
  for (int i = 0; i <= size / pitch; ++i)
    Copy(dc, vertical ? TCopy{i * pitch + t.Position, 0, 2, t.H} : TCopy{0, i * pitch + t.Position, t.W, 2});
  const int old = t.Position;
  t.Position += 2;
  return old + 1 > pitch;
}

// Draws one tick of the running effect; true when it has finished.
bool DrawTick(TDC& dc) {
  TRANSITIONSTATE& t = TransitionState;
  if (t.Effect <= 1) return DrawBlinds(dc, t.Effect == 0);
  if (t.Effect > 15) return false;
  const std::int64_t steps = StepsPerTick(t.Effect, t.Budget, t.W, t.H);
  for (std::int64_t i = 0; i < steps; ++i) {
    const TStep step = StepAt(t.Effect, t.W, t.H, t.Position);
    for (int c = 0; c < step.count; ++c)
      Copy(dc, step.copies[std::size_t(c)]);
    const int old = t.Position++;
    if (EndsAfterStep(t.Effect, t.W, t.H, old)) return true;
  }
  return false;
}

void ReleaseResources() {
  TRANSITIONSTATE& t = TransitionState;
  t.MemoryDC.reset();
  t.Source = TBitmap();
  t.Palette = TPalette();
}

struct TTickGuard {
  TTickGuard() { g_ticking = true; }
  ~TTickGuard() { g_ticking = false; }
  TTickGuard(const TTickGuard&) = delete;
  TTickGuard& operator=(const TTickGuard&) = delete;
};

} // namespace

void StopTransition() {
  TRANSITIONSTATE& t = TransitionState;
  ++g_generation;
  if (t.TimerId) {
    KillTimer(0, t.TimerId);
    t.TimerId = 0;
  }
  ReleaseResources();
}

void StartTransition(HWND target, TDC* targetDC, int x, int y, const TBitmap& source, int duration, int effect,
                     const TPalette& palette) {
  if (!source) return;
  // The running effect is let finish first; a start from within one of its ticks cannot wait for it.
  while (TransitionState.TimerId && !g_ticking) {
    MSG msg;
    if (!GetMessage(msg, 0, 0, 0)) {
      PostQuitMessage(int(msg.wParam)); // the application's own loop ends on it as well
      break;
    }
    TranslateMessage(msg);
    DispatchMessage(msg);
  }
  StopTransition();
  TRANSITIONSTATE& t = TransitionState;
  t.Target = target;
  t.TargetDC = targetDC;
  t.X = x;
  t.Y = y;
  t.Source = source;
  t.Duration = WORD(duration);
  t.Effect = BYTE(effect);
  t.Palette = palette;
  t.FirstTick = true;
  t.W = t.H = 0;
  t.Budget = 0;
  t.Position = 0;
  t.TimerId = SetTimer(0, TransitionTimerId, TransitionTickMs, MYTIMERPROC);
}

namespace {

// One tick of the running effect; true when it has finished and is to be reported.
bool Tick() {
  TRANSITIONSTATE& t = TransitionState;
  const TTickGuard guard;
  std::optional<TClientDC> ownDC;
  TDC& dc = t.TargetDC ? *t.TargetDC : ownDC.emplace(t.Target);
  if (t.FirstTick) {
    t.MemoryDC = std::make_unique<TMemoryDC>(dc);
    t.W = t.Source.Width();
    t.H = t.Source.Height();
    t.FirstTick = false;
    if (t.W <= 0 || t.H <= 0) return true;
    t.Position = 0;
    t.Budget = std::int64_t(t.W) * t.H * 60 / std::max<WORD>(t.Duration, 1) + 1;
    return false; // this tick only prepares
  }
  if (t.Palette) {
    const unsigned generation = g_generation;
    t.MemoryDC->SelectPalette(t.Palette, false);
    t.MemoryDC->RealizePalette(); // its WM_PALETTECHANGED handlers may stop the effect
    if (generation != g_generation) return false;
  }
  const TBitmap previous = t.MemoryDC->SelectObject(t.Source);
  if (DrawTick(dc)) return true;
  t.MemoryDC->SelectObject(previous);
  // The effect draws the target; its own paints would wipe out what is revealed so far.
  ValidateRect(t.Target, nullptr);
  return false;
}

} // namespace

void MYTIMERPROC(HWND, UINT, UINT, DWORD) {
  TRANSITIONSTATE& t = TransitionState;
  if (!t.TimerId || g_ticking) return;
  // The timer does not belong to the target: a target destroyed meanwhile ends the effect.
  if (!IsWindow(t.Target)) {
    StopTransition();
    return;
  }
  if (!Tick()) return;
  KillTimer(0, t.TimerId);
  t.TimerId = 0;
  ReleaseResources();
  ++g_generation;
  SendMessage(t.Target, PM_TRANSITIONDONE, 0, 0);
}
