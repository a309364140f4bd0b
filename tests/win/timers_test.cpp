// @file Timers on the one clock: window timers as WM_TIMER, window-less timers with a callback,
// coalescing, order, and delivery only when the queue is empty.
#include "recorder.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::pair<DWORD, WPARAM>> g_ticks; // (time, id) of window-less callbacks

// A plain function, because a timer procedure is a bare function pointer and cannot capture; the
// ticks therefore go to a global that a test has to clear before it starts.
void RecordTick(HWND, UINT msg, UINT id, DWORD) {
  EXPECT_EQ(msg, WM_TIMER);
  g_ticks.push_back({GetTickCount(), id});
}

// Ticks are stamped with the virtual clock, so tests can compare exact times. The handler captures
// this, so the struct must stay where it was built.
struct TimedWindow {
  TVirtualDisplay display;
  TLog log;
  TRecorder w{nullptr, log, {0, 0, 10, 10}};
  std::vector<std::pair<DWORD, WPARAM>> ticks;
  TimedWindow() {
    w.only = {WM_TIMER, WM_USER};
    w.handler = [this](UINT msg, WPARAM wParam, LPARAM, bool&) -> LRESULT {
      if (msg == WM_TIMER) ticks.push_back({GetTickCount(), wParam});
      return 0;
    };
    w.Create();
    display.Pump();
  }
};

TEST(Timers, AWindowTimerTicksEveryPeriodOnTheVirtualClock) {
  TimedWindow t;
  EXPECT_EQ(t.w.SetTimer(1, 60), 1u);
  t.display.Advance(59);
  EXPECT_TRUE(t.ticks.empty());
  t.display.Advance(1);
  t.display.Advance(125);
  // The clock ends at 60 + 125 = 185, past the ticks at 120 and 180 but short of the one at 240.
  EXPECT_EQ(t.ticks, (std::vector<std::pair<DWORD, WPARAM>>{{60, 1}, {120, 1}, {180, 1}}));
  EXPECT_EQ(GetTickCount(), 185u);
}

TEST(Timers, TimersThatFallDueTogetherComeInOrderOfDueTimeThenSetting) {
  TimedWindow t;
  t.w.SetTimer(5, 100);
  t.w.SetTimer(1, 60);
  t.w.SetTimer(2, 100);
  t.display.Advance(200);
  // At 100 and at 200 two timers are due: id 5 precedes id 2 because it was set first, not because
  // of its number.
  EXPECT_EQ(t.ticks, (std::vector<std::pair<DWORD, WPARAM>>{
                         {60, 1}, {100, 5}, {100, 2}, {120, 1}, {180, 1}, {200, 5}, {200, 2}}));
}

TEST(Timers, ALateTimerComesOnceAndKeepsItsRhythm) {
  TimedWindow t;
  t.w.SetTimer(1, 60);
  // The due times 60, 120, 180 and 240 all pass unserved and merge into one tick at 250. The next
  // period counts from that delivery, giving 310 rather than 300.
  t.display.Stall(250); // a handler that kept the queue busy for 250 ms
  t.display.Pump();
  t.display.Advance(60);
  ASSERT_EQ(t.ticks.size(), 2u);
  EXPECT_EQ(t.ticks[0], (std::pair<DWORD, WPARAM>{250, 1}));
  EXPECT_EQ(t.ticks[1], (std::pair<DWORD, WPARAM>{310, 1}));
}

TEST(Timers, TimerMessagesWaitForPostedMessagesAndPaints) {
  TimedWindow t;
  // Widened only after the constructor has pumped, so no paint from creation gets into the log.
  t.w.only = {WM_TIMER, WM_USER, WM_PAINT};
  t.w.SetTimer(1, 10);
  // Moves the clock without serving the queue: the timer is due first, yet must come out last.
  t.display.Stall(10);
  t.w.Invalidate(false);
  PostMessage(t.w.GetHandle(), WM_USER, 0, 0);
  t.display.Pump();
  EXPECT_EQ(Messages(t.log), (std::vector<UINT>{WM_USER, WM_PAINT, WM_TIMER}));
}

TEST(Timers, KillTimerStopsItAndSettingAgainRestartsThePeriod) {
  TimedWindow t;
  t.w.SetTimer(2, 200);
  t.display.Advance(150);
  // Without the restart the first tick would come at 200.
  t.w.SetTimer(2, 200); // restarted at 150
  t.display.Advance(200);
  EXPECT_EQ(t.ticks, (std::vector<std::pair<DWORD, WPARAM>>{{350, 2}}));
  EXPECT_TRUE(t.w.KillTimer(2));
  EXPECT_FALSE(t.w.KillTimer(2));
  t.display.Advance(1000);
  EXPECT_EQ(t.ticks.size(), 1u);
}

TEST(Timers, AKilledTimerThatWasAlreadyDueDoesNotArrive) {
  TimedWindow t;
  t.w.SetTimer(1, 10);
  t.w.SetTimer(2, 10);
  // Replaces the fixture's handler, so it has to record the ticks itself. Both timers are due at
  // 10; timer 1 was set first, and its tick kills timer 2 before that one is delivered.
  t.w.handler = [&t](UINT msg, WPARAM wParam, LPARAM, bool&) -> LRESULT {
    if (msg == WM_TIMER) {
      t.ticks.push_back({GetTickCount(), wParam});
      if (wParam == 1) t.w.KillTimer(2);
    }
    return 0;
  };
  t.display.Advance(10);
  EXPECT_EQ(t.ticks, (std::vector<std::pair<DWORD, WPARAM>>{{10, 1}}));
}

TEST(Timers, AWindowlessTimerCallsItsProcedureAndGetsItsOwnId) {
  TVirtualDisplay display;
  g_ticks.clear();
  const UINT id = SetTimer(0, 99, 60, RecordTick);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(SetTimer(0, 99, 60, nullptr), 0u); // a window-less timer needs a procedure
  display.Advance(130);
  // The procedure receives the id that SetTimer returned, which is also the one KillTimer needs.
  EXPECT_EQ(g_ticks, (std::vector<std::pair<DWORD, WPARAM>>{{60, id}, {120, id}}));
  EXPECT_TRUE(KillTimer(0, id));
  display.Advance(200);
  EXPECT_EQ(g_ticks.size(), 2u);
}

TEST(Timers, AWindowsTimersDieWithIt) {
  TimedWindow t;
  t.w.SetTimer(1, 10);
  // Kept from before Destroy, so that the calls below can still name the dead window.
  const HWND hwnd = t.w.GetHandle();
  t.w.Destroy();
  EXPECT_FALSE(KillTimer(hwnd, 1));
  EXPECT_EQ(SetTimer(hwnd, 1, 10, nullptr), 0u);
  t.display.Advance(100);
  EXPECT_TRUE(t.ticks.empty());
}

} // namespace
