// @file The animator: its register, its walk and its timer.
#include "fixtures.h"

#include <gtest/gtest.h>

namespace {

using TTicks = std::vector<std::pair<DWORD, TTicker*>>;

TEST(Animator, TheRegisterHoldsAHundredWindowsInOrderOfEntry) {
  TVirtualDisplay display;
  TAnimatorOwner owner(1, 60);
  ASSERT_TRUE(owner.Create());
  TAnimator& animator = *owner.animator;
  // One more than the register holds, so that the refused window has an object of its own. The
  // handles are plain numbers, since the register stores them without needing real windows.
  int objects[TAnimator::Capacity + 1];
  for (int i = 0; i < TAnimator::Capacity; ++i)
    EXPECT_TRUE(animator.AddWindow(HWND(1000 + i), &objects[i]));
  EXPECT_FALSE(animator.AddWindow(HWND(2000), &objects[100]));
  EXPECT_EQ(animator.Count(), 100);
  EXPECT_EQ(animator.Window(99), HWND(1099));

  // Removing frees a place; order and objects stay in step.
  EXPECT_TRUE(animator.RemoveWindow(HWND(1050)));
  EXPECT_FALSE(animator.RemoveWindow(HWND(1050)));
  // The entries behind the removed one move up: the window from place 51 is now at 50, and its
  // object moved with it.
  EXPECT_EQ(animator.Window(50), HWND(1051));
  EXPECT_EQ(animator.Object(50), &objects[51]);
  // A window refused while the register was full is accepted now, and goes to the end, not into
  // the gap.
  EXPECT_TRUE(animator.AddWindow(HWND(2000), &objects[100]));
  EXPECT_EQ(animator.Window(99), HWND(2000));

  std::vector<HWND> walk;
  // A zero handle marks the end of the walk and also puts the cursor back to the front.
  while (HWND w = animator.NextWindow())
    walk.push_back(w);
  ASSERT_EQ(walk.size(), 100u);
  EXPECT_EQ(walk[49], HWND(1049));
  EXPECT_EQ(walk[50], HWND(1051));
  EXPECT_EQ(animator.NextWindow(), HWND(1000)); // the next walk starts at the front
}

TEST(Animator, AnEmptyRegisterEndsTheWalkAtOnce) {
  TVirtualDisplay display;
  TAnimatorOwner owner(1, 60);
  ASSERT_TRUE(owner.Create());
  EXPECT_EQ(owner.animator->NextWindow(), HWND(0));
  EXPECT_EQ(owner.animator->NextWindow(), HWND(0));
  EXPECT_TRUE(owner.animator->AddWindow(7, nullptr));
  EXPECT_EQ(owner.animator->NextWindow(), HWND(7)); // the cursor was left at the front
}

TEST(Animator, EveryTickReachesTheWindowsInRegisterOrder) {
  TVirtualDisplay display;
  TAnimatorOwner owner(5, 100);
  TTicks ticks;
  // The tickers are only constructed here; their windows are created with the owner's and enter
  // the register in the order of construction.
  TTicker a(&owner, ticks), b(&owner, ticks), c(&owner, ticks);
  ASSERT_TRUE(owner.Create());
  ASSERT_EQ(owner.animator->Count(), 3);
  display.Advance(100);
  EXPECT_EQ(ticks, (TTicks{{100, &a}, {100, &b}, {100, &c}}));

  // Leaving the middle keeps the order of the others; a window entered twice gets two ticks.
  b.Destroy();
  // Enters a second time at the end, so the register reads a, c, a.
  owner.animator->AddWindow(a.GetHandle(), &a);
  ticks.clear();
  display.Advance(100);
  EXPECT_EQ(ticks, (TTicks{{200, &a}, {200, &c}, {200, &a}}));
}

TEST(Animator, AWindowThatLeavesDuringTheWalkCostsNoOtherWindowItsTick) {
  TVirtualDisplay display;
  TAnimatorOwner owner(1, 60);
  TTicks ticks;
  TTicker a(&owner, ticks), b(&owner, ticks), c(&owner, ticks);
  ASSERT_TRUE(owner.Create());
  // Both removed entries lie at or before the cursor while c is still to come. Removing them moves
  // c from place 2 to place 0, so the cursor has to move back with it or c would lose this tick.
  b.onTick = [&] {
    owner.animator->RemoveWindow(b.GetHandle());
    owner.animator->RemoveWindow(a.GetHandle());
  };
  display.Advance(60);
  EXPECT_EQ(ticks, (TTicks{{60, &a}, {60, &b}, {60, &c}}));
  ticks.clear();
  display.Advance(60);
  EXPECT_EQ(ticks, (TTicks{{120, &c}}));
}

TEST(Animator, TicksStopWhileTheApplicationIsInactive) {
  TVirtualDisplay display;
  TAnimatorOwner owner(1, 60);
  TTicks ticks;
  TTicker a(&owner, ticks);
  ASSERT_TRUE(owner.Create());
  display.Advance(120);
  EXPECT_EQ(ticks.size(), 2u);
  display.SetApplicationActive(false);
  // Long enough for ten ticks, none of which may arrive now or be made up for later.
  display.Advance(600);
  EXPECT_EQ(ticks.size(), 2u);
  display.SetApplicationActive(true);
  const DWORD activated = display.Now();
  // The interval starts anew at activation, so 130 ms hold two ticks, at 60 and 120.
  display.Advance(130);
  ASSERT_EQ(ticks.size(), 4u);
  EXPECT_EQ(ticks[2].first, activated + 60);
  EXPECT_EQ(ticks[3].first, activated + 120);

  // The timer ends with the animator.
  owner.Destroy();
  // KillTimer fails because destroying the owner has already removed the timer.
  EXPECT_FALSE(KillTimer(owner.GetHandle(), 1));
}

} // namespace
