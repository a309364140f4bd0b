// @file The replay mode: the whole program runs on the virtual display, clock and wave device, driven
// by a file of timed input events and screenshots, with no window on screen and no display server.
//
// The file holds one event per line; blank lines and lines starting with '#' are skipped:
//
//     TIME VERB ARGS
//
// TIME is the virtual time in milliseconds since the start and never decreases. Before an event runs,
// the clock is advanced to TIME and everything due by then (timers, posted messages, the input of
// earlier lines, paints) is delivered in order. Verbs: move X Y; down X Y [right]; up X Y [right];
// click X Y [right]; dblclick X Y [right] (clicks at TIME and TIME + 50); wheel X Y up|down [NOTCHES]
// (the mouse wheel turned over X Y, one notch unless given); key [ctrl+][shift+]NAME (Up, Down, Left,
// Right, PageUp, PageDown, Home, End, Return, Escape, Tab, Delete, BackSpace, F1 to F12, or one letter
// or digit; the modifiers in any case and order, held while the key goes down and up); answer
// yes|no|ok|cancel (the answer of the next message box); file PATH|cancel (the answer of the next file
// dialog); shot OUT.png (the composed 640 x 480 screen in the colours the hardware palette shows);
// printed OUT.png (the last page the replay's printer received); activate; deactivate; close (the
// system menu's Close). X and Y are screen coordinates.
//
// A replay prints on a printer of its own: 2400 x 3300 device pixels at 300 dpi, in bands of
// ReplayPrinterBandHeight rows; no print queue of the system is used.
#pragma once

#include "platform/win/window.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int ReplayScreenWidth = 640;
inline constexpr int ReplayScreenHeight = 480;
inline constexpr DWORD ReplayDoubleClickGap = 50; // ms between the two clicks of dblclick
inline constexpr int ReplayPrinterBandHeight = 300;

// Exit codes of a replay.
inline constexpr int ReplayDone = 0;       // the last line ran, or the program ended
inline constexpr int ReplayFailed = 1;     // no main window; a shot or printed page was not written
inline constexpr int ReplayMalformed = 2;  // the file is malformed or cannot be read; nothing ran
inline constexpr int ReplayUnanswered = 3; // a dialog opened with no answer queued

struct TReplayEvent {
  enum Verb {
    Move,
    Down,
    Up,
    Click,
    DoubleClick,
    Wheel,
    Key,
    Answer,
    File,
    Shot,
    Printed,
    Activate,
    Deactivate,
    Close
  };
  Verb verb = Move;
  DWORD time = 0;
  int line = 0;                    // in the file, from 1
  TPoint point;                    // mouse verbs
  bool right = false;              // mouse verbs: the right button
  WPARAM key = 0;                  // key: the virtual key
  WPARAM modifiers = 0;            // key: MK_SHIFT and MK_CONTROL held with it
  int wheel = 0;                   // wheel: the distance, WHEEL_DELTA a notch away from the user
  int answer = 0;                  // answer: IDYES, IDNO, IDOK or IDCANCEL
  std::optional<std::string> path; // file: the chosen file (none: cancel); shot, printed: the PNG to write
};

struct TReplayScript {
  std::string fileName; // as given, for messages
  std::vector<TReplayEvent> events;
};

// Reads a replay file. Relative paths of `file`, `shot` and `printed` are taken from `baseDir` (the directory the
// program was started in: start-up later changes the current directory). On a malformed line, or a
// file that cannot be read, returns none with `error` set to "FILE:LINE: message" (or "FILE: message").
std::optional<TReplayScript> ParseReplay(std::string_view text, const std::string& fileName, const std::string& baseDir,
                                         std::string& error);
std::optional<TReplayScript> LoadReplay(const std::string& path, const std::string& baseDir, std::string& error);

// Makes the program: the application object, whose InitInstance creates and shows its main window.
using TApplicationFactory = std::function<std::unique_ptr<TApplication>()>;

// Runs the program made by `makeApplication` on a virtual display of 640 x 480 and plays the events.
// The run ends after the last line, or when the program ends (its main window is destroyed); then the
// application object is deleted without anything being asked. Returns the exit code, with `message`
// saying why for a code other than ReplayDone.
int RunReplay(const TReplayScript& script, const TApplicationFactory& makeApplication, std::string& message);

// True while a replay runs: the program then starts no external program (the start-up player), which
// would run in real time and need a display.
bool ReplayRunning();
