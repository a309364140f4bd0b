// @file Runs the X11 driver under Xvfb: real X input reaches the right child window, a screenshot of the
// real window shows the expected pixels at the scale asked for, a double click arrives as one, and a
// timer ticks in real time. And two starts of a program on the start-up routine under one X server: the
// second raises the first copy's last active pop-up, which gets the X input focus, and ends with 0.
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(X11, TheQtSideShowsAndDeliversUnderARealXServer) {
  for (const char* tool : {"xvfb-run", "Xvfb", "xdotool"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
      GTEST_SKIP() << tool << " is not installed";
  QProcess driver;
  driver.setProcessChannelMode(QProcess::MergedChannels);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  driver.setProcessEnvironment(environment);
  driver.start(QStringLiteral("xvfb-run"),
               {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1024x768x24"),
                QStringLiteral(LIKOTON_X11_DRIVER), QStringLiteral("--scale"), QStringLiteral("2")});
  ASSERT_TRUE(driver.waitForStarted(10000));
  ASSERT_TRUE(driver.waitForFinished(90000)) << "the driver did not end";
  const QString output = QString::fromLocal8Bit(driver.readAll());
  EXPECT_EQ(driver.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(driver.exitCode(), 0) << output.toStdString();
}

namespace {

// Runs `script` with sh under a fresh Xvfb, $0 being `program`, with the single-instance socket and the
// configuration in the test's own directory; returns the output lines.
QStringList RunUnderXvfb(const QString& script, const QString& program) {
  QTemporaryDir dir;
  QProcess run;
  run.setProcessChannelMode(QProcess::MergedChannels);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  environment.insert(QStringLiteral("TMPDIR"), dir.path());
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
  environment.remove(QStringLiteral("LIKOTON_KIT"));
  run.setProcessEnvironment(environment);
  run.start(QStringLiteral("xvfb-run"),
            {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1024x768x24"), QStringLiteral("sh"),
             QStringLiteral("-c"), script, program});
  if (!run.waitForStarted(10000) || !run.waitForFinished(60000)) {
    run.kill();
    run.waitForFinished();
    return {QStringLiteral("the starts did not end")};
  }
  return QString::fromLocal8Bit(run.readAll()).split(QLatin1Char('\n'));
}

} // namespace

TEST(X11, ASecondStartRaisesTheFirstCopysPopupAndEnds) {
  for (const char* tool : {"xvfb-run", "Xvfb", "xdotool"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
      GTEST_SKIP() << tool << " is not installed";
  // The first copy starts, shows its frame with the pop-up and then brings the frame to the top, which
  // takes the X focus; a second copy starts.
  const QStringList lines =
      RunUnderXvfb(QStringLiteral("\"$0\" & first=$!\n"
                                  "timeout 20 xdotool search --sync --name '^Likoton test$' >/dev/null || exit 9\n"
                                  "sleep 1\n"
                                  "echo \"before=$(xdotool getwindowfocus getwindowname)\"\n"
                                  "\"$0\"; echo \"second=$?\"\n"
                                  "sleep 0.5\n"
                                  "echo \"after=$(xdotool getwindowfocus getwindowname)\"\n"
                                  "wait $first; echo \"first=$?\"\n"),
                   QStringLiteral(LIKOTON_TEST_PROGRAM));
  const std::string output = lines.join(QLatin1Char('\n')).toStdString();
  for (const char* line : {"before=Likoton test", "second=0", "raised", "after=popup", "first=0"})
    EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line << "\n" << output;
}

TEST(X11, TheProgramOpensItsWindowASecondStartEndsAndTheExitButtonClosesIt) {
  for (const char* tool : {"xvfb-run", "Xvfb", "xdotool", "xprop"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
      GTEST_SKIP() << tool << " is not installed";
  // The window shows the program's icon (from the kit: the build tree has no icon theme). After the
  // opening sequence (about three seconds) the first-row buttons are there; a real click on
  // the exit button (477, 441, 58 x 34) ends the program, which has nothing to save.
  const QStringList lines = RunUnderXvfb(
      QStringLiteral("\"$0\" --scale 1 & first=$!\n"
                     "window=$(timeout 20 xdotool search --sync --name '^Likoton$' | head -n 1) || exit 9\n"
                     "sleep 4\n"
                     "\"$0\"; echo \"second=$?\"\n"
                     "kill -0 $first && echo running\n"
                     "eval $(xdotool getwindowgeometry --shell $window)\n"
                     "echo \"size=${WIDTH}x${HEIGHT}\"\n"
                     "echo \"icon=$(xprop -id $window _NET_WM_ICON | cut -c 1-24)\"\n"
                     "xdotool mousemove $((X + 505)) $((Y + 458)) click 1\n"
                     "wait $first; echo \"first=$?\"\n"),
      QStringLiteral(LIKOTON_PROGRAM));
  const std::string output = lines.join(QLatin1Char('\n')).toStdString();
  for (const char* line : {"second=0", "running", "size=640x480", "icon=_NET_WM_ICON(CARDINAL) =", "first=0"})
    EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line << "\n" << output;
}
