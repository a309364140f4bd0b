// @file The program's start as separate processes: --help and --version, the display check, one copy only
// (also while the first copy waits for its start-up player), and the replay mode's exit codes with no
// display server.
#include "processes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a finished process left behind. The exit code stays -1 when the process was killed for
// running too long or ended by a crash; no test here expects -1, so both cases fail the comparison
// that follows.
struct TRun {
  int exitCode = -1;
  QString out, err;
};

// The environment of a start: no display server unless `platform` names a Qt platform; the temporary
// directory (where the single-instance socket lies) and the configuration directory are the test's own.
QProcessEnvironment Environment(const QTemporaryDir& dir, const QString& platform) {
  // Built on the caller's environment, so that PATH, the library paths and the like still reach
  // the child. The removals come before the insertions: the other way round, the platform asked
  // for would be dropped again.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // A display, a Qt platform or a kit set in the shell that runs the tests would otherwise decide
  // the outcome; an inherited DISPLAY, for one, would let a start get past the display check that
  // a test wants to see fail.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LIKOTON_KIT"})
    environment.remove(QString::fromLatin1(name));
  if (!platform.isEmpty()) environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
  // All three point at the same folder, so starts given the same `dir` can meet each other, while
  // those of another test, with its own QTemporaryDir, cannot.
  environment.insert(QStringLiteral("TMPDIR"), dir.path());
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
  return environment;
}

// A failed ASSERT leaves only this function, not the test that called it. The test then goes on to
// Finish(), where waiting for a process that never ran fails at once and gives the exit code -1.
void Start(QProcess& process, const QString& program, const QStringList& arguments, const QTemporaryDir& dir,
           const QString& platform = {}) {
  process.setProcessEnvironment(Environment(dir, platform));
  // Relative names on the command line and in the replay scripts, such as s.replay, are meant from
  // the test's own folder.
  process.setWorkingDirectory(dir.path());
  process.start(program, arguments);
  ASSERT_TRUE(process.waitForStarted(10000));
}

