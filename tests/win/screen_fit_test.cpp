// @file The window's scale on screens of several sizes, and where the frame lies in full screen.
#include "platform/win/screen_fit.h"

#include <gtest/gtest.h>

namespace {

constexpr TSize Frame{640, 480};

TEST(ScreenFit, ARequestedScaleIsLoweredToTheLargestThatFitsAndNeverBelowOne) {
  struct TCase {
    int requested;
    TSize available;
    int scale;
  };
  const TCase cases[] = {
      {2, {800, 600}, 1},    {2, {1280, 960}, 2}, {3, {1280, 960}, 2}, {16, {1920, 1040}, 2},
      {16, {3840, 2100}, 4}, {4, {640, 479}, 1},  {1, {320, 200}, 1},  {5, {3000, 3000}, 4},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(WindowScale(c.requested, Frame, c.available), c.scale)
        << c.requested << " on " << c.available.cx << " x " << c.available.cy;
}

TEST(ScreenFit, WithoutARequestTheWindowTakesAtMostNinetyPercentOfEachSide) {
  EXPECT_EQ(WindowScale(0, Frame, {1280, 960}), 1); // 2 would fill it all
  EXPECT_EQ(WindowScale(0, Frame, {1423, 1067}), 2);
  EXPECT_EQ(WindowScale(0, Frame, {1920, 1040}), 1);
  EXPECT_EQ(WindowScale(0, Frame, {3840, 2160}), 4);
  EXPECT_EQ(WindowScale(0, Frame, {600, 400}), 1);
}

TEST(ScreenFit, FullScreenCentresTheLargestScaleThatFitsOnWholeFramePixels) {
  struct TCase {
    TSize screen;
    TFullScreenLayout layout;
  };
  const TCase cases[] = {
      {{1920, 1080}, {2, {320, 60}}}, // exactly centred
      {{2560, 1440}, {3, {318, 0}}},  // 2 short of the centre: 106 frame pixels, not 106 2/3
      {{1280, 1024}, {2, {0, 32}}},   {{800, 600}, {1, {80, 60}}},
      {{640, 480}, {1, {0, 0}}},      {{600, 400}, {1, {0, 0}}}, // too small: from the corner
  };
  for (const TCase& c : cases)
    EXPECT_EQ(FullScreenLayout(Frame, c.screen), c.layout) << c.screen.cx << " x " << c.screen.cy;
}

} // namespace
