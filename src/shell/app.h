// @file The application object: runs the start-up player, loads the interface bitmaps (the first of them
// fixes the shared palette), and makes the main frame window.
#pragma once

#include "platform/win/window.h"

#include <memory>

class TMyFrameWindow;

class TMyApp : public TApplication {
public:
  TMyApp();
  ~TMyApp() override;
  void InitMainWindow() override;

private:
  std::unique_ptr<TMyFrameWindow> frame_;
};

// Loads "interfac\caption.bmp", "interfac\bottom.bmp", "interfac\king_btn.bmp", "interfac\bottom0.bmp",
// "interfac\covermv.bmp" and the thirteen button strips, in this order, through SharedPalette.
void LoadInterfaceBitmaps();
