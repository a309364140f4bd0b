// @file The application object.
#include "shell/app.h"

#include "images/bmpfile.h"
#include "platform/sys/strings.h"
#include "scenes/string_table.h"
#include "shell/frame.h"
#include "shell/startup.h"
#include "shell/winmain.h"

namespace {
// Brings the program up in order: the constructor registers the strings, plays the start-up and
// loads the bitmaps, then InitMainWindow builds the frame with its title from those strings.
constexpr UINT TitleStringId = 1;
constexpr int ProgramIconId = 1;
} // namespace

void LoadInterfaceBitmaps() {
  CaptionBitmap = LoadBmpFile("interfac\\caption.bmp", SharedPalette);
  BottomBitmap = LoadBmpFile("interfac\\bottom.bmp", SharedPalette);
  ButtonSheetBitmap = LoadBmpFile("interfac\\king_btn.bmp", SharedPalette);
  Bottom0Bitmap = LoadBmpFile("interfac\\bottom0.bmp", SharedPalette);
  CoverBitmap = LoadBmpFile("interfac\\covermv.bmp", SharedPalette);
  // Strip i is named by entry 6 + i of the file name table: strip 0 by entry 6, strip 12 by entry
  // 18.
  for (std::size_t i = 0; i < CategoryStrips.size(); ++i)
    CategoryStrips[i] = LoadBmpFile(std::string(FileNameTable[6 + i]), SharedPalette);
}

TMyApp::TMyApp() {
  RegisterProgramStrings(ProgramModule);
  RunStartupPlayer();
  LoadInterfaceBitmaps();
}

TMyApp::~TMyApp() { frame_.reset(); }

void TMyApp::InitMainWindow() {
  char title[100] = {};
  LoadString(ProgramModule, TitleStringId, title, int(sizeof title));
  frame_ = std::make_unique<TMyFrameWindow>(title);
  // Only a raw pointer is passed; frame_ remains the owner.
  SetMainWindow(frame_.get());
  frame_->SetIcon(ProgramModule, ProgramIconId);
}
