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

TEST(X11, ASecondStartRaisesTheFirstCopysPopupAndEnds) {
  for (const char* tool : {"xvfb-run", "Xvfb", "xdotool"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
      GTEST_SKIP() << tool << " is not installed";
  QTemporaryDir dir;
  // The first copy starts, shows its frame with the pop-up and then brings the frame to the top, which
  // takes the X focus; a second copy starts.
  const QString script =
      QStringLiteral("\"$0\" & first=$!\n"
                     "timeout 20 xdotool search --sync --name '^Likoton test$' >/dev/null || exit 9\n"
                     "sleep 1\n"
                                    "echo \"before=$(xdotool getwindowfocus getwindowname)\"\n"
                     "\"$0\"; echo \"second=$?\"\n"
                     "sleep 0.5\n"
                     "echo \"after=$(xdotool getwindowfocus getwindowname)\"\n"
                     "wait $first; echo \"first=$?\"\n");
  QProcess run;
  run.setProcessChannelMode(QProcess::MergedChannels);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  environment.insert(QStringLiteral("TMPDIR"), dir.path()); // the single-instance socket is the test's own
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
  run.setProcessEnvironment(environment);
  run.start(QStringLiteral("xvfb-run"),
            {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1024x768x24"), QStringLiteral("sh"),
             QStringLiteral("-c"), script, QStringLiteral(LIKOTON_TEST_PROGRAM)});
  ASSERT_TRUE(run.waitForStarted(10000));
  ASSERT_TRUE(run.waitForFinished(60000)) << "the starts did not end";
  const QStringList lines = QString::fromLocal8Bit(run.readAll()).split(QLatin1Char('\n'));
  const std::string output = lines.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral("before=Likoton test"))) << output;
  EXPECT_TRUE(lines.contains(QStringLiteral("second=0"))) << output;
  EXPECT_TRUE(lines.contains(QStringLiteral("raised"))) << output;
  EXPECT_TRUE(lines.contains(QStringLiteral("after=popup"))) << output;
  EXPECT_TRUE(lines.contains(QStringLiteral("first=0"))) << output;
}
