// @file Speed of the transition effects: one drawing tick of each effect on a 196 x 216 picture (the
// title pictures' size) revealed in 1000 ms, drawn on a window of the program's frame.
#include "scenes/transition.h"

#include "platform/win/virtual_display.h"

#include <benchmark/benchmark.h>

namespace {

class TPlain : public TWindow {
public:
  TPlain(TWindow* parent, TRect r) : TWindow(parent) {
    Attr.Style = parent ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_VISIBLE;
    Attr.X = r.left;
    Attr.Y = r.top;
    Attr.W = r.Width();
    Attr.H = r.Height();
  }
  ~TPlain() override { Destroy(); }
  void Paint(TDC& dc, bool, const TRect& rect) override { dc.FillRect(rect, TBrush(PALETTEINDEX(1))); }
};

constexpr int kWidth = 196, kHeight = 216, kDuration = 1000;

void BM_TransitionTick(benchmark::State& state) {
  const int effect = int(state.range(0));
  TVirtualDisplay display;
  TPlain frame(nullptr, {0, 0, 640, 480});
  TPlain scene(&frame, {0, 43, 640, 388});
  frame.Create();
  display.Pump();
  TBitmap picture(kWidth, kHeight);
  for (int i = 0; i < kWidth * kHeight; ++i)
    picture.Pixels()[i] = BYTE(16 + i % 200);
  std::vector<PALETTEENTRY> entries(256);
  for (std::size_t i = 0; i < entries.size(); ++i)
    entries[i] = {BYTE(i), BYTE(i / 2), BYTE(255 - i), 0};
  const TPalette palette(entries);
  auto start = [&] {
    StartTransition(scene.GetHandle(), nullptr, 222, 60, picture, kDuration, effect, palette);
    MYTIMERPROC(0, WM_TIMER, TransitionState.TimerId, 0); // the tick that only prepares
  };
  start();
  for (auto _ : state) {
    MYTIMERPROC(0, WM_TIMER, TransitionState.TimerId, 0);
    if (!TransitionState.TimerId) {
      state.PauseTiming();
      start();
      state.ResumeTiming();
    }
  }
  StopTransition();
}
BENCHMARK(BM_TransitionTick)->DenseRange(0, 15)->ArgName("effect");

} // namespace
