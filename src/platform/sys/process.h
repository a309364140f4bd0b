// @file Starting an external program and waiting for it, and letting only one copy of the program run.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Starts `program` (a bare name: looked up in each of `searchDirs`, then on PATH; any case of the
// name matches in the directories) with no arguments and waits until it ends, dispatching the
// queue's messages meanwhile (timers and paints go on). Returns false at once when the program
// cannot be found or started.
bool RunProgramAndWait(const std::string& program, const std::vector<std::string>& searchDirs);

// Single instance, per user, per display and per `key`: the first copy listens on a local socket in a
// directory only the user can enter (the runtime directory when it is the user's own and mode 0700, else
// "likoton-UID" in the temporary directory, made 0700 when missing; a link or a directory of another
// user or open to others is refused); a later copy finds it and hands it `file`, or nothing.
//
// A later start's request is what `laterStart` gets: an absolute name of a regular file, or "" (just
// raise the windows); it runs on the first copy's user-interface thread, from the message loop.
using TLaterStart = std::function<void(const std::string& file)>;

// Returns true when another copy of this user's runs on this display: it has been handed `file` (an
// absolute name; one that is not a regular file is said on standard error and not handed over) and will
// raise its windows. False when this copy is the first; it then listens for later starts. A socket or a
// directory that cannot be trusted is said on standard error, and this copy runs as the first.
bool SignalRunningInstance(const std::string& key, const std::string& file, TLaterStart laterStart);
// Stops listening (at exit).
void StopInstanceListener();
