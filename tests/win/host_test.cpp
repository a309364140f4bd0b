// @file The Qt host on the real (offscreen) display: what its window shows after parts of it change, the
// window's size on the screen, and full screen.
#include "recorder.h"

#include "platform/win/qt_host.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// Checks the host window by reading back its image and by sending it Qt events, with no virtual
// display in between. Windows paint in palette slots, so expected colours are looked up in the
// hardware palette before they are compared with image pixels. Changes reach the image once the
// queues have been served, which the helpers do before returning. The display scale is shared by
// the whole process: the tests that set it do so before creating a frame and put back 0 at the
// end.
QRgb Shown(BYTE slot) {
  const PALETTEENTRY& e = HardwarePalette()[slot];
  return qRgb(e.peRed, e.peGreen, e.peBlue);
}

TEST(QtHost, TheWindowShowsEachChangeAndWhatAMovedChildUncovers) {
  constexpr BYTE Red = 249, Blue = 252, Yellow = 251;
  TLog log;
  TRecorder frame(nullptr, log, {0, 0, 64, 48});
  frame.fill = Red;
  TRecorder child(&frame, log, {4, 4, 14, 14});
  child.fill = Blue;
  ASSERT_TRUE(frame.Create());
  // The child may already have been created together with its frame, so it is created here only
  // when it has no handle yet.
  if (!child.GetHandle()) {
    ASSERT_TRUE(child.Create());
  }
  const int scale = DisplayScale();
  const auto shown = [&](int x, int y) {
    PumpWaitingMessages();
    const QImage image = HostImageOf(frame.GetHandle());
    // Reads the last pixel of the scaled block, so a block filled only in part would show: at
    // scale 2, x = 5 gives 5 * 2 + 1 = 11. A missing image gives 0, which is fully transparent and
    // so equals no colour from Shown, whose results are opaque.
    return image.isNull() ? QRgb(0) : image.pixel(x * scale + scale - 1, y * scale + scale - 1);
  };
  EXPECT_EQ(shown(5, 5), Shown(Blue));
  EXPECT_EQ(shown(30, 30), Shown(Red));

  TClientDC(frame.GetHandle()).SetPixel(50, 40, PALETTEINDEX(Yellow));
  EXPECT_EQ(shown(50, 40), Shown(Yellow));
  EXPECT_EQ(shown(49, 40), Shown(Red));

  // The child now covers 40 to 49 by 30 to 39, so the yellow pixel at (50, 40) lies just outside
  // it. Although the repaint argument is false, the area it left must show the frame's red again.
  MoveWindow(child.GetHandle(), 40, 30, 10, 10, false);
  EXPECT_EQ(shown(5, 5), Shown(Red)) << "where the child was";
  EXPECT_EQ(shown(41, 31), Shown(Blue));
  EXPECT_EQ(shown(50, 40), Shown(Yellow)) << "out of the child's reach";
  // The child's last pixel: (40 + 9, 30 + 9) is (49, 39) in the frame.
  TClientDC(child.GetHandle()).SetPixel(9, 9, PALETTEINDEX(Yellow));
  EXPECT_EQ(shown(49, 39), Shown(Yellow));
  frame.Destroy();
}

// The offscreen platform's screen: 800 x 800.
void ExpectTheOffscreenScreen() {
  ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(800, 800));
}

void ServeQt() {
  // Serving one queue can put work into the other, so a single pass could leave a repaint or a
  // message waiting.
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    PumpWaitingMessages();
  }
}

void PressKey(QWindow* window, int key) {
  // sendEvent delivers directly and does not take ownership, so the events can live on the stack
  // and the window needs no keyboard focus from the system.
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &down);
  QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &up);
  ServeQt();
}

void Click(QWindow* window, QPoint at) {
  const QPointF global = window->mapToGlobal(at);
  QMouseEvent down(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &down);
  // The buttons argument is the state after the event, so the release reports the left button as
  // the cause and no button as still held.
  QMouseEvent up(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &up);
  ServeQt();
}

// The window keeps the size of its frame at the scale: the windowing system cannot stretch it.
void ExpectFixedSize(const QWindow* window, QSize size) {
  EXPECT_EQ(window->size(), size);
  EXPECT_EQ(window->minimumSize(), size);
  EXPECT_EQ(window->maximumSize(), size);
}