// Waits up to `ms` for the end and collects exit code and output. Call it once for a process:
// waitForFinished() also returns false when QProcess has already noticed the end, and that would
// be taken for a timeout.
TRun Finish(QProcess& process, int ms = 30000) {
  TRun run;
  if (!process.waitForFinished(ms)) {
    // The second wait collects the killed child, so that the QProcess is not destroyed with a
    // process still running. What was written until then is dropped: after a timeout `out` and
    // `err` are empty, and so is a failure message made from them.
    process.kill();
    process.waitForFinished();
    return run;
  }
  // After a crash exitCode() has no meaning, so -1 takes its place; the output is still read, and
  // the failure message can show it.
  run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  run.err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

// Start() and Finish() in one, with the default limit of 30 seconds. Without `platform` the child
// has neither a display nor a Qt platform set. A test that needs further variables, or two
// processes alive at once, has to use the steps by themselves.
TRun RunProgram(const QString& program, const QStringList& arguments, const QTemporaryDir& dir,
                const QString& platform = {}) {
  QProcess process;
  Start(process, program, arguments, dir, platform);
  return Finish(process);
}

const QString Program = QStringLiteral(LIKOTON_PROGRAM);
// The tests below rely on this one differing from the program: asked to raise its window it prints
// "raised" and ends, and its replays run without a --kit.
const QString TestProgram = QStringLiteral(LIKOTON_TEST_PROGRAM);

// Opening with WriteOnly empties an existing file, so a test can write s.replay again for its next
// case. The text is on disk when this returns, since close() flushes it; a child started
// afterwards reads all of it.
void WriteText(const QString& path, const QByteArray& text, bool executable = false) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
  file.close();
  if (executable) file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(ProgramStart, HelpAndVersionNeedNoDisplay) {
  QTemporaryDir dir;
  // No platform is passed, so exit code 0 shows that the option is answered without a display.
  const TRun help = RunProgram(Program, {QStringLiteral("--help")}, dir);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: likoton"))) << help.out.toStdString();
  EXPECT_TRUE(help.out.contains(QStringLiteral("--replay FILE")));
  // Just the name and the space after it are compared, so a new version number does not break the
  // test.
  const TRun version = RunProgram(Program, {QStringLiteral("--version")}, dir);
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_TRUE(version.out.startsWith(QStringLiteral("likoton "))) << version.out.toStdString();
}

TEST(ProgramStart, WithoutADisplayToOpenTheProgramSaysWhatIsMissingInOneLineAndEndsWith1) {
  QTemporaryDir dir;
  // Nothing creates this path. WAYLAND_DISPLAY may hold an absolute path, so the name cannot hit a
  // compositor that really runs on the machine.
  const QString noSocket = QDir(dir.path()).filePath(QStringLiteral("no-compositor"));
  struct Case {
    QStringList variables; // NAME=VALUE
    QString message;       // the start of the line
  };
  // The first case sets neither variable, the other two set one each to a display that should not
  // answer. The X case counts on no server having the number 97.
  const Case cases[] = {
      {{}, QStringLiteral("likoton: no graphical session: neither DISPLAY nor WAYLAND_DISPLAY is set")},
      {{QStringLiteral("DISPLAY=:97")}, QStringLiteral("likoton: cannot open the X display ':97'")},
      // Without Qt's Wayland plugin the line names the package; with it, the display.
      {{QStringLiteral("WAYLAND_DISPLAY=") + noSocket}, QStringLiteral("likoton: ")},
  };
  for (const Case& c : cases) {
    QProcess process;
    // RunProgram() can pass on just a Qt platform, so the process is set up by hand to add the
    // variables of the case.
    QProcessEnvironment environment = Environment(dir, {});
    // Splits at the first '=' and keeps later ones in the value: "DISPLAY=:97" gives the name
    // "DISPLAY" and the value ":97".
    for (const QString& variable : c.variables)
      environment.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(environment);
    process.start(Program, {});
    ASSERT_TRUE(process.waitForStarted(10000));
    const TRun run = Finish(process);
    const QString what = c.variables.join(QLatin1Char(' '));
    EXPECT_EQ(run.exitCode, 1) << what.toStdString();
    // Exactly one line break: a further message, from Qt's platform loading for example, would
    // fail here even if the program's own line were right.
    EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.startsWith(c.message)) << run.err.toStdString();
    // The first case has an empty list, on which front() must not be called; hence the order of
    // the two conditions.
    if (!c.variables.isEmpty() && c.variables.front().startsWith(QStringLiteral("WAYLAND"))) {
      EXPECT_TRUE(run.err.contains(QStringLiteral("qt6-wayland")) || run.err.contains(noSocket))
          << run.err.toStdString();
    }
  }
}

TEST(ProgramStart, AMalformedCommandLineGivesTheUsageOnStandardErrorAndEndsWith2) {
  QTemporaryDir dir;
  // In turn: an unknown option, an option without its value, numbers refused for their size (0 and
  // 17), values that are no whole number (two, 2x), a value for an option that takes none, and two
  // files where one is the limit.
  const QStringList cases[] = {
      {QStringLiteral("--bogus")},
      {QStringLiteral("--kit")},
      {QStringLiteral("--scale"), QStringLiteral("0")},
      {QStringLiteral("--scale"), QStringLiteral("17")},
      {QStringLiteral("--scale"), QStringLiteral("two")},
      {QStringLiteral("--scale=2x")},
      {QStringLiteral("--help=yes")},
      {QStringLiteral("one.por"), QStringLiteral("two.por")},
  };
  for (const QStringList& arguments : cases) {
    // With the offscreen platform the display check cannot be what ends the program; that would
    // give 1, not the 2 expected below.
    const TRun run = RunProgram(Program, arguments, dir, QStringLiteral("offscreen"));
    const std::string what = arguments.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(run.exitCode, 2) << what;
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("likoton: "))) << what << ": " << run.err.toStdString();
    // The line break in front requires the usage to begin on a line of its own, after the message
    // that the check above finds at the very start.
    EXPECT_TRUE(run.err.contains(QStringLiteral("\nUsage: likoton"))) << what << ": " << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty()) << what;
  }
}

