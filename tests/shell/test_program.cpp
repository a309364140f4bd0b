// @file A small program on the start-up routine, run by the shell tests as the program would be: its
// application object waits for the start-up player, then opens a 640 x 480 frame with an owned pop-up.
//
// The frame shows colour 249; a left click in its left half turns it to 250 (and back); 500 ms after
// the start a band at the top turns white; a click in the bottom-right quarter asks "Close?" (yes/no,
// Yes closes); a click in the top-right quarter opens the save dialog and writes "saved" to the file
// chosen. The pop-up (blue, at 100, 100) prints "raised" when a later start activates it again, and the
// program ends a second later.
#include "platform/sys/dialogs.h"
#include "platform/sys/files.h"
#include "platform/win/platform_main.h"
#include "shell/startup.h"
#include "shell/winmain.h"

#include <cstdio>

namespace {

class TPopup : public TWindow {
public:
  explicit TPopup(TWindow* owner) : TWindow(owner, "popup") {
    Attr.Style = WS_POPUP | WS_VISIBLE;
    Attr.X = 100;
    Attr.Y = 100;
    Attr.W = 100;
    Attr.H = 50;
  }
  ~TPopup() override { Destroy(); }
  bool armed = false; // the start is over: the next activation comes from a later start
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_ACTIVATE && wParam != WA_INACTIVE && armed) {
      std::printf("raised\n");
      std::fflush(stdout);
      armed = false;
      // A while on top, so that a test can look at the screen, then the program ends.
      SetTimer(1, 1000);
    }
    if (msg == WM_TIMER) Parent()->PostMessage(WM_CLOSE);
    return TWindow::WindowProc(msg, wParam, lParam);
  }
  void Paint(TDC& dc, bool, const TRect&) override { dc.FillRect(GetClientRect(), TBrush(PALETTEINDEX(252))); }
};

class TTestFrame : public TFrameWindow {
public:
  TTestFrame() : TFrameWindow(nullptr, "Likoton test"), popup_(this) {
    Attr.Style = WS_POPUP;
    Attr.W = 640;
    Attr.H = 480;
  }
  ~TTestFrame() override { Destroy(); }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    switch (msg) {
    case WM_CREATE:
      if (!MainWindowHandle) MainWindowHandle = GetHandle();
      SetTimer(1, 500);
      SetTimer(2, 300);
      break;
    case WM_TIMER:
      KillTimer(UINT(wParam));
      if (wParam == 1) {
        band_ = true;
        Invalidate(false);
      } else {
        // The main window comes to the top: the pop-up stays the last active one.
        BringWindowToTop();
        popup_.armed = true;
      }
      return 0;
    case WM_LBUTTONDOWN: {
      const TPoint p = MAKEPOINT(lParam);
      if (p.x < 320) {
        colour_ = colour_ == 249 ? 250 : 249;
        Invalidate(false);
      } else if (p.y >= 240) {
        if (MessageBox(GetHandle(), "Close?", "Test", MB_YESNO) == IDYES) CloseWindow();
      } else {
        TOpenSaveData data;
        data.DefExt = "txt";
        if (GetSaveFileName(GetHandle(), data)) {
          const std::string text = "saved";
          WriteFileAtomically(data.FileName, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
        }
      }
      return 0;
    }
    default:
      break;
    }
    return TFrameWindow::WindowProc(msg, wParam, lParam);
  }
  void Paint(TDC& dc, bool, const TRect&) override {
    dc.FillRect(GetClientRect(), TBrush(PALETTEINDEX(colour_)));
    if (band_) dc.FillRect({0, 0, 640, 20}, TBrush(PALETTEINDEX(255)));
  }

private:
  TPopup popup_;
  BYTE colour_ = 249;
  bool band_ = false;
};

class TTestApp : public TApplication {
public:
  TTestApp() { RunStartupPlayer(); }
  void InitMainWindow() override {
    frame_ = std::make_unique<TTestFrame>();
    SetMainWindow(frame_.get());
  }

private:
  std::unique_ptr<TTestFrame> frame_;
};

int Program(const std::vector<std::string>& arguments) {
  return LikotonMain(arguments, [] { return std::make_unique<TTestApp>(); });
}

} // namespace

int main(int argc, char** argv) { return PlatformMain(argc, argv, Program); }
