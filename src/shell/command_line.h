// @file The program's command line: one table of options, read before anything starts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TCommandLine {
  std::optional<std::string> kit;      // --kit DIR
  int scale = 0;                       // --scale N, 1 to 16; 0 when not given
  std::optional<std::string> language; // --lang ru|en
  std::optional<std::string> replay;   // --replay FILE
  bool help = false;                   // --help, -h
  bool version = false;                // --version
  std::vector<std::string> operands;   // the arguments that are not options, in order
};

// Reads `arguments` (without the program's name). Options take their value as the next argument or after
// '=' ("--kit DIR", "--kit=DIR"); a later one wins; "--" ends the options. An unknown option, an option
// without its value and a value out of range give none, with `error` saying which in one line.
std::optional<TCommandLine> ParseCommandLine(const std::vector<std::string>& arguments, std::string& error);

// The usage text, from the table of options.
std::string UsageText();

// The exit code of a malformed command line.
inline constexpr int UsageErrorExit = 2;

// The program's command line (the arguments after its name) as the program takes it: at most one argument
// that is not an option, the portrait file to open. A malformed one, or one with more such arguments,
// gives none after "likoton: WHY" and the usage on standard error.
std::optional<TCommandLine> ProgramCommandLine(const std::vector<std::string>& arguments);