TEST(ProgramStart, AMissingKitIsNamedWithTheDirectoriesTriedAndEndsWith1) {
  QTemporaryDir dir;
  const QString empty = QDir(dir.path()).filePath(QStringLiteral("empty"));
  // The directory exists but holds nothing, so the refusal is about the missing kit and not about
  // a missing directory.
  ASSERT_TRUE(QDir().mkpath(empty));
  WriteText(QDir(dir.path()).filePath(QStringLiteral("s.replay")), "0 shot shot.png\n");
  const TRun byOption = RunProgram(
      Program, {QStringLiteral("--replay"), QStringLiteral("s.replay"), QStringLiteral("--kit"), empty}, dir);
  EXPECT_EQ(byOption.exitCode, 1);
  EXPECT_TRUE(byOption.err.contains(QStringLiteral("no kit"))) << byOption.err.toStdString();
  EXPECT_TRUE(byOption.err.contains(empty + QLatin1Char('/'))) << byOption.err.toStdString();
  EXPECT_TRUE(byOption.err.contains(QStringLiteral("--kit DIR or the LIKOTON_KIT variable")))
      << byOption.err.toStdString();
  // No picture means that the replay's script, valid in itself, was not played to its `shot` line.
  EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("shot.png"))));

  QProcess process;
  QProcessEnvironment environment = Environment(dir, {});
  // Set after Environment(), which removes this variable. The same empty directory must now be
  // named without any --kit on the command line.
  environment.insert(QStringLiteral("LIKOTON_KIT"), empty);
  process.setProcessEnvironment(environment);
  process.setWorkingDirectory(dir.path());
  process.start(Program, {QStringLiteral("--replay"), QStringLiteral("s.replay")});
  ASSERT_TRUE(process.waitForStarted(10000));
  const TRun byVariable = Finish(process);
  EXPECT_EQ(byVariable.exitCode, 1);
  EXPECT_TRUE(byVariable.err.contains(empty + QLatin1Char('/'))) << byVariable.err.toStdString();
}

TEST(ProgramStart, ALaterStartRaisesTheFirstCopyAndEndsAndAReplayNeverTalksToIt) {
  QTemporaryDir dir;
  const QString kit = QDir(dir.path()).filePath(QStringLiteral("kit"));
  // An empty `collag` folder and the player written below are all this kit holds; the test program
  // needs no more of it here.
  ASSERT_TRUE(QDir().mkpath(QDir(kit).filePath(QStringLiteral("collag"))));
  // The start-up player: it runs for a while, then leaves a mark.
  const QString played = QDir(dir.path()).filePath(QStringLiteral("played"));
  // The redirected echo creates the file `played` when the 1.5 seconds are over, so the file's
  // existence tells the test that the player has finished.
  WriteText(QDir(kit).filePath(QStringLiteral("Orvaplay")), "#!/bin/sh\nsleep 1.5\necho > '" + played.toUtf8() + "'\n",
            true);
  const QString replay = QDir(dir.path()).filePath(QStringLiteral("s.replay"));
  WriteText(replay, "0 click 10 10\n100 shot shot.png\n");

  QProcess first;
  Start(first, TestProgram, {QStringLiteral("--kit"), kit}, dir, QStringLiteral("offscreen"));
  // Long enough for the first copy to come up and start its player, short enough to leave about a
  // second of the player's 1.5 for the next start to run in.
  QThread::msleep(500);
  // While the first copy waits for its player there is no window to raise: the later start just ends.
  const TRun during = RunProgram(TestProgram, {QStringLiteral("--kit"), kit}, dir, QStringLiteral("offscreen"));
  EXPECT_EQ(during.exitCode, 0) << during.err.toStdString();
  // Guards the test itself: if the mark is already there, the second start did not fall within the
  // wait, and its exit code proves nothing about it.
  EXPECT_FALSE(QFile::exists(played)) << "the second start came too late to test the wait";

  QElapsedTimer waited;
  waited.start();
  // Looks every 50 ms for at most 10 seconds. The loop also ends when the time is up, so the file
  // is asked for once more below.
  while (!QFile::exists(played) && waited.elapsed() < 10000)
    QThread::msleep(50);
  ASSERT_TRUE(QFile::exists(played));
  QThread::msleep(1000); // the first copy's window is up

  // A replay neither finds the first copy nor is found by it, and needs no display server.
  const TRun replayed = RunProgram(TestProgram, {QStringLiteral("--replay"), replay}, dir);
  EXPECT_EQ(replayed.exitCode, 0) << replayed.err.toStdString();
  // A missing or unreadable file gives a null image of size 0x0, so the size check also covers
  // whether the picture was written.
  EXPECT_EQ(QImage(QDir(dir.path()).filePath(QStringLiteral("shot.png"))).size(), QSize(640, 480));
  EXPECT_EQ(first.state(), QProcess::Running);

  // A start without a display ends before it looks for the first copy, which is not raised by it.
  const TRun noDisplay = RunProgram(TestProgram, {}, dir);
  EXPECT_EQ(noDisplay.exitCode, 1) << noDisplay.err.toStdString();

  // A later start asks the first copy to raise its pop-up (which then closes the test program) and ends.
  const TRun later = RunProgram(TestProgram, {}, dir, QStringLiteral("offscreen"));
  EXPECT_EQ(later.exitCode, 0) << later.err.toStdString();
  // The first copy ends by itself once raised, so 10 seconds are enough; if the request never
  // reached it, it is killed and the exit code is -1.
  const TRun firstRun = Finish(first, 10000);
  EXPECT_EQ(firstRun.exitCode, 0) << firstRun.err.toStdString();
  // The whole output is compared, so a second "raised", or anything else the first copy printed
  // since its start, fails the test.
  EXPECT_EQ(firstRun.out.toStdString(), "raised\n");
}

