// @file The program's entry into the platform layer: the application object of the desktop (Qt's), the
// display options of the command line, then the program itself.
#pragma once

#include "platform/gdi/gdi.h"

#include <string>
#include <vector>

// Sets the platform up for `argc`/`argv`, takes "--scale N" (or "--scale=N") as the display scale, runs
// `program` with the arguments and returns its exit code. Everything of the layer is used inside it.
// With "--replay" among the arguments no display server is used at all: the program is to run on the
// virtual display (win/virtual_display.h). Without a graphical session (neither DISPLAY nor
// WAYLAND_DISPLAY set, a display that cannot be opened, or only WAYLAND_DISPLAY without Qt's Wayland
// plugin) it says so in one line on standard error and returns 1 before the program runs.
int PlatformMain(int argc, char** argv, int (*program)(const std::vector<std::string>& arguments));

// The value of the last "--scale N" or "--scale=N" among the arguments; 0 when there is none or it is not
// a number from 1 to 16.
int DisplayScaleOption(const std::vector<std::string>& arguments);

// The display scale asked for on the command line or by SetDisplayScale, 0 when none was: the shell
// applies its ini key only then, so the command line wins.
int RequestedDisplayScale();

// Drops Qt's warning that XDG_RUNTIME_DIR is not set (Qt then makes a private directory of its own, which
// serves), so that an ordinary run without a desktop session prints nothing for it; every other message
// goes on as before. PlatformMain does this itself; a program that starts Qt otherwise calls it first.
void QuietenQtRuntimeDirectoryWarning();
