// @file The Qt host on the real (offscreen) display: what its window shows after parts of it change.
#include "recorder.h"

#include "platform/win/qt_host.h"

#include <gtest/gtest.h>

namespace {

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
  if (!child.GetHandle()) {
    ASSERT_TRUE(child.Create());
  }
  const int scale = DisplayScale();
  const auto shown = [&](int x, int y) {
    PumpWaitingMessages();
    const QImage image = HostImageOf(frame.GetHandle());
    return image.isNull() ? QRgb(0) : image.pixel(x * scale + scale - 1, y * scale + scale - 1);
  };
  EXPECT_EQ(shown(5, 5), Shown(Blue));
  EXPECT_EQ(shown(30, 30), Shown(Red));

  TClientDC(frame.GetHandle()).SetPixel(50, 40, PALETTEINDEX(Yellow));
  EXPECT_EQ(shown(50, 40), Shown(Yellow));
  EXPECT_EQ(shown(49, 40), Shown(Red));

  MoveWindow(child.GetHandle(), 40, 30, 10, 10, false);
  EXPECT_EQ(shown(5, 5), Shown(Red)) << "where the child was";
  EXPECT_EQ(shown(41, 31), Shown(Blue));
  EXPECT_EQ(shown(50, 40), Shown(Yellow)) << "out of the child's reach";
  TClientDC(child.GetHandle()).SetPixel(9, 9, PALETTEINDEX(Yellow));
  EXPECT_EQ(shown(49, 39), Shown(Yellow));
  frame.Destroy();
}

} // namespace