TEST(ProgramStart, ASocketDirectoryOpenToOthersIsSaidAndBothStartsRun) {
  // No runtime directory, and the program's own directory in the temporary folder open to every user:
  // each start says so and runs as a first copy, instead of ending at once.
  QTemporaryDir dir;
  const QString kit = QDir(dir.path()).filePath(QStringLiteral("kit"));
  ASSERT_TRUE(QDir().mkpath(QDir(kit).filePath(QStringLiteral("collag"))));
  // The name carries the numeric user id, for example likoton-1000 for user 1000, and must match
  // the one the program makes for itself, else the program would not come upon this directory.
  const QString own = QDir(dir.path()).filePath(QStringLiteral("likoton-%1").arg(getuid()));
  ASSERT_TRUE(QDir().mkdir(own));
  // mkdir() is subject to the umask, which usually takes the write permission from others; chmod()
  // sets the bits regardless of it.
  ASSERT_EQ(chmod(QFile::encodeName(own).constData(), 0777), 0);
  QProcessEnvironment environment = Environment(dir, QStringLiteral("offscreen"));
  // With this variable left in place the program would have a private directory for its socket and
  // no cause for the message.
  environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
  const QByteArray said = "likoton: " + QFile::encodeName(own) + " is open to other users";
  // Both live outside the loop, so the first is still running when the second starts; that is the
  // situation in which a second copy would normally end at once.
  QProcess starts[2];
  for (QProcess& start : starts) {
    start.setProcessEnvironment(environment);
    start.setWorkingDirectory(dir.path());
    // waitForReadyRead() and readAll() work on the current read channel, which is standard output
    // unless set. The message comes on standard error.
    start.setReadChannel(QProcess::StandardError);
    start.start(TestProgram, {QStringLiteral("--kit"), kit});
    ASSERT_TRUE(start.waitForStarted(10000));
    QByteArray err;
    QElapsedTimer waited;
    waited.start();
    // The line may arrive in pieces, so they are gathered until it is complete. The wait also
    // returns false when the process ends. At worst this takes about 20 seconds: a last wait of 10
    // begun just before the 10 of the clock are over.
    while (!err.contains(said) && waited.elapsed() < 10000 && start.waitForReadyRead(10000))
      err += start.readAll();
    EXPECT_TRUE(err.contains(said)) << err.toStdString();
  }
  for (QProcess& start : starts) {
    // Here the timeout is the good result: a start still running after a second did not take the
    // other for a first copy and end. Neither stops by itself, so both are killed.
    EXPECT_FALSE(start.waitForFinished(1000)) << "a start ended";
    start.kill();
    start.waitForFinished();
  }
}

