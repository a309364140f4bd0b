// @file likoton: the program's main, and the application object that it runs.
#include "shell/winmain.h"

#include "platform/win/platform_main.h"
#include "shell/app.h"
#include "shell/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

std::unique_ptr<TApplication> MakeApplication() { return std::make_unique<TMyApp>(); }

int Program(const std::vector<std::string>& arguments) { return LikotonMain(arguments, MakeApplication); }

// Every reader is bounded, so this is the machine itself running out: say so and end, rather than abort.
[[noreturn]] void OutOfMemory() {
  std::fputs("likoton: out of memory\n", stderr);
  std::_Exit(1);
}

} // namespace

int main(int argc, char** argv) {
  std::set_new_handler(OutOfMemory);
  // The command line is checked, and "--help" and "--version" answered, before a display is looked for.
  const std::optional<TCommandLine> line = ProgramCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!line) return UsageErrorExit;
  if (line->help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (line->version) {
    std::fputs(VersionText().c_str(), stdout);
    return 0;
  }
  return PlatformMain(argc, argv, Program);
}
