// @file The program's speed where a user waits, on the virtual display with the demo kit: the first open
// of a category of parts, from the click on its button through the picker's first page to the next
// animation tick (which brings the music back after the click), with the music on and off.
#include "editor/editor_state.h"
#include "platform/sys/files.h"
#include "platform/win/virtual_display.h"
#include "scenes/button.h"
#include "scenes/sound.h"
#include "scenes/string_table.h"
#include "scenes/transition.h"
#include "shell/app.h"
#include "shell/frame.h"
#include "shell/startup.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>

namespace {

void BM_FirstCategoryOpen(benchmark::State& state) {
  const std::string kit = std::string(LIKOTON_KIT_DIR) + "/";
  if (!std::filesystem::exists(kit + "lkt.img")) {
    state.SkipWithError("no demo kit in the build tree");
    return;
  }
  const bool music = state.range(0) != 0;
  const std::string previousDir = GetCurrentDir();
  ProgramDir = kit;
  ArchiveName = "lkt.img";
  SetCurrentDir(ProgramDir);
  RegisterProgramStrings(1);
  for (auto _ : state) {
    state.PauseTiming();
    TVirtualDisplay display;
    IntroRunning = true;
    MusicOn = false;
    EffectsOn = true;
    ClickInterruptedMusic = false;
    LoadInterfaceBitmaps();
    auto frame = std::make_unique<TMyFrameWindow>("Likoton");
    frame->Create();
    frame->ShowWindow(SW_SHOWNORMAL);
    display.Advance(48 * TMyFrameWindow::AnimatorPeriod);
    display.Click({320, 200}); // the intro ends, the menu and the category buttons come
    display.Advance(2 * TMyFrameWindow::AnimatorPeriod);
    const auto centre = [&](std::size_t row) {
      const TRect r = frame->Button(row)->GetWindowRect();
      return TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    if (!music) display.Click(centre(9)); // the music button
    display.Advance(TMyFrameWindow::AnimatorPeriod);
    const TPoint noses = centre(TMyFrameWindow::FirstCategoryButton + 1);
    state.ResumeTiming();
    display.Click(noses);
    display.Advance(TMyFrameWindow::AnimatorPeriod);
    state.PauseTiming();
    if (CurrentCategory != 1 || MusicOn != music) state.SkipWithError("the category or the music is not as asked");
    frame.reset();
    state.ResumeTiming();
  }
  SetCurrentDir(previousDir);
}
BENCHMARK(BM_FirstCategoryOpen)->ArgName("music")->Arg(0)->Arg(1)->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace
