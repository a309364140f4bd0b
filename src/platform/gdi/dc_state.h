// @file The state behind a device context, for the platform layer: what a DC draws on and with.
//
// A DC draws on `target`, an 8-bit (or 1-bit) TBitmap. DC coordinates (0, 0) lie at `origin` of the
// target, and the DC touches only `bounds` (target coordinates) intersected with its own clip
// rectangle. A memory DC's target is its selected bitmap, whole; a window DC's target is the window's
// surface with bounds = the part of the surface it may paint; a screen DC's target is ScreenSurface().
//
// A window DC is a class derived from TDC whose constructor fills State():
//
//   TClientDC::TClientDC(HWND hwnd) {
//     TDCState& s = State();
//     s.target = window.surface;                   // shares the pixels
//     s.origin = {0, 0};                           // or the client origin within the surface
//     s.bounds = {0, 0, width, height};            // target area this DC may touch
//     s.changed = [](const TRect& r) { ... };      // optional: told of every area drawn
//   }
#pragma once

#include "platform/gdi/gdi.h"

#include <functional>
#include <vector>

struct TDCState {
  TBitmap target; // the pixels drawn on and read from
  TPoint origin;  // target position of the DC's (0, 0)
  TRect bounds;   // target area the DC may touch
  // A paint DC's region (target coordinates, within bounds): when not empty, drawing touches only these
  // rectangles, so a paint never changes pixels outside the region it paints.
  std::vector<TRect> region;
  std::uint32_t window = 0; // the window of a window DC (0: memory and screen DCs); it realises palettes
  TRect clip;               // SelectClipRect, DC coordinates; used when `clipped`
  bool clipped = false;
  bool memoryDC = false;  // holds a selected bitmap: SelectObject(TBitmap) works
  TBitmap selectedBitmap; // memory DCs: the bitmap selected (also `target`)

  TPen pen;         // null: black, one pixel
  TBrush brush;     // null: white
  TFont font;       // null: the system font
  TPalette palette; // never null: DefaultPalette() until another is selected
  bool paletteBackground = false;

  COLORREF bkColor = RGB(255, 255, 255);
  COLORREF textColor = RGB(0, 0, 0);
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int stretchMode = BLACKONWHITE;
  TPoint position; // MoveTo / LineTo

  // Called after each drawing operation with the target rectangle it may have changed (never empty).
  std::function<void(const TRect& targetRect)> changed;
  // Called before the target's pixels are read (as a source of a transfer, or by GetPixel): a screen DC
  // brings the screen up to date here.
  std::function<void()> beforeRead;

  // The area the DC may draw, in target coordinates: bounds within the target, within the clip.
  TRect DrawableInTarget() const;
  // Calls draw(part) for every non-empty part of `area` (target coordinates, within DrawableInTarget)
  // that the region lets the DC touch: `area` itself when there is no region.
  template <class Draw> void ForEachPart(const TRect& area, Draw draw) const {
    if (region.empty()) {
      if (!area.IsEmpty()) draw(area);
      return;
    }
    for (const TRect& r : region)
      if (const TRect part = area.Intersect(r); !part.IsEmpty()) draw(part);
  }
  // Whether the DC may touch a target pixel: within DrawableInTarget and the region.
  bool MayTouch(TPoint targetPoint) const;
  bool Mono() const { return target && target.BitsPixel() == 1; }
  void Changed(const TRect& targetRect) const {
    if (changed && !targetRect.IsEmpty()) changed(targetRect);
  }
};

// The virtual screen's pixels: ScreenSize() large, 8 bits, 0 at start and after SetScreenSize. A
// TScreenDC draws on it and reads from it; the window layer composes the windows into it. A
// TScreenDC takes the surface current at its construction.
TBitmap& ScreenSurface();
// What composes the windows into ScreenSurface() (set by the window layer): a screen DC calls it before
// its pixels are read, so that it sees the screen as it is at that moment.
void SetScreenComposer(std::function<void()> compose);
