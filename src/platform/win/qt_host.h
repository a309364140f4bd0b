// @file The Qt side of the display, for the end-to-end tests that drive real host windows.
#pragma once

#include "platform/win/window.h"

#include <QImage>

class QWindow;

// The Qt window that shows the top-level window of `hwnd` (nullptr under the virtual display, or when
// it is not shown).
QWindow* HostWindowOf(HWND hwnd);
// The picture that host window shows, at the display scale (null when there is none).
QImage HostImageOf(HWND hwnd);
