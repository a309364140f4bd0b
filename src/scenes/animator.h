// @file The animator: the clock of all animation. A fixed register of windows that want animation ticks
// and the owner window's timer; on each tick the owner walks the register and sends every entered window
// PM_ANIMATE.
#pragma once

#include "platform/win/window.h"

#include <array>
#include <cstdint>

class TAnimator {
public:
  static constexpr int Capacity = 100;

  // Starts the owner's timer (WM_TIMER with `timerId` every `period` ms).
  TAnimator(HWND owner, UINT timerId, UINT period);
  ~TAnimator(); // kills the timer
  TAnimator(const TAnimator&) = delete;
  TAnimator& operator=(const TAnimator&) = delete;

  // Appends the window and its object; false (nothing changes) when the register is full. A window
  // entered twice gets two ticks per tick.
  bool AddWindow(HWND window, void* object);
  // Removes the first entry of the window, keeping the order of the others; false when it is not entered.
  // Removed during a walk, the walk still reaches every window that follows.
  bool RemoveWindow(HWND window);
  // The window at the walk's cursor, moving the cursor on; at the end of the register 0, and the next
  // walk begins at the first window.
  HWND NextWindow();
  // On: the timer starts again with its id and period; off: it stops.
  void EnableTimer(bool on);
  // One tick: every entered window gets PM_ANIMATE (sent, in register order).
  void Animate();

  int Count() const { return count_; }
  HWND Window(int index) const { return index >= 0 && index < count_ ? windows_[index] : 0; }
  void* Object(int index) const { return index >= 0 && index < count_ ? objects_[index] : nullptr; }

private:
  HWND owner_;
  UINT timerId_;
  UINT period_;
  std::uint8_t count_ = 0;
  std::uint8_t cursor_ = 0;
  std::array<HWND, Capacity> windows_{};
  std::array<void*, Capacity> objects_{};
};
