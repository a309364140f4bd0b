// @file Runs the X11 driver under Xvfb: real X input reaches the right child window, a screenshot of the
// real window shows the expected pixels at the scale asked for, a double click arrives as one, and a
// timer ticks in real time.
#include <QProcess>
#include <QStandardPaths>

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