TEST(ProgramStart, ReplayExitCodes) {
  QTemporaryDir dir;
  struct Case {
    QByteArray text;
    int exitCode;
    QString message;
  };
  // Exit code 2 stands for a script that cannot be read, 3 for a message box the script did not
  // foresee, 0 for a replay that went through. The number after the file name is the script's
  // line: "bogus" is on the second, hence s.replay:2.
  const Case cases[] = {
      {"0 click 10 10\n1 bogus\n", 2, QStringLiteral("s.replay:2: unknown verb 'bogus'")},
      {"0 click 600 400\n", 3, QStringLiteral("s.replay:1: the message box \"Close?\" opened with no answer queued")},
      {"0 answer yes\n0 click 600 400\n", 0, QString()},
      {"0 click 10 10\n", 0, QString()},
  };
  for (const Case& c : cases) {
    WriteText(QDir(dir.path()).filePath(QStringLiteral("s.replay")), c.text);
    const TRun run = RunProgram(TestProgram, {QStringLiteral("--replay"), QStringLiteral("s.replay")}, dir);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.text.toStdString() << run.err.toStdString();
    // The whole of standard error is compared, apart from blanks at its ends, so the cases with an
    // empty message also require a successful replay to be silent.
    EXPECT_EQ(run.err.trimmed().toStdString(), c.message.toStdString()) << c.text.toStdString();
  }
  const TRun missing = RunProgram(TestProgram, {QStringLiteral("--replay")}, dir);
  EXPECT_EQ(missing.exitCode, 2);
  // Takes the first line by itself; the usage that follows is looked for separately.
  EXPECT_EQ(missing.err.section(QLatin1Char('\n'), 0, 0).toStdString(), "likoton: --replay needs a value (FILE)");
  EXPECT_TRUE(missing.err.contains(QStringLiteral("Usage: likoton"))) << missing.err.toStdString();
}

