/*
 * Describes a parentless popup and destroys its window with the object.
 */
#include "stand_in_frame.h"

TStandInFrame::TStandInFrame(int x) : TWindow(nullptr) {
  Attr.Style = WS_POPUP | WS_VISIBLE;
  Attr.X = x;
  Attr.W = 640;
  Attr.H = 480;
}

TStandInFrame::~TStandInFrame() { Destroy(); }
