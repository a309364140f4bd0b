// @file The Qt side of the display, for the end-to-end tests that drive real host windows.
#pragma once

#include "platform/win/window.h"

#include <QImage>

class QWindow;

// The Qt window that shows the top-level window of `hwnd` (nullptr under the virtual display, or when
// it is not shown).
QWindow* HostWindowOf(HWND hwnd);
// The picture that host window shows, as large as the window: the frame at the display scale, and black
// around it in full screen (null when there is no host window).
QImage HostImageOf(HWND hwnd);
