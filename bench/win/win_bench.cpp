// @file Speed of the window layer's frame work: composing the program's window tree (a 640 x 480 frame
// with a scene, the editor's windows and two dozen buttons) into the screen, and a full repaint cycle
// through the queue.
#include "platform/win/virtual_display.h"
#include "platform/win/window.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

class TFilled : public TWindow {
public:
  TFilled(TWindow* parent, TRect r, BYTE colour, DWORD style = 0) : TWindow(parent), colour_(colour) {
    Attr.Style = style ? style : WS_CHILD | WS_VISIBLE;
    Attr.X = r.left;
    Attr.Y = r.top;
    Attr.W = r.Width();
    Attr.H = r.Height();
  }
  ~TFilled() override { Destroy(); }
  void Paint(TDC& dc, bool, const TRect& rect) override { dc.FillRect(rect, TBrush(PALETTEINDEX(colour_))); }

private:
  BYTE colour_;
};

struct TProgramTree {
  TVirtualDisplay display;
  TFilled frame{nullptr, {0, 0, 640, 480}, 1, WS_POPUP | WS_VISIBLE};
  std::vector<std::unique_ptr<TFilled>> children;
  TProgramTree() {
    children.push_back(std::make_unique<TFilled>(&frame, TRect{0, 43, 640, 388}, 2));  // scene
    children.push_back(std::make_unique<TFilled>(&frame, TRect{26, 43, 298, 388}, 3)); // canvas
    children.push_back(
        std::make_unique<TFilled>(&frame, TRect{308, 54, 605, 304}, 4, WS_CHILD | WS_VISIBLE | WS_VSCROLL));
    for (int i = 0; i < 24; ++i)
      children.push_back(std::make_unique<TFilled>(&frame, TRect{20 + i * 25, 441, 40 + i * 25, 475}, BYTE(10 + i)));
    frame.Create();
    display.Pump();
  }
};

void BM_ComposeScreen(benchmark::State& state) {
  TProgramTree tree;
  for (auto _ : state)
    benchmark::DoNotOptimize(tree.display.Screen());
  state.SetBytesProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_ComposeScreen);

void BM_RepaintEverything(benchmark::State& state) {
  TProgramTree tree;
  for (auto _ : state) {
    tree.frame.Invalidate(true);
    for (auto& child : tree.children)
      child->Invalidate(false);
    tree.display.Pump();
  }
}
BENCHMARK(BM_RepaintEverything);

} // namespace

BENCHMARK_MAIN();
