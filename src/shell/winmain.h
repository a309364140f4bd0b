// @file The program's entry: one copy only, the display check, the configuration and paths, then the
// application object is made and run, or a session file is replayed on the virtual display.
#pragma once

#include "shell/replay.h"

#include <optional>
#include <string>
#include <vector>

// The start-up routine, in this order: a malformed command line ends with the usage (2); a copy that runs
// already on this display is handed the portrait file named (see TakeLaterStart) and this one ends (0),
// reading no configuration and touching no file; the configuration and path steps; a kit directory that holds neither
// lkt.img nor collag/ is reported (on the terminal, and in a message box outside the replay mode) and ends the program
// (1); then the application object from `makeApplication` runs, and its result is the exit code. With "--replay FILE"
// the file is read before anything else (a malformed file ends with 2), no other copy is looked for or answered, and
// the program runs on the virtual display (see replay.h for the exit codes). The platform has already refused to start
// without a graphical session (PlatformMain).
int LikotonMain(const std::vector<std::string>& arguments, const TApplicationFactory& makeApplication);

// What a later start asks of this copy: the main window, restored when it is minimised, comes to the top
// and then its last active pop-up, when that is another window. Before the main window exists (the start-up player
// still runs) nothing is raised.
void RaiseThisCopy();

// What a later start hands this copy: its portrait file, when it names one, becomes the file to open (as
// one named at start is, asking first to save a changed portrait), and the windows are raised.
void TakeLaterStart(const std::string& file);

// The text of "--version".
std::string VersionText();

// Starts the start-up player, "Orvaplay.exe" (looked up in the kit directory, then on PATH), and waits
// until it ends while the queue is served. Without a player, and under the replay mode, the program goes
// on at once.
void RunStartupPlayer();