// A kit whose font files are FIFOs: the program reads them as every other file of the kit, so it passes
// over them at once (and draws in a stand-in face) instead of waiting for a writer.
TEST(ProgramStart, FontFilesThatAreFIFOsAreRefusedAtOnce) {
  QTemporaryDir dir;
  const QDir kit(dir.filePath(QStringLiteral("kit")));
  ASSERT_TRUE(QDir().mkpath(kit.path()));
  // The kit is rebuilt from symbolic links, one for each entry, so that two files can be exchanged
  // without copying or touching the real kit.
  for (const QFileInfo& entry :
       QDir(QStringLiteral(LIKOTON_KIT_DIR)).entryInfoList(QDir::NoDotAndDotDot | QDir::AllEntries))
    ASSERT_TRUE(QFile::link(entry.absoluteFilePath(), kit.filePath(entry.fileName())));
  for (const char* font : {"baltica.TTF", "baltica0.TTF"}) {
    const QString path = kit.filePath(QString::fromLatin1(font));
    // Removes the link, not the font it points to. The assertion also makes sure that the kit has
    // a file of this name; otherwise the FIFO would stand where the program never looks.
    ASSERT_TRUE(QFile::remove(path));
    // An ordinary open of a FIFO for reading blocks until someone opens it for writing, and nobody
    // does here. A program that waited would be killed after 30 seconds and fail the check below
    // with -1.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  }
  WriteText(QDir(dir.path()).filePath(QStringLiteral("s.replay")), "100 close\n");
  const TRun run = RunProgram(
      Program, {QStringLiteral("--kit"), kit.path(), QStringLiteral("--replay"), QStringLiteral("s.replay")}, dir);
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
}

// Without a desktop session's runtime directory Qt makes one of its own; an ordinary run says nothing
// about it.
TEST(ProgramStart, NoRuntimeDirectoryWarningWithoutXdgRuntimeDir) {
  QTemporaryDir dir;
  WriteText(QDir(dir.path()).filePath(QStringLiteral("s.replay")), "100 close\n");
  QProcessEnvironment environment = Environment(dir, {});
  // Environment() sets this variable, so it has to be taken out again to get the case under test.
  environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setWorkingDirectory(dir.path());
  process.start(Program, {QStringLiteral("--kit"), QStringLiteral(LIKOTON_KIT_DIR), QStringLiteral("--replay"),
                          QStringLiteral("s.replay")});
  ASSERT_TRUE(process.waitForStarted(10000));
  const TRun run = Finish(process);
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  // Qt reports a missing runtime directory on standard error without failing, so the exit code
  // alone would not show the warning.
  EXPECT_EQ(run.err.toStdString(), "");
}

TEST(ProgramStart, TheKitSheetShowsTheProgramsOwnScreensFromAReplay) {
  QTemporaryDir dir;
  const QString out = QDir(dir.path()).filePath(QStringLiteral("sheet"));
  const TRun run = RunProgram(
      QStringLiteral(LIKOTON_KIT_TOOL),
      {QStringLiteral("sheet"), QStringLiteral("--kit"), QStringLiteral(LIKOTON_KIT_DIR), QStringLiteral("-o"), out},
      dir);
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  std::vector<QImage> screens;
  // The order matters: the loop below compares each screen with the one before it.
  for (const char* name : {"screen-title.png", "screen-menu.png", "screen-editor.png", "screen-help.png"}) {
    screens.emplace_back(QDir(out).filePath(QString::fromLatin1(name)));
    EXPECT_EQ(screens.back().size(), QSize(640, 480)) << name;
  }
  // If a step of the replay had no effect, the same screen would be pictured twice in a row.
  // Neighbours are compared, which makes three comparisons for four screens; the first and the
  // third, for example, are not held against each other.
  for (std::size_t i = 1; i < screens.size(); ++i)
    EXPECT_NE(screens[i], screens[i - 1]) << "screen " << i << " shows what the one before it shows";
}

// The sheet's screens are in the language --lang names, else in the locale's, as the program's own are.
TEST(ProgramStart, TheKitSheetShowsTheScreensInTheLanguageAsked) {
  QTemporaryDir dir;
  // Three sheets, each in a folder named by `out`: Russian by the locale alone, Russian by --lang
  // against a neutral locale, and English by --lang against a Russian locale.
  const struct {
    const char* locale;
    QStringList language;
    const char* out;
  } runs[] = {
      {"ru_RU.UTF-8", {}, "locale"}, {"C.UTF-8", {"--lang", "ru"}, "ru"}, {"ru_RU.UTF-8", {"--lang", "en"}, "en"}};
  for (const auto& run : runs) {
    QProcessEnvironment environment = Environment(dir, {});
    // LC_ALL overrides LANG and the other LC_ variables, so the settings of the machine that runs
    // the tests have no say.
    environment.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(run.locale));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(LIKOTON_KIT_TOOL),
                  QStringList{"sheet", "--kit", LIKOTON_KIT_DIR, "-o", QDir(dir.path()).filePath(run.out)} +
                      run.language);
    ASSERT_TRUE(process.waitForStarted(10000));
    const TRun finished = Finish(process, 120000);
    ASSERT_EQ(finished.exitCode, 0) << run.out << ": " << finished.err.toStdString();
  }
  // Loads one picture of one run, for example ru/screen-menu.png for "ru" and "menu".
  const auto screen = [&](const char* out, const char* name) {
    return QImage(QDir(dir.path()).filePath(QStringLiteral("%1/screen-%2.png").arg(out, name)));
  };
  for (const char* name : {"menu", "editor", "help"}) {
    SCOPED_TRACE(name);
    // Two null images compare equal, so without this check files missing from both folders would
    // pass as the same screen.
    ASSERT_FALSE(screen("ru", name).isNull());
    EXPECT_EQ(screen("locale", name), screen("ru", name));
    EXPECT_NE(screen("en", name), screen("ru", name));
  }
}

