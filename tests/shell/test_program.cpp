// @file A small program on the start-up routine, run by the shell tests as the program would be: its
// application object waits for the start-up player, then opens a 640 x 480 frame with an owned pop-up.
//
// The frame is the tests' program frame (program_frame.h). The pop-up (blue, at 100, 100) prints "raised"
// when a later start activates it again, and the program ends a second later.
#include "platform/win/platform_main.h"
#include "program_frame.h"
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

// The program's frame with an owned pop-up that it raises over itself 300 ms after it opens.
class TTestFrame : public TProgramFrame {
public:
  TTestFrame() : TProgramFrame("Likoton test"), popup_(this) {}
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_CREATE) {
      if (!MainWindowHandle) MainWindowHandle = GetHandle();
      SetTimer(RaiseTimer, 300);
    } else if (msg == WM_TIMER && wParam == RaiseTimer) {
      KillTimer(RaiseTimer);
      // The main window comes to the top: the pop-up stays the last active one.
      BringWindowToTop();
      popup_.armed = true;
      return 0;
    }
    return TProgramFrame::WindowProc(msg, wParam, lParam);
  }

private:
  static constexpr UINT RaiseTimer = 2;
  TPopup popup_;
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
