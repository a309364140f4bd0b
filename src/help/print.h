// @file Portrait printing: the portrait as the screen shows it, on the default printer, scaled to the
// width of the page, with a modeless progress box that can abort the job.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/win/window.h"

#include <string>
#include <string_view>

// Prints the rectangle (left, top)-(right, bottom) of the window's rectangle as the screen shows it now
// on the system's default printer; no dialog. Nothing happens for a window of 0, without a default
// printer, or when the rectangle lies off the screen. The window is disabled while the job runs; the
// progress box (owned by the window, its texts from the instance's string table) counts the percentage and its cancel
// button (or Escape, or Enter) aborts the job, and an aborted job is never ended, so nothing of it is printed. The
// frame's Print command: PrintPortrait(CanvasWindowHandle, instance, 0, 0, 272, 345, "Likoton").
void PrintPortrait(HWND window, HINSTANCE instance, int left, int top, int right, int bottom,
                   std::string_view documentName);

// Where a picture of width x height screen pixels goes on the printer's page (device units): 0.4 inch
// from the left, 0.2 inch from the top, as wide as the page less 0.6 inch (less 1.6 inch on a
// landscape page), as high as the picture's proportions on the screen make it. A rectangle that would
// pass the bottom of the page is shrunk to end there, keeping its proportions and its top-left corner.
TRect PrintDestination(int width, int height, const TDC& screen, const TDC& printer);

// The text of the progress box's percentage for `percent` done: "%3d%% done".
std::string ProgressText(int percent);
