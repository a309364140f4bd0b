// @file The program's entry into the platform layer: the application object of the desktop (Qt's), the
// display options of the command line, then the program itself.
#pragma once

#include "platform/gdi/gdi.h"

#include <string>
#include <vector>

// Sets the platform up for `argc`/`argv`, takes "--scale N" (or "--scale=N") as the display scale, runs
// `program` with the arguments and returns its exit code. Everything of the layer is used inside it.
// With "--replay" among the arguments no display server is used at all: the program is to run on the
// virtual display (win/virtual_display.h). Without a graphical session nothing can be shown; the
// program learns it from GetWinFlags, and MessageBox then writes to the terminal.
int PlatformMain(int argc, char** argv, int (*program)(const std::vector<std::string>& arguments));

// The system's flags. WF_ENHANCED is what the program needs of its display: it is set when there is a
// graphical session to show windows in (a display server, or a Qt platform that needs none, such as
// "offscreen"), and under the replay mode.
inline constexpr DWORD WF_ENHANCED = 0x0020;
DWORD GetWinFlags();

// The value of the last "--scale N" or "--scale=N" among the arguments; 0 when there is none or it is not
// a number from 1 to 16.
int DisplayScaleOption(const std::vector<std::string>& arguments);

// The display scale asked for on the command line or by SetDisplayScale, 0 when none was: the shell
// applies its ini key only then, so the command line wins.
int RequestedDisplayScale();
