// @file The canvas's stand-in for the print tests: four quadrants in four default-palette colours, so that
// every part of a printed picture can be told apart.
#pragma once

#include "platform/win/window.h"

class TQuadrantCanvas : public TWindow {
public:
  static constexpr int Width = 272, Height = 345;

  explicit TQuadrantCanvas(TWindow* parent);
  ~TQuadrantCanvas() override;
  static BYTE IndexAt(int x, int y) { return x < 100 ? (y < 150 ? 249 : 250) : (y < 150 ? 252 : 251); }
  static COLORREF ColorAt(int x, int y);
  void Paint(TDC& dc, bool, const TRect&) override;
  // The composed portrait: what the canvas shows, as a bitmap of its own.
  static TBitmap Picture();
};
