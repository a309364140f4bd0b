// @file Windows for the scene tests: an owner of an animator, as the main frame and the scenes are, and a
// window that records its animation ticks.
#pragma once

#include "messages/messages.h"
#include "scenes/animator.h"

#include "platform/win/virtual_display.h"
#include "platform/win/window.h"

#include <functional>
#include <memory>
#include <vector>

// A top-level window that owns an animator and answers the registration messages with it. It records the
// commands and hints that reach it.
class TAnimatorOwner : public TWindow {
public:
  struct TMessage {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    friend bool operator==(const TMessage&, const TMessage&) = default;
  };

  TAnimatorOwner(UINT timerId, UINT period, TRect rect = {0, 0, 640, 480})
      : TWindow(nullptr), timerId_(timerId), period_(period) {
    Attr.Style = WS_POPUP | WS_VISIBLE;
    Attr.X = rect.left;
    Attr.Y = rect.top;
    Attr.W = rect.Width();
    Attr.H = rect.Height();
  }
  ~TAnimatorOwner() override { Destroy(); }

  std::unique_ptr<TAnimator> animator;
  std::vector<TMessage> received;  // PM_COMMAND and PM_HINT
  std::function<void(TDC&)> paint; // paints the background (default: index 0)

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    switch (msg) {
    case WM_CREATE:
      animator = std::make_unique<TAnimator>(GetHandle(), timerId_, period_);
      break;
    case WM_DESTROY:
      animator.reset();
      break;
    // Children leave after the owner's own WM_DESTROY, when the animator is gone.
    case PM_REGISTER:
      return animator && animator->AddWindow(HWND(wParam), LParamToPointer<void>(lParam));
    case PM_UNREGISTER:
      return animator && animator->RemoveWindow(HWND(wParam));
    case WM_TIMER:
      if (wParam == timerId_) animator->Animate();
      return 0;
    case WM_ACTIVATEAPP:
      animator->EnableTimer(wParam != 0);
      return 0;
    case PM_COMMAND:
    case PM_HINT:
      received.push_back({msg, wParam, lParam});
      return 0;
    }
    return TWindow::WindowProc(msg, wParam, lParam);
  }
  void Paint(TDC& dc, bool, const TRect& rect) override {
    if (paint)
      paint(dc);
    else
      dc.FillRect(rect, TBrush(PALETTEINDEX(0)));
  }

private:
  UINT timerId_, period_;
};

// A child window that enters itself with its parent's animator and records when it is ticked.
class TTicker : public TWindow {
public:
  TTicker(TWindow* parent, std::vector<std::pair<DWORD, TTicker*>>& ticks) : TWindow(parent), ticks_(ticks) {
    Attr.Style = WS_CHILD | WS_VISIBLE;
    Attr.W = Attr.H = 4;
  }
  ~TTicker() override { Destroy(); }

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    switch (msg) {
    case WM_CREATE:
      ::SendMessage(::GetParent(GetHandle()), PM_REGISTER, GetHandle(), PointerToLParam(this));
      break;
    case WM_DESTROY:
      ::SendMessage(::GetParent(GetHandle()), PM_UNREGISTER, GetHandle(), PointerToLParam(this));
      break;
    case PM_ANIMATE:
      ticks_.push_back({GetTickCount(), this});
      if (onTick) onTick();
      return 0;
    }
    return TWindow::WindowProc(msg, wParam, lParam);
  }
  std::function<void()> onTick;

private:
  std::vector<std::pair<DWORD, TTicker*>>& ticks_;
};
