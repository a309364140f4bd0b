// @file likoton-kit: the command-line tool for kit makers and batch work.
#include "commands.h"

#include "platform/sys/files.h"
#include "platform/win/platform_main.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

namespace {
std::vector<KitCommand>& Registry() {
  static std::vector<KitCommand> commands;
  return commands;
}

bool IsHelpOption(std::string_view arg) { return arg == "--help" || arg == "-h"; }

// Usage lines (one command's, or those of a command's subcommands) as the usage shows them: "Usage: "
// before the first, the others indented below it.
std::string UsageText(std::string_view lines) {
  std::string text = "Usage: ";
  for (bool first = true; !lines.empty(); first = false) {
    const std::size_t end = lines.find('\n');
    text += (first ? "" : "       ") + std::string(lines.substr(0, end)) + "\n";
    lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
  }
  return text;
}

std::string ToolUsage() {
  std::string text = "Usage: likoton-kit COMMAND [ARGUMENTS...]\n"
                     "       likoton-kit COMMAND --help\n"
                     "       likoton-kit --help | --version\n"
                     "\n"
                     "Makes, checks and uses Likoton kits. Commands:\n";
  for (const auto& command : KitCommands())
    text += "  " + std::string(command.usage) + "\n";
  text += "\nExit codes: 0 when done; 1 when sheet cannot write every sheet or help dump finds a damaged page;\n"
          "2 for a malformed command line, an input that cannot be used or an output that cannot be written.\n";
  return text;
}

// The number of words of `name` ("archive pack": 2) when the arguments start with them, else 0.
std::size_t MatchedWords(std::string_view name, const std::vector<std::string>& args) {
  std::size_t words = 0;
  while (!name.empty()) {
    const std::size_t end = name.find(' ');
    if (words >= args.size() || args[words] != name.substr(0, end)) return 0;
    ++words;
    name.remove_prefix(end == std::string_view::npos ? name.size() : end + 1);
  }
  return words;
}

// The usage lines of the commands named `group` and a subcommand ("archive": those of "archive pack",
// "archive list", ...); empty when there are none.
std::string GroupUsage(const std::string& group) {
  std::string lines;
  for (const auto& command : KitCommands())
    if (std::string_view(command.name).starts_with(group + " "))
      lines += (lines.empty() ? "" : "\n") + std::string(command.usage);
  return lines;
}

int Run(const KitCommand& command, const std::vector<std::string>& args) {
  for (const std::string& arg : args)
    if (IsHelpOption(arg)) {
      std::fputs(UsageText(command.usage).c_str(), stdout);
      return 0;
    }
  // The readers bound what a file can make them allocate; should memory still run out, the run ends
  // with a message rather than an abort.
  try {
    return command.run(args);
  } catch (const std::bad_alloc&) {
    return KitError(std::string(command.name) + ": out of memory");
  }
}
} // namespace

RegisterKitCommand::RegisterKitCommand(const KitCommand& command) { Registry().push_back(command); }

const std::vector<KitCommand>& KitCommands() { return Registry(); }

int KitError(const std::string& message) {
  std::fprintf(stderr, "likoton-kit: %s\n", message.c_str());
  return 2;
}

int KitUsageError(const std::string& problem, const std::string& usage) {
  std::fprintf(stderr, "likoton-kit: %s\n\n%s", problem.c_str(), UsageText(usage).c_str());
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
  QuietenQtRuntimeDirectoryWarning();
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::fprintf(stderr, "likoton-kit: a command is needed\n\n%s", ToolUsage().c_str());
    return 2;
  }
  // "help" alone is the usage; "help compile" and "help dump" are the help-file commands.
  if (IsHelpOption(args[0]) || (args[0] == "help" && args.size() == 1)) {
    std::fputs(ToolUsage().c_str(), stdout);
    return 0;
  }
  if (args[0] == "--version") {
    std::fputs("likoton-kit " LIKOTON_VERSION "\n", stdout);
    return 0;
  }
  const KitCommand* found = nullptr;
  std::size_t words = 0;
  for (const auto& command : KitCommands())
    if (const std::size_t matched = MatchedWords(command.name, args); matched > words) {
      found = &command;
      words = matched;
    }
  if (found) return Run(*found, {args.begin() + std::ptrdiff_t(words), args.end()});
  // A command of subcommands: "archive" alone, or with a subcommand it does not have.
  if (const std::string group = GroupUsage(args[0]); !group.empty()) {
    if (args.size() > 1 && IsHelpOption(args[1])) {
      std::fputs(UsageText(group).c_str(), stdout);
      return 0;
    }
    return KitUsageError(args.size() == 1 ? args[0] + ": a subcommand is needed"
                                          : args[0] + ": unknown subcommand '" + args[1] + "'",
                         group);
  }
  std::fprintf(stderr, "likoton-kit: unknown %s '%s'\n\n%s", args[0].starts_with("-") ? "option" : "command",
               args[0].c_str(), ToolUsage().c_str());
  return 2;
}