// A replay prints on its own printer, never on a queue of the system, and `printed` shows its last page.
TEST(ProgramStart, AReplayPrintsOnItsOwnPrinterAndShowsThePage) {
  QTemporaryDir dir;
  const QString page = QDir(dir.path()).filePath(QStringLiteral("page.png"));
  // Asks for a printed page before anything was printed, which must be an error and not an empty
  // picture.
  WriteText(QDir(dir.path()).filePath(QStringLiteral("s.replay")), "100 printed early.png\n");
  const QStringList arguments{QStringLiteral("--kit"), QStringLiteral(LIKOTON_KIT_DIR), QStringLiteral("--replay"),
                              QStringLiteral("s.replay")};
  const TRun early = RunProgram(Program, arguments, dir);
  EXPECT_EQ(early.exitCode, 1);
  EXPECT_TRUE(early.err.contains(QStringLiteral("nothing has been printed"))) << early.err.toStdString();

  // Replaces the first script. The clicks depend on where the program's 640x480 screens have their
  // buttons, so a changed layout needs new coordinates here.
  WriteText(QDir(dir.path()).filePath(QStringLiteral("s.replay")),
            "4400 click 320 200\n"   // the menu
            "5200 click 324 327\n"   // a category: the editor
            "5800 dblclick 450 90\n" // a drawing placed
            "6400 click 446 458\n"   // Print
            "8000 printed page.png\n");
  QProcessEnvironment environment = Environment(dir, {});
  // No queue of the system is reached: a print server that is not there is never asked.
  environment.insert(QStringLiteral("CUPS_SERVER"), QDir(dir.path()).filePath(QStringLiteral("no-such-server")));
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setWorkingDirectory(dir.path());
  process.start(Program, arguments);
  ASSERT_TRUE(process.waitForStarted(10000));
  const TRun run = Finish(process);
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QImage printed(page);
  // An assertion, since the rectangle below is given in pixels of a page of exactly this size.
  ASSERT_EQ(printed.size(), QSize(2400, 3300));
  // The placed drawing is on the page inside the portrait's rectangle (120, 60)-(2340, 2875), nothing
  // outside it.
  int inside = 0, outside = 0;
  // Every fifth pixel in both directions is enough: 480 x 660 samples instead of nearly eight
  // million pixels.
  for (int y = 0; y < printed.height(); y += 5)
    for (int x = 0; x < printed.width(); x += 5) {
      // Anything but pure opaque white counts as drawn, even a faint grey. The right and lower
      // edges belong to the outside: x = 2335 may be inside, x = 2340 is not.
      if (printed.pixel(x, y) == qRgb(255, 255, 255)) continue;
      (x >= 120 && x < 2340 && y >= 60 && y < 2875 ? inside : outside) += 1;
    }
  // The rectangle holds 444 x 563 = 249972 samples, so more than 1000 is about 0.4 percent of it:
  // a low bar that a stray speck still does not reach.
  EXPECT_GT(inside, 1000);
  EXPECT_EQ(outside, 0);
}

