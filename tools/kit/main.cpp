// @file likoton-kit: the command-line tool for kit makers and batch work.
#include "commands.h"

#include "platform/sys/files.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

namespace {
std::vector<KitCommand>& Registry() {
  static std::vector<KitCommand> commands;
  return commands;
}

void PrintHelp(std::FILE* out) {
  std::fputs("usage:\n", out);
  for (const auto& command : KitCommands())
    std::fprintf(out, "%s\n", command.usage);
}
} // namespace

RegisterKitCommand::RegisterKitCommand(const KitCommand& command) { Registry().push_back(command); }

const std::vector<KitCommand>& KitCommands() { return Registry(); }

int KitError(const std::string& message) {
  std::fprintf(stderr, "likoton-kit: %s\n", message.c_str());
  return 2;
}

std::string InputProblem(const std::string& path, const std::string& otherwise) {
  return TReadOnlyFile::Open(path) ? otherwise : LastFileError();
}

std::unique_ptr<QGuiApplication> KitGuiApplication() {
  if (QGuiApplication::instance() != nullptr) return nullptr;
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "likoton-kit";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QGuiApplication>(argc, argv);
}

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // "help" alone is the usage; "help compile" and "help dump" are the help-file commands.
  if (args.empty() || (args[0] == "help" && args.size() == 1) || args[0] == "--help" || args[0] == "-h") {
    PrintHelp(stdout);
    return args.empty() ? 2 : 0;
  }
  for (const auto& command : KitCommands()) {
    if (args[0] != command.name) continue;
    // The readers bound what a file can make them allocate; should memory still run out, the run ends
    // with a message rather than an abort.
    try {
      return command.run({args.begin() + 1, args.end()});
    } catch (const std::bad_alloc&) {
      return KitError(std::string(command.name) + ": out of memory");
    }
  }
  PrintHelp(stderr);
  return KitError("unknown command '" + args[0] + "'");
}
