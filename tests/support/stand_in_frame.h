// @file The main frame's stand-in for tests of windows that live in it: a 640 x 480 top-level window.
#pragma once

#include "platform/win/window.h"

class TStandInFrame : public TWindow {
public:
  explicit TStandInFrame(int x = 0);
  ~TStandInFrame() override;
};
