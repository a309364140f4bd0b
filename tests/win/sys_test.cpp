// @file The clipboard, starting a program and waiting for it, and the single-instance service.
#include "recorder.h"

#include "platform/sys/clipboard.h"
#include "platform/sys/process.h"
#include "platform/win/qt_host.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(Clipboard, TheBitmapGoesOutAsAnImageInTheColoursItShows) {
  TVirtualDisplay display;
  TBitmap bitmap(4, 3, 8);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      bitmap.SetPixel(x, y, BYTE(x == y ? 249 : 255)); // red on white, default palette
  ASSERT_TRUE(OpenClipboard(0));
  EXPECT_FALSE(OpenClipboard(0)); // open already
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_TRUE(SetClipboardData(CF_PALETTE, DefaultPalette()));
  EXPECT_TRUE(SetClipboardData(CF_BITMAP, bitmap));
  bitmap.SetPixel(3, 0, 0); // the clipboard holds its own copy
  ASSERT_TRUE(CloseClipboard());
  const QImage image = QGuiApplication::clipboard()->image();
  ASSERT_EQ(image.size(), QSize(4, 3));
  const PALETTEENTRY& red = HardwarePalette()[249];
  EXPECT_EQ(image.pixel(1, 1), qRgb(red.peRed, red.peGreen, red.peBlue));
  EXPECT_EQ(image.pixel(3, 0), qRgb(255, 255, 255));
  EXPECT_FALSE(SetClipboardData(CF_BITMAP, bitmap)); // closed
}

// A small shell script in a temporary directory, executable.
QString WriteScript(const QTemporaryDir& dir, const QString& name, const QByteArray& body) {
  QFile file(QDir(dir.path()).filePath(name));
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("#!/bin/sh\n" + body + "\n");
  file.close();
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return file.fileName();
}

TEST(Processes, TheProgramIsFoundInAnyCaseWithoutItsWindowsExtensionAndAwaitedWhileTheQueueRuns) {
  TVirtualDisplay display;
  QTemporaryDir dir;
  const QString marker = QDir(dir.path()).filePath(QStringLiteral("ran"));
  WriteScript(dir, QStringLiteral("orvaplay"), "sleep 0.3; echo done > '" + marker.toUtf8() + "'");
  TLog log;
  TRecorder w(nullptr, log, {0, 0, 10, 10});
  w.only = {WM_USER};
  ASSERT_TRUE(w.Create());
  PostMessage(w.GetHandle(), WM_USER, 0, 0);
  EXPECT_TRUE(RunProgramAndWait("Orvaplay.exe", {dir.path().toStdString()}));
  EXPECT_TRUE(QFile::exists(marker));                     // it had ended
  EXPECT_EQ(Messages(log), (std::vector<UINT>{WM_USER})); // served while waiting
}

TEST(Processes, AMissingProgramIsNotWaitedFor) {
  TVirtualDisplay display;
  QTemporaryDir dir;
  EXPECT_FALSE(RunProgramAndWait("Orvaplay.exe", {dir.path().toStdString()}));
}

} // namespace

namespace {

TEST(SingleInstance, RaisingAWindowAlsoRaisesAnOpenDialog) {
  // On the real (offscreen) display: a Qt dialog is no window of ours, and stays above ours when they come
  // to the top.
  TLog log;
  TRecorder frame(nullptr, log, {0, 0, 64, 48});
  ASSERT_TRUE(frame.Create());
  QMessageBox box(QMessageBox::Question, QStringLiteral("Test"), QStringLiteral("Close?"),
                  QMessageBox::Yes | QMessageBox::No);
  box.setWindowModality(Qt::ApplicationModal);
  box.show();
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::activeModalWidget(), &box);
  // The frame's host window takes the activation, as when the user clicked it.
  QWindow* host = HostWindowOf(frame.GetHandle());
  ASSERT_NE(host, nullptr);
  host->requestActivate();
  QCoreApplication::processEvents();
  ASSERT_EQ(QGuiApplication::focusWindow(), host);
  frame.BringWindowToTop();
  QElapsedTimer waited;
  waited.start();
  while (QApplication::activeWindow() != &box && waited.elapsed() < 2000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(QApplication::activeWindow(), &box);
  box.hide();
  frame.Destroy();
}

} // namespace
