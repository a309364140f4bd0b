// @file Fuzz target: a help file's pages laid out and drawn by the help text view on the virtual display,
// each of the first pages shown, scrolled a line, to its end and back to its top, and a click on its
// first line.
#include "help/help_txt.h"
#include "platform/win/virtual_display.h"

#include "input_file.h"
#include "offscreen_application.h"

#include <cstdlib>

namespace {

class THost : public THelpHost {
public:
  THost() : THelpHost(nullptr) {
    Attr.Style = WS_POPUP | WS_VISIBLE;
    Attr.W = 200;
    Attr.H = 120;
  }
  const std::string& PicturePrefix() const override { return prefix; }
  std::string prefix = "/nonexistent/";
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  StartOffscreenApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string help = WriteInputFile("f.hlp", data, size);
  static const TPalette palette = [] {
    std::vector<PALETTEENTRY> entries(256);
    for (int i = 0; i < 256; ++i)
      entries[std::size_t(i)] = {BYTE(i), BYTE(255 - i), BYTE(i / 2), 0};
    return TPalette(entries);
  }();
  TVirtualDisplay display;
  THost host;
  host.Create();
  {
    THelpTxt view(&host, TRect{4, 4, 196, 116}, help, palette, 1, 1);
    view.Create();
    display.Advance(0);
    for (int page = 1; page <= 3; ++page) {
      view.ShowPage(page, page == 3 ? 1 : 0);
      display.Advance(0);
      // Each key only invalidates; the paint that shows all of them comes once.
      for (const WPARAM key : {VK_DOWN, VK_HOME, VK_END})
        view.SendMessage(WM_KEYDOWN, key, 0);
      view.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
      display.Advance(0);
    }
  }
  host.Destroy();
  return 0;
}
