// @file Portrait printing: the portrait in the colours the screen shows, on the default printer, scaled to the
// width of the page, with a modeless progress box that can abort the job.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/win/window.h"

#include <string>
#include <string_view>

// Prints `picture` (a device bitmap: the canvas's composed portrait) in the colours the screen shows now
// on the system's default printer; no dialog. Whatever covers the window on the screen is not printed.
// Nothing happens for a window of 0, without a default printer, or for an empty picture. The window is
// disabled while the job runs; the progress box (owned by the window, its texts from the instance's string
// table) counts the percentage and its cancel button (or Escape, or Enter) aborts the job, and an aborted
// job is never ended, so nothing of it is printed. The frame's Print command:
// PrintPortrait(CanvasWindowHandle, instance, the canvas's composed image, "Likoton").
void PrintPortrait(HWND window, HINSTANCE instance, const TBitmap& picture, std::string_view documentName);

// Where a picture of width x height screen pixels goes on the printer's page (device units): 0.4 inch
// from the left, 0.2 inch from the top, as wide as the page less 0.6 inch (less 1.6 inch on a
// landscape page), as high as the picture's proportions on the screen make it. A rectangle that would
// pass the bottom of the page is shrunk to end there, keeping its proportions and its top-left corner.
TRect PrintDestination(int width, int height, const TDC& screen, const TDC& printer);

// The text of the progress box's percentage for `percent` done: "%3d%% done".
std::string ProgressText(int percent);
