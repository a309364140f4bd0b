// @file The animator.
#include "scenes/animator.h"

#include "messages/messages.h"

// Keeps an ordered list of windows beside an owner-window timer and sends PM_ANIMATE down that
// list. NextWindow and RemoveWindow share cursor_, so a window can leave the list while a walk is
// under way without another being skipped. The timer runs from construction to destruction unless
// EnableTimer stops it.
TAnimator::TAnimator(HWND owner, UINT timerId, UINT period) : owner_(owner), timerId_(timerId), period_(period) {
  ::SetTimer(owner_, timerId_, period_, nullptr);
}

TAnimator::~TAnimator() { ::KillTimer(owner_, timerId_); }

bool TAnimator::AddWindow(HWND window, void* object) {
  if (count_ >= Capacity) return false;
  windows_[count_] = window;
  objects_[count_] = object;
  ++count_;
  return true;
}

bool TAnimator::RemoveWindow(HWND window) {
  for (int i = 0; i < count_; ++i) {
    if (windows_[i] != window) continue;
    for (int j = i; j + 1 < count_; ++j) {
      windows_[j] = windows_[j + 1];
      objects_[j] = objects_[j + 1];
    }
    --count_;
    windows_[count_] = 0;
    objects_[count_] = nullptr;
    // An entry before the cursor has been walked: the cursor follows the entries that moved forward.
    if (i < cursor_) --cursor_;
    return true;
  }
  return false;
}

// The zero result also rewinds the cursor, so a caller that stops early resumes mid-list next
// time.
HWND TAnimator::NextWindow() {
  if (cursor_ < count_) return windows_[cursor_++];
  cursor_ = 0;
  return 0;
}

void TAnimator::EnableTimer(bool on) {
  if (on)
    ::SetTimer(owner_, timerId_, period_, nullptr);
  else
    ::KillTimer(owner_, timerId_);
}

void TAnimator::Animate() {
  while (const HWND window = NextWindow())
    ::SendMessage(window, PM_ANIMATE, 0, 0);
}
