// @file The reference faces: one of the ten faces at a time, scrolled from face to face, with hot spots
// over each part. Moving over a spot names its category, a double-click takes that part into the portrait
// and a right click takes the whole face.
#pragma once

#include "editor/hot_spots.h"
#include "editor/picker_window.h"

#include <string>
#include <string_view>

class TEtalon : public TPickerWindow {
public:
  // A child of `parent` in the picker area; its window shows face 1 each
  // time it is created.
  TEtalon(TWindow* parent, const TPalette& palette, std::string_view baseDir, const std::string& archiveName);
  ~TEtalon() override;

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void SetupWindow() override;

  // Shows face k + 1: its picture, its hot spots, and its portrait file as ReferencePortraitFile.
  void LoadFace(int k);

  int FaceShown() const { return firstRow_; }
  const TCollHotSpots& HotSpots() const { return hotSpots_; }
  const std::string& HotSpotPath() const { return hotSpotPath_; }

private:
  void OnVScroll(WPARAM code, LPARAM lParam);
  void OnMouseMove(TPoint point);
  void OnLButtonDblClk(TPoint point);

  int firstRow_ = 0;
  TCollHotSpots hotSpots_;
  std::string hotSpotPath_;
};
