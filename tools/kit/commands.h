// @file Command registry of likoton-kit: each cmd_*.cpp registers its command groups at start-up.
#pragma once

#include <QGuiApplication>
#include <memory>
#include <string>
#include <vector>

struct KitCommand {
  const char* name;                                 // first word on the command line: "archive", "bmp", ...
  const char* usage;                                // lines printed by the help, each starting with "likoton-kit "
  int (*run)(const std::vector<std::string>& args); // args after the name; returns the exit code
};

// A static object of this type in a command file adds its command to the registry.
struct RegisterKitCommand {
  explicit RegisterKitCommand(const KitCommand& command);
};

const std::vector<KitCommand>& KitCommands();

// Prints "likoton-kit: " + message to standard error and returns the exit code for bad input (2).
int KitError(const std::string& message);

// Why the input file at `path` cannot be used: the system's reason when it cannot be read as a regular
// file ("Permission denied", "not a regular file"), and `otherwise` (what is wrong with its contents)
// when it can.
std::string InputProblem(const std::string& path, const std::string& otherwise);

// The GUI application that text metrics and fonts need (no display is used), or none when one
// exists already.
std::unique_ptr<QGuiApplication> KitGuiApplication();
