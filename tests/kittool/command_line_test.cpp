// @file likoton-kit's command line: the usage of every command on --help, usage errors on standard error
// with exit 2, the version, and the options of the usage in the README and the manual page.
#include "platform/sys/files.h"
#include "processes.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

namespace {

TProcessRun Kit(const QStringList& args) { return RunProcess(QStringLiteral(LIKOTON_KIT_TOOL), args); }

std::string Text(const char* path) {
  const auto bytes = ReadWholeFile(path, 1 << 20);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// Every command and command of subcommands, by the words that name it; the tool itself has none.
const QStringList Commands[] = {
    {},
    {"archive"},
    {"archive", "pack"},
    {"archive", "replace"},
    {"archive", "list"},
    {"archive", "extract"},
    {"bmp"},
    {"bmp", "info"},
    {"bmp", "convert"},
    {"generate"},
    {"sheet"},
    {"render"},
    {"print"},
    {"help"},
    {"help", "compile"},
    {"help", "dump"},
};

// The start of the usage of a command: "Usage: likoton-kit archive pack", or of the tool.
std::string UsageHead(const QStringList& command) {
  return command.isEmpty() ? "Usage: likoton-kit COMMAND" : "Usage: likoton-kit " + command.join(' ').toStdString();
}

TEST(KitCommandLine, HelpGivesTheUsageOnStandardOutputAndUsageErrorsGiveItOnStandardErrorWith2) {
  for (const QStringList& command : Commands) {
    SCOPED_TRACE(command.join(' ').toStdString());
    for (const char* help : {"--help", "-h"}) {
      const TProcessRun run = Kit(command + QStringList{help});
      EXPECT_EQ(run.exitCode, 0) << help;
      EXPECT_TRUE(run.out.starts_with(UsageHead(command))) << help << ": " << run.out;
      EXPECT_EQ(run.err, "") << help;
    }
    for (const QStringList& wrong : {QStringList{"--bogus"}, QStringList{}}) {
      // "likoton-kit help" alone asks for the tool's usage.
      if (command == QStringList{"help"} && wrong.isEmpty()) continue;
      const TProcessRun run = Kit(command + wrong);
      EXPECT_EQ(run.exitCode, 2) << wrong.join(' ').toStdString();
      EXPECT_TRUE(run.err.starts_with("likoton-kit: ")) << run.err;
      EXPECT_NE(run.err.find("\n" + UsageHead(command)), std::string::npos) << run.err;
      EXPECT_EQ(run.out, "") << wrong.join(' ').toStdString();
    }
  }
  const TProcessRun help = Kit({"help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.out.starts_with(UsageHead({}))) << help.out;
  // A missing value, a value an option does not take, a command or subcommand that is not there.
  const struct {
    QStringList args;
    QStringList command; // whose usage follows
  } errors[] = {
      {{"render", "a.por", "-o"}, {"render"}},
      {{"render", "a.por", "-o", "a.png", "--scale", "0"}, {"render"}},
      {{"print", "a.por", "--page", "a5"}, {"print"}},
      {{"print", "a.por", "--printer", "q", "-o", "a.pdf"}, {"print"}},
      {{"sheet", "--kit", "k", "-o", "o", "--lang", "de"}, {"sheet"}},
      {{"sheet", "--kit", "k", "-o", "o", "--lang"}, {"sheet"}},
      {{"generate", "--out", "k", "--threads", "many"}, {"generate"}},
      {{"help", "dump", "a.hlp", "--page"}, {"help", "dump"}},
      {{"archive", "pack", "-o", "a.img", "--palette", "p.bmp", "--dict", "5", "a.bmp"}, {"archive", "pack"}},
      {{"archive", "extract", "a.img", "-o", "d", "--max-output", "lots"}, {"archive", "extract"}},
      {{"archive", "list", "a.img", "b.img"}, {"archive", "list"}},
      {{"archive", "frobnicate"}, {"archive"}},
      {{"frobnicate"}, {}},
  };
  for (const auto& error : errors) {
    SCOPED_TRACE(error.args.join(' ').toStdString());
    const TProcessRun run = Kit(error.args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("\n" + UsageHead(error.command)), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

TEST(KitCommandLine, EveryCommandOfTheUsageHasARowAbove) {
  const TProcessRun run = Kit({"--help"});
  std::set<std::string> named;
  for (const QStringList& command : Commands)
    named.insert(command.join(' ').toStdString());
  const QRegularExpression line(QStringLiteral("^  likoton-kit ([a-z]+)( ([a-z]+))?"),
                                QRegularExpression::MultilineOption);
  int lines = 0;
  for (const auto& match : line.globalMatch(QString::fromStdString(run.out))) {
    ++lines;
    const std::string words =
        match.captured(1).toStdString() + (match.captured(3).isEmpty() || match.captured(3) == "ARGUMENTS"
                                               ? std::string()
                                               : " " + match.captured(3).toStdString());
    EXPECT_TRUE(named.count(words) || named.count(match.captured(1).toStdString())) << words;
  }
  EXPECT_GT(lines, 0) << run.out;
}

TEST(KitCommandLine, TheVersionIsTheProgramsVersion) {
  const TProcessRun tool = Kit({"--version"});
  const TProcessRun program = RunProcess(QStringLiteral(LIKOTON_PROGRAM), {"--version"});
  EXPECT_EQ(tool.exitCode, 0);
  ASSERT_TRUE(program.out.starts_with("likoton ")) << program.out;
  EXPECT_EQ(tool.out, "likoton-kit " + program.out.substr(std::string("likoton ").size()));
}

// Each usage line of the tool is in the README as it prints it, and every option of the usage is in the
// README and in the manual page.
TEST(KitCommandLine, TheReadmeAndTheManualPageHaveEveryCommandAndOption) {
  const std::string readme = Text(LIKOTON_README), manual = Text(LIKOTON_KIT_MANUAL);
  ASSERT_FALSE(readme.empty());
  ASSERT_FALSE(manual.empty());
  const std::string usage = Kit({"--help"}).out;
  const QRegularExpression command(QStringLiteral("^  (likoton-kit [a-z].*)$"), QRegularExpression::MultilineOption);
  for (const auto& match : command.globalMatch(QString::fromStdString(usage))) {
    const std::string line = match.captured(1).toStdString();
    if (line.starts_with("likoton-kit COMMAND")) continue;
    EXPECT_NE(readme.find("\n    " + line + "\n"), std::string::npos) << line;
  }
  const QRegularExpression option(QStringLiteral("(?<![a-zA-Z-])(--?[a-z][a-z-]*)"));
  std::set<std::string> options;
  for (const auto& match : option.globalMatch(QString::fromStdString(usage)))
    options.insert(match.captured(1).toStdString());
  EXPECT_TRUE(options.count("--lang") && options.count("-o") && options.count("--version")) << usage;
  for (const std::string& name : options) {
    EXPECT_NE(readme.find(name), std::string::npos) << name;
    std::string escaped;
    for (const char c : name)
      escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(manual.find(escaped), std::string::npos) << name;
  }
}

// Without a desktop session's runtime directory Qt makes one of its own; an ordinary run that starts
// Qt says nothing about it.
TEST(KitCommandLine, NoRuntimeDirectoryWarningWithoutXdgRuntimeDir) {
  QTemporaryDir dir;
  const QString source = dir.filePath(QStringLiteral("help.txt"));
  QFile file(source);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("@font 0 16 0 0 0 67 67 Times New Roman\n@page 1\nText.\n");
  file.close();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
  environment.insert(QStringLiteral("TMPDIR"), dir.path());
  const TProcessRun run =
      RunProcess(QStringLiteral(LIKOTON_KIT_TOOL),
                 {"help", "compile", source, "-o", dir.filePath(QStringLiteral("help.hlp"))}, environment);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
}

} // namespace
