// @file Command registry of likoton-kit: each cmd_*.cpp registers its commands at start-up.
#pragma once

#include <QGuiApplication>
#include <memory>
#include <string>
#include <vector>

struct KitCommand {
  const char* name;                                 // the words that name it: "render", "archive pack", ...
  const char* usage;                                // its usage line, starting with "likoton-kit "
  int (*run)(const std::vector<std::string>& args); // args after the name; returns the exit code
};

// A static object of this type in a command file adds its command to the registry.
struct RegisterKitCommand {
  explicit RegisterKitCommand(const KitCommand& command);
};

const std::vector<KitCommand>& KitCommands();

// Prints "likoton-kit: " + message to standard error and returns the exit code for bad input (2).
int KitError(const std::string& message);

// A malformed command line: the problem and then `usage` (the usage lines of the command concerned) on
// standard error; returns 2.
int KitUsageError(const std::string& problem, const std::string& usage);

// Why the input file at `path` cannot be used: the system's reason when it cannot be read as a regular
// file ("Permission denied", "not a regular file"), and `otherwise` (what is wrong with its contents)
// when it can.
std::string InputProblem(const std::string& path, const std::string& otherwise);

// The GUI application that text metrics and fonts need (no display is used), or none when one
// exists already.
std::unique_ptr<QGuiApplication> KitGuiApplication();
