// @file Fuzz target: one script read both as a scene script and as a scene-object script, then the scene's
// objects appear and everything animates and paints for a few ticks on the virtual display.
#include "messages/messages.h"
#include "platform/win/virtual_display.h"
#include "scenes/collage.h"

#include "input_file.h"
#include "offscreen_application.h"

#include <cstdlib>

namespace {

class THost : public TWindow {
public:
  THost() : TWindow(nullptr) {
    Attr.Style = WS_POPUP | WS_VISIBLE;
    // Small, so that making and painting the windows' surfaces costs little beside the scripts.
    Attr.W = 64;
    Attr.H = 48;
  }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  StartOffscreenApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string script = WriteInputFile("f.scr", data, size);
  TVirtualDisplay display(64, 48);
  THost host;
  host.Create();
  TBitmap background(64, 48, 8);
  {
    TCollObject object(&host, 1, TPalette(), script, background, 0, 0, 0);
    object.Create();
    for (int tick = 0; tick < 12; ++tick)
      object.SendMessage(PM_ANIMATE);
    if (object.FrameIndex() < 0 || std::size_t(object.FrameIndex()) >= object.Frames().size()) std::abort();
    if (object.PathIndex() < 0 || std::size_t(object.PathIndex()) >= object.Path().size()) std::abort();
    if (object.Zoom() < 0 || object.Zoom() > 1000) std::abort();
  }
  {
    TCollage scene(&host, 998, script, TRect{0, 4, 64, 44}, TPalette(), true, 1, 1);
    scene.Create();
    scene.SendMessage(PM_TRANSITIONDONE);
    display.Advance(130);
  }
  host.Destroy();
  return 0;
}