TEST(ProgramInstall, TheInstalledTreeHoldsTheProgramItsKitADesktopEntryAndAnIcon) {
  QTemporaryDir dir;
  QProcess install;
  // Merged so that the failure message below shows errors and ordinary output together, in the
  // order they were written.
  install.setProcessChannelMode(QProcess::MergedChannels);
  install.start(QStringLiteral(LIKOTON_CMAKE), {QStringLiteral("--install"), QStringLiteral(LIKOTON_BUILD_DIR),
                                                QStringLiteral("--prefix"), dir.path()});
  ASSERT_TRUE(install.waitForFinished(120000));
  ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
  const QDir prefix(dir.path());
  for (const char* file :
       {"bin/likoton", "bin/likoton-kit", "share/likoton/lkt.img", "share/likoton/baltica.TTF",
        "share/applications/likoton.desktop", "share/mime/packages/likoton.xml", "share/man/man1/likoton.1",
        "share/man/man1/likoton-kit.1", "share/doc/likoton/LICENSE", "share/doc/likoton/screenshots/editor.png"})
    EXPECT_TRUE(QFile::exists(prefix.filePath(QString::fromLatin1(file)))) << file;
  // The size goes into both places of %1x%1, so 16 gives 16x16. A missing icon loads as a null
  // image of size 0x0 and fails the same check.
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    const QString icon = QStringLiteral("share/icons/hicolor/%1x%1/apps/likoton.png").arg(size);
    EXPECT_EQ(QImage(prefix.filePath(icon)).size(), QSize(size, size)) << icon.toStdString();
  }
  EXPECT_EQ(QImage(prefix.filePath(QStringLiteral("share/doc/likoton/screenshots/editor.png"))).size(),
            QSize(640, 480));
  const QStringList metainfo = QDir(prefix.filePath(QStringLiteral("share/metainfo")))
                                   .entryList({QStringLiteral("*.metainfo.xml")}, QDir::Files);
  // Found by its ending, not by its full name. There must be exactly one, as the validator further
  // down takes metainfo[0].
  ASSERT_EQ(metainfo.size(), 1);
  QFile license(prefix.filePath(QStringLiteral("share/doc/likoton/LICENSE")));
  ASSERT_TRUE(license.open(QIODevice::ReadOnly));
  EXPECT_TRUE(license.readAll().contains("GNU GENERAL PUBLIC LICENSE"));
  QFile desktop(prefix.filePath(QStringLiteral("share/applications/likoton.desktop")));
  ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
  const QByteArray entry = desktop.readAll();
  // The line breaks on both sides make this a match of the whole line: an Exec line with anything
  // added would not pass.
  EXPECT_TRUE(entry.contains("\nExec=likoton %f\n"));
  EXPECT_TRUE(entry.contains("\nMimeType=application/x-likoton-portrait;\n"));

  // The portrait type wins over the system's SPSS *.por, by name and by content.
  if (!QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty()) {
    // Without the tool this part is passed over and the test goes on, unlike the validators below,
    // whose absence ends it.
    const QString mime = prefix.filePath(QStringLiteral("share/mime"));
    // Builds the database inside the installed tree; the two files read next are its output, not
    // files that were installed.
    ASSERT_EQ(RunProgram(QStringLiteral("update-mime-database"), {mime}, dir).exitCode, 0);
    QFile globs(mime + QStringLiteral("/globs2"));
    ASSERT_TRUE(globs.open(QIODevice::ReadOnly));
    // The 60 is the weight of the pattern; 50 is the default in the shared MIME database, and the
    // higher weight wins when two types claim *.por.
    EXPECT_TRUE(globs.readAll().contains("60:application/x-likoton-portrait:*.por"));
    QFile magic(mime + QStringLiteral("/magic"));
    ASSERT_TRUE(magic.open(QIODevice::ReadOnly));
    EXPECT_TRUE(magic.readAll().contains("[60:application/x-likoton-portrait]\n>0=\0\x04POR1"));
  }

  // The validators: AppStream (without the network) and the manual pages, each without a complaint.
  for (const char* tool : {"appstreamcli", "man"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
      // Both branches leave the test at once, so the checks below run only with both tools
      // present. Under CI a missing tool is a failure, so that the checks cannot drop out
      // unnoticed.
      if (UnderCi()) FAIL() << tool << " is not installed";
      GTEST_SKIP() << tool << " is not installed";
    }
  const TRun appstream = RunProgram(QStringLiteral("appstreamcli"),
                                    {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                     prefix.filePath(QStringLiteral("share/metainfo/")) + metainfo[0]},
                                    dir);
  EXPECT_EQ(appstream.exitCode, 0) << appstream.out.toStdString() << appstream.err.toStdString();
  for (const char* page : {"share/man/man1/likoton.1", "share/man/man1/likoton-kit.1"}) {
    QProcess man;
    QProcessEnvironment environment = Environment(dir, {});
    // A fixed width and locale make the formatted page, and any complaint about lines that do not
    // fit, independent of the terminal and the user's settings.
    environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    man.setProcessEnvironment(environment);
    man.start(QStringLiteral("man"),
              {QStringLiteral("--warnings"), QStringLiteral("-l"), prefix.filePath(QString::fromLatin1(page))});
    ASSERT_TRUE(man.waitForFinished(30000));
    EXPECT_EQ(man.exitCode(), 0) << page;
    // A warning of the formatter need not change the exit code, so standard error has to be empty
    // as well.
    EXPECT_EQ(man.readAllStandardError().toStdString(), "") << page;
    EXPECT_TRUE(man.readAllStandardOutput().contains("EXIT STATUS")) << page;
  }
  // Runs the copy in the installed tree, which shows that it starts from there and not just from
  // the build directory.
  const TRun version = RunProgram(prefix.filePath(QStringLiteral("bin/likoton")), {QStringLiteral("--version")}, dir);
  EXPECT_EQ(version.exitCode, 0);

  // Stands last on purpose of order: skipping ends the test here, and the desktop entry's
  // validation is all that is lost.
  if (QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty())
    GTEST_SKIP() << "desktop-file-validate is not installed";
  const TRun validated = RunProgram(QStringLiteral("desktop-file-validate"),
                                    {prefix.filePath(QStringLiteral("share/applications/likoton.desktop"))}, dir);
  EXPECT_EQ(validated.exitCode, 0) << validated.out.toStdString() << validated.err.toStdString();
  // The validator can remark on something and still exit with 0, so both of its outputs must be
  // empty too.
  EXPECT_EQ(validated.out.toStdString() + validated.err.toStdString(), "");
}

} // namespace