TEST(QtHost, AScaleTooLargeForTheScreenIsLoweredWithANoteAndTheWindowKeepsItsSize) {
  ExpectTheOffscreenScreen();
  // The frame is 320 x 240: at 3 it would be 960 wide, at 2 it is 640 x 480 and fits 800 x 800. A
  // request of 1 stays 1, since a scale is lowered to fit but not raised.
  for (const auto& [asked, used] : {std::pair{16, 2}, std::pair{3, 2}, std::pair{2, 2}, std::pair{1, 1}}) {
    SetDisplayScale(asked);
    TLog log;
    TRecorder frame(nullptr, log, {0, 0, 320, 240});
    // Capturing starts before Create and ends after the queues are served, so the note is caught
    // whether it is written at creation or while the window is first shown.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(frame.Create());
    ServeQt();
    const std::string note = testing::internal::GetCapturedStderr();
    EXPECT_EQ(DisplayScale(), used) << asked;
    if (asked == used)
      EXPECT_EQ(note, "") << asked;
    else
      EXPECT_NE(note.find("scale " + std::to_string(asked) + " does not fit the screen (800 x 800 free); using scale " +
                          std::to_string(used)),
                std::string::npos)
          << note;
    ExpectFixedSize(HostWindowOf(frame.GetHandle()), QSize(320 * used, 240 * used));
    frame.Destroy();
  }
  // The scale outlives the frames, so the last one asked for would otherwise carry over into later
  // tests.
  SetDisplayScale(0);
}

TEST(QtHost, F11ShowsTheFrameFullScreenCentredOnBlackWhereClicksLandAsDrawnAndF11ComesBack) {
  ExpectTheOffscreenScreen();
  constexpr BYTE Red = 249, Blue = 252;
  SetDisplayScale(1);
  TLog log;
  TRecorder frame(nullptr, log, {0, 0, 320, 240});
  frame.fill = Red;
  // Key presses are logged along with clicks so that an F11 passed on to the program would show up
  // in the log.
  frame.only = {WM_LBUTTONDOWN, WM_KEYDOWN};
  TRecorder child(&frame, log, {300, 220, 310, 230});
  child.fill = Blue;
  child.only = frame.only;
  ASSERT_TRUE(frame.Create());
  if (!child.GetHandle()) {
    ASSERT_TRUE(child.Create());
  }
  ServeQt();
  QWindow* host = HostWindowOf(frame.GetHandle());
  ASSERT_TRUE(host);
  const QPoint normal = host->position();

  // 320 x 240 at 3 would be 720 high: 2 fits 800 x 800, with (800 - 640) / 2 and (800 - 480) / 2 around.
  PressKey(host, Qt::Key_F11);
  EXPECT_TRUE(host->windowStates() & Qt::WindowFullScreen);
  EXPECT_EQ(host->size(), QSize(800, 800));
  EXPECT_EQ(DisplayScale(), 2);
  const QImage shown = HostImageOf(frame.GetHandle());
  ASSERT_EQ(shown.size(), QSize(800, 800));
  const QRgb black = qRgb(0, 0, 0);
  // The picture covers columns 80 to 719 and rows 160 to 639. These four points lie one pixel
  // outside its edges, and the two red ones below are its opposite corners.
  EXPECT_EQ(shown.pixel(79, 400), black);
  EXPECT_EQ(shown.pixel(400, 159), black);
  EXPECT_EQ(shown.pixel(720, 400), black);
  EXPECT_EQ(shown.pixel(400, 640), black);
  EXPECT_EQ(shown.pixel(80, 160), Shown(Red));
  EXPECT_EQ(shown.pixel(719, 639), Shown(Red));
  EXPECT_EQ(shown.pixel(80 + 300 * 2, 160 + 220 * 2), Shown(Blue));
  EXPECT_TRUE(log.empty()) << "F11 is the host's, not the program's";

  // The extra 1 hits the second pixel of a 2 x 2 block, which must map back to the same point: x
  // is 691, (691 - 80) / 2 gives 305, and less the child's 300 that is 5.
  Click(host, {80 + 305 * 2 + 1, 160 + 225 * 2 + 1});
  Click(host, {80 + 10 * 2, 160 + 20 * 2});
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], (TRecord{child.GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)}));
  EXPECT_EQ(log[1], (TRecord{frame.GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20)}));
  Click(host, {40, 400}); // on the black: no window's
  EXPECT_EQ(log.size(), 2u);

  PressKey(host, Qt::Key_F11);
  EXPECT_FALSE(host->windowStates() & Qt::WindowFullScreen);
  EXPECT_EQ(DisplayScale(), 1);
  ExpectFixedSize(host, QSize(320, 240));
  EXPECT_EQ(host->position(), normal);
  EXPECT_EQ(HostImageOf(frame.GetHandle()).pixel(305, 225), Shown(Blue));
  // At scale 1 and without margins, the same frame point must give the same record as the first
  // full-screen click.
  Click(host, {305, 225});
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[2], (TRecord{child.GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)}));
  frame.Destroy();
  SetDisplayScale(0);
}

} // namespace
