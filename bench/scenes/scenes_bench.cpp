// @file One 60 ms tick of the main frame's animator with 24 animated buttons switched on and the eight scene
// objects of the demo kit's scenes registered: every window steps and repaints itself. The scene music
// resumed after a click, and opened from its file.
#include "messages/messages.h"
#include "scenes/animator.h"
#include "scenes/button.h"
#include "scenes/button_table.h"
#include "scenes/collage.h"
#include "scenes/collobject.h"
#include "scenes/sound.h"
#include "scenes/transition.h"

#include "images/bmpfile.h"
#include "platform/sys/files.h"
#include "platform/win/virtual_display.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

// The frame: it owns the animator and enters every window that registers.
class TBenchFrame : public TWindow {
public:
  TBenchFrame() : TWindow(nullptr) {
    Attr.Style = WS_POPUP | WS_VISIBLE;
    Attr.W = 640;
    Attr.H = 480;
  }
  ~TBenchFrame() override { Destroy(); }
  std::unique_ptr<TAnimator> animator;

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    switch (msg) {
    case WM_CREATE:
      animator = std::make_unique<TAnimator>(GetHandle(), 1, 60);
      break;
    case PM_REGISTER:
      return animator && animator->AddWindow(HWND(wParam), LParamToPointer<void>(lParam));
    case PM_UNREGISTER:
      return animator && animator->RemoveWindow(HWND(wParam));
    }
    return TWindow::WindowProc(msg, wParam, lParam);
  }
};

void BM_AnimatorTick(benchmark::State& state) {
  const std::string previous = GetCurrentDir();
  SetCurrentDir(LIKOTON_KIT_DIR);
  {
    TVirtualDisplay display;
    TPalette palette;
    const TBitmap background = LoadBmpFile("collag\\master.bmp", palette);
    std::vector<TBitmap> strips;
    for (std::string_view file : AnimatedButtonStrips)
      strips.push_back(LoadBmpFile(std::string(file), palette));

    TBenchFrame frame;
    std::vector<std::unique_ptr<TWindow>> windows;
    for (int i = 0; i < 24; ++i) {
      BTNDEF def = ProgramButtons[std::size_t(FirstAnimatedButtonSlot + i % AnimatedButtonCount)];
      def.X = std::int16_t(40 * (i % 12));
      def.Y = std::int16_t(i < 12 ? 310 : 348);
      windows.push_back(std::make_unique<TMyButton>(&frame, palette, def, strips[std::size_t(i % AnimatedButtonCount)],
                                                    1, AnimatedButtonFrames, nullptr, 0, ""));
    }
    int id = 101;
    for (const char* script : {"collag\\mled.scr", "collag\\mscan.scr", "collag\\mmemo.scr", "collag\\mbadge.scr",
                               "collag\\tfile.scr", "collag\\tlamp.scr", "collag\\tlens.scr", "collag\\tprint.scr"})
      windows.push_back(std::make_unique<TCollObject>(&frame, id++, palette, script, background, 0, 100, 100));
    frame.Create();
    display.Pump();
    if (frame.animator->Count() != 32) state.SkipWithError("not every window registered");
    for (auto _ : state) {
      frame.animator->Animate();
      benchmark::ClobberMemory();
    }
    state.counters["windows"] = frame.animator->Count();
    windows.clear();
  }
  SetCurrentDir(previous);
}
BENCHMARK(BM_AnimatorTick)->Unit(benchmark::kMicrosecond);

// The menu scene's music (2.5 MB) resumed after a click stopped it: the press takes its position and
// closes it, the category command opens it again and plays on from there.
void BM_MusicResumedAfterAClick(benchmark::State& state) {
  const std::string previous = GetCurrentDir();
  SetCurrentDir(LIKOTON_KIT_DIR);
  {
    TVirtualDisplay display;
    MusicOn = EffectsOn = true;
    TSceneMusic music;
    music.file = "sound\\master.wav";
    music.allowed = WaveAvailable();
    StartSceneMusic(music);
    const TClickSound click{"sound\\btsnd1.wav"};
    for (auto _ : state) {
      display.Advance(10);
      PressClick(click);
      MusicStep(music);
      if (!CurrentMusicDevice) state.SkipWithError("the music did not resume");
    }
    CloseSceneMusic(music);
  }
  SetCurrentDir(previous);
}
BENCHMARK(BM_MusicResumedAfterAClick)->Unit(benchmark::kMicrosecond);

// The same music opened when its file is new to the device (a copy, touched each time), so it is read
// and decoded.
void BM_MusicOpenedFromItsFile(benchmark::State& state) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "likoton-bench-music.wav";
  std::filesystem::copy_file(std::string(LIKOTON_KIT_DIR) + "/sound/master.wav", file,
                             std::filesystem::copy_options::overwrite_existing);
  {
    TVirtualDisplay display;
    const auto written = std::filesystem::last_write_time(file);
    int touch = 0;
    for (auto _ : state) {
      std::filesystem::last_write_time(file, written + std::chrono::seconds(++touch));
      const MCIDEVICEID device = OpenSound(file.string(), 0);
      if (!device) state.SkipWithError("the music did not open");
      MCI_GENERIC_PARMS close;
      mciSendCommand(device, MCI_CLOSE, MCI_WAIT, &close);
    }
  }
  std::filesystem::remove(file);
}
BENCHMARK(BM_MusicOpenedFromItsFile)->Unit(benchmark::kMillisecond);

// A scene with N objects, made, shown for a second of animation and destroyed: the cost is linear in N.
void BM_SceneWithObjects(benchmark::State& state) {
  const std::string previous = GetCurrentDir();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "likoton-bench-scene";
  std::filesystem::create_directories(dir / "collag");
  SetCurrentDir(dir.string());
  std::vector<RGBQUAD> colors(256, RGBQUAD{40, 80, 120, 0});
  WriteBmpFile("collag/back.bmp", {640, 345, colors, std::vector<BYTE>(640 * 345, 1)});
  WriteBmpFile("collag/obj.bmp", {40, 20, colors, std::vector<BYTE>(40 * 20, 2)});
  std::ofstream("collag/o.scr") << "collag\\obj.bmp\n0, 0, 20, 20\n0\nNUL\nNUL\nNUL\n0\n0\n0\nNUL\nNUL\nNUL\n"
                                   "$\n0, 1\n0, 0\n20, 0\n#\n1\n10, 10, 0\n300, 200, 0\n";
  std::ofstream scene("collag/scene.scr");
  scene << "collag\\back.bmp\nNUL\n1000\nNUL\nNUL\nNUL\nNUL\n0\n0\n0\nNUL\n";
  for (std::int64_t i = 0; i < state.range(0); ++i)
    scene << "collag\\o.scr, " << 200 + i << "\n";
  scene.close();
  {
    TVirtualDisplay display;
    IntroRunning = false;
    TPalette palette;
    LoadBmpFile("collag\\back.bmp", palette);
    TBenchFrame frame;
    frame.Create();
    for (auto _ : state) {
      TCollage collage(&frame, 998, "collag\\scene.scr", TRect{0, 43, 640, 388}, palette, false, 345, 345);
      collage.Create();
      display.Advance(1000);
      if (collage.Objects().size() != std::size_t(state.range(0))) state.SkipWithError("not every object was made");
    }
  }
  SetCurrentDir(previous);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SceneWithObjects)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond);

} // namespace
