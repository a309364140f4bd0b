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

// Single instance, per user and per `key`: the first copy listens on a local socket (in the user's own
// runtime directory where there is one, else in the temporary directory); a later copy
// finds it, asks it to raise its windows and leaves.
//
// Returns true when another copy runs: it has been asked to raise (its `raise` callback runs on its
// own user-interface thread). False when no other copy runs; this copy then listens, and a later
// start calls `raise` here, from the message loop.
bool SignalRunningInstance(const std::string& key, std::function<void()> raise);
// Stops listening (at exit).
void StopInstanceListener();
