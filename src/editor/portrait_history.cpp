// @file The portrait's history.
#include "editor/portrait_history.h"

#include <algorithm>
#include <cstring>

// Keeps portrait snapshots in a deque with an index to the present one. Record compares against
// that snapshot, drops what lies ahead and appends; Undo and Redo move the index and return a
// pointer into the deque, which a later Record or Reset may make stale. Capture copies a bitmap
// just when its pixels differ from the present snapshot's. Copying and comparing count one byte
// per pixel.
TBitmap CopyBitmap(const TBitmap& bitmap) {
  if (!bitmap) return {};
  TBitmap copy(bitmap.Width(), bitmap.Height(), bitmap.BitsPixel());
  if (copy) std::memcpy(copy.Pixels(), bitmap.Pixels(), std::size_t(bitmap.Width()) * std::size_t(bitmap.Height()));
  return copy;
}

bool SamePixels(const TBitmap& a, const TBitmap& b) {
  if (!a || !b) return !a && !b;
  return a.Width() == b.Width() && a.Height() == b.Height() && a.BitsPixel() == b.BitsPixel() &&
         std::memcmp(a.Pixels(), b.Pixels(), std::size_t(a.Width()) * std::size_t(a.Height())) == 0;
}

TPortraitState TPortraitHistory::Capture(const TPortrait& parts, const TPartBitmaps& bitmaps) const {
  TPortraitState state;
  state.parts = parts;
  const TPortraitState* present = states_.empty() ? nullptr : &states_[at_];
  for (std::size_t c = 0; c < bitmaps.size(); ++c)
    state.bitmaps[c] =
        present && SamePixels(present->bitmaps[c], bitmaps[c]) ? present->bitmaps[c] : CopyBitmap(bitmaps[c]);
  return state;
}

void TPortraitHistory::Reset(const TPortrait& parts, const TPartBitmaps& bitmaps) {
  // Cleared before Capture, which then finds no present state to share bitmaps with.
  states_.clear();
  at_ = 0;
  states_.push_back(Capture(parts, bitmaps));
}

void TPortraitHistory::Record(const TPortrait& parts, const TPartBitmaps& bitmaps) {
  if (states_.empty()) return Reset(parts, bitmaps);
  const TPortraitState& present = states_[at_];
  if (present.parts == parts && std::equal(bitmaps.begin(), bitmaps.end(), present.bitmaps.begin(), SamePixels)) return;
  TPortraitState state = Capture(parts, bitmaps);
  states_.erase(states_.begin() + std::ptrdiff_t(at_ + 1), states_.end());
  states_.push_back(std::move(state));
  // Depth + 1 states give Depth steps back. Dropping the front shifts the indexes, so at_ is set
  // afterwards.
  if (states_.size() > Depth + 1) states_.pop_front();
  at_ = states_.size() - 1;
}

const TPortraitState* TPortraitHistory::Undo() {
  if (at_ == 0) return nullptr;
  return &states_[--at_];
}

const TPortraitState* TPortraitHistory::Redo() {
  // Written as a sum because size() - 1 would wrap on an empty history.
  if (at_ + 1 >= states_.size()) return nullptr;
  return &states_[++at_];
}
