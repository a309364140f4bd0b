// @file The Qt side of the display, for the end-to-end tests that drive real host windows.
#pragma once

#include "platform/win/window.h"

class QWindow;

// The Qt window that shows the top-level window of `hwnd` (nullptr under the virtual display, or when
// it is not shown).
QWindow* HostWindowOf(HWND hwnd);
