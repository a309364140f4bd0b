// @file The portrait's history for undo and redo: the portrait after each change (place, move, stretch,
// delete, clear, load), with the drawings it showed, so that a step back or forward restores every part's
// drawing, place, size and priority exactly.
#pragma once

#include "editor/editor_state.h"

#include <cstddef>
#include <deque>

struct TPortraitState {
  TPortrait parts{};
  // The drawings of the slots as they were (absent categories may keep one); the history's own copies,
  // never drawn into. A slot that did not change from the state before shares that state's copy.
  TPartBitmaps bitmaps{};
};

class TPortraitHistory {
public:
  // Steps that can be taken back; the oldest state is dropped beyond them.
  static constexpr std::size_t Depth = 100;

  // Starts again from one state, with nothing to take back or forward.
  void Reset(const TPortrait& parts, const TPartBitmaps& bitmaps);
  // The state after a change: the states that were undone are dropped. A state equal to the present one
  // is not recorded (a click that moved nothing, a file that changed nothing).
  void Record(const TPortrait& parts, const TPartBitmaps& bitmaps);
  // The state to restore one step back or forward, or null at either end. The caller copies the bitmaps.
  const TPortraitState* Undo();
  const TPortraitState* Redo();

  std::size_t StepsBack() const { return at_; }
  std::size_t StepsForward() const { return states_.empty() ? 0 : states_.size() - 1 - at_; }

private:
  TPortraitState Capture(const TPortrait& parts, const TPartBitmaps& bitmaps) const;

  std::deque<TPortraitState> states_;
  std::size_t at_ = 0; // the present state
};

// A bitmap of its own with the same pixels (null for null).
TBitmap CopyBitmap(const TBitmap& bitmap);
// The same size, depth and pixels; two null bitmaps are the same.
bool SamePixels(const TBitmap& a, const TBitmap& b);
