// @file A window that records the messages it receives, for the window layer's tests.
#pragma once

#include "platform/win/virtual_display.h"
#include "platform/win/window.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

struct TRecord {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  friend bool operator==(const TRecord&, const TRecord&) = default;
};

// One log shared by all windows of a test, so the order across windows shows.
using TLog = std::vector<TRecord>;

class TRecorder : public TWindow {
public:
  TRecorder(TWindow* parent, TLog& log, TRect rect, DWORD style = 0) : TWindow(parent), log_(log) {
    Attr.Style = style ? style : (parent ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_VISIBLE);
    Attr.X = rect.left;
    Attr.Y = rect.top;
    Attr.W = rect.Width();
    Attr.H = rect.Height();
  }
  ~TRecorder() override { Destroy(); }

  // Messages to record (empty: all but WM_PAINT bookkeeping is recorded as well).
  std::vector<UINT> only;
  std::function<LRESULT(UINT, WPARAM, LPARAM, bool& handled)> handler;
  std::function<void(TDC&, bool, const TRect&)> paint;
  BYTE fill = 0; // the index Paint fills its update rectangle with, unless `paint` is set
  std::vector<TRect> paints;

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (only.empty() || std::find(only.begin(), only.end(), msg) != only.end())
      log_.push_back({GetHandle(), msg, wParam, lParam});
    if (handler) {
      bool handled = false;
      const LRESULT result = handler(msg, wParam, lParam, handled);
      if (handled) return result;
    }
    return TWindow::WindowProc(msg, wParam, lParam);
  }
  void Paint(TDC& dc, bool erase, const TRect& rect) override {
    paints.push_back(rect);
    if (paint) {
      paint(dc, erase, rect);
      return;
    }
    dc.FillRect(rect, TBrush(PALETTEINDEX(fill)));
  }

private:
  TLog& log_;
};

inline std::vector<UINT> Messages(const TLog& log, HWND hwnd = 0) {
  std::vector<UINT> out;
  for (const TRecord& r : log)
    if (!hwnd || r.hwnd == hwnd) out.push_back(r.msg);
  return out;
}

// Saves the screen of a failed test beside the test's working directory.
inline std::string SaveScreenForReport(const TVirtualDisplay& display, const std::string& name) {
  const std::string path = "failure-" + name + ".png";
  display.SaveScreen(path);
  return path;
}
