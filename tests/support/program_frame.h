// @file The frame of the small program that the replay and start-up tests run, in-process and as a process
// of its own: 640 x 480 in colour 249; a left click in its left half turns it to 250 (and back); 500 ms
// after it opens a band at the top turns white; a click in the bottom-right quarter asks "Close?" (yes/no,
// Yes closes); a click in the top-right quarter opens the save dialog and writes "saved" to the file chosen.
#pragma once

#include "platform/win/window.h"

class TProgramFrame : public TFrameWindow {
public:
  explicit TProgramFrame(std::string_view title);
  ~TProgramFrame() override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void Paint(TDC& dc, bool, const TRect&) override;

private:
  static constexpr UINT BandTimer = 1;
  BYTE colour_ = 249;
  bool band_ = false;
};
