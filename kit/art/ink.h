// @file The drawing board of the kit's art: line work and pencil shading rendered large and
// anti-aliased, then reduced onto the palette's grey ramp, with pure white left around the strokes.
//
// A board covers one drawing at its natural size and is addressed in portrait canvas pixels: its
// top-left corner is the drawing's default position, so every drawing is designed in place on the
// face and lines up with the others by construction.
#pragma once

#include "images/bmpfile.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <memory>
#include <vector>

// How a stroke's width runs from end to end.
struct StrokeShape {
  double taperIn = 0.3;   // fraction of the length over which the start swells from a point
  double taperOut = 0.3;  // likewise for the end
  double tip = 0.15;      // width at the tips, as a fraction of the full width
  double lightBias = 0.5; // extra width where the stroke's left side faces away from the light
};

class InkBoard {
public:
  // A drawing of width x height pixels whose top-left corner lies at (left, top) of the canvas.
  InkBoard(int width, int height, double left, double top);

  int Width() const { return width_; }
  int Height() const { return height_; }

  // An ink stroke along the path, `width` canvas pixels at its fullest, `darkness` 0..1.
  void Stroke(const QPainterPath& path, double width, double darkness = 1.0, StrokeShape shape = {});
  // A filled area of ink (pupils, dark hair masses).
  void Fill(const QPainterPath& area, double darkness);
  // Pencil shading: the area filled with `darkness`, softened over `softness` pixels; when `within` is
  // given, the softened shading is kept inside it (graded inside a form, crisp at its edge).
  void Tone(const QPainterPath& area, double darkness, double softness, const QPainterPath& within = {});
  // Parallel pencil strokes across the area at `angle` degrees, `spacing` pixels apart.
  void Hatch(const QPainterPath& area, double angle, double spacing, double width, double darkness, std::uint64_t seed);
  // Dots of ink (stubble, freckles): `count` dots of `radius` scattered over the area.
  void Stipple(const QPainterPath& area, int count, double radius, double darkness, std::uint64_t seed);
  // The area stays opaque on the canvas (lightest grey instead of white) so it hides what lies beneath.
  void Cover(const QPainterPath& area);
  // Inside the area every other pixel is lightened to white: a see-through tint (tinted lenses).
  void Screen(const QPainterPath& area);

  // Ink (strokes, fills, dots) lands only inside the area until ClearClip.
  void SetClip(const QPainterPath& area);
  void ClearClip();

  // The drawing as palette indices: white where nothing was drawn, the grey ramp elsewhere. Ends the ink.
  TDib8 Finish();

private:
  QImage Coverage(const QPainterPath& area) const; // natural size, alpha = coverage
  QPainter& Ink();                                 // on the ink layer, in canvas pixels, clipped
  int width_, height_;
  double left_, top_;
  QImage ink_;               // supersampled; alpha holds the ink's darkness
  std::vector<float> tone_;  // natural size, 0..1
  std::vector<bool> cover_;  // natural size
  std::vector<bool> screen_; // natural size
  QPainterPath clip_;
  bool clipped_ = false;
  // One painter serves all the ink under one clip: setting up a clip path costs far more than a stroke.
  std::unique_ptr<QPainter> ink_painter_;
};

// A smooth curve through the points (Catmull-Rom), open or closed.
QPainterPath SmoothCurve(const std::vector<QPointF>& points, bool closed = false);
// The path mirrored about the face's vertical centre line.
QPainterPath MirrorPath(const QPainterPath& path);
QPointF MirrorPoint(QPointF point);
