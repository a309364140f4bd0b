// @file Glasses on the eye line: round, oval, square, rectangular, aviator, cat-eye, half-rim and
// rimless frames, thin or heavy, some with tinted lenses.
#include "face.h"
#include "parts.h"

namespace {
enum class Frame { Round, Square, Aviator, CatEye, HalfRim, Rimless, Oval };

// The right lens's outline around its centre, for a lens `w` wide and `h` high.
QPainterPath Lens(Frame frame, QPointF c, double w, double h) {
  auto at = [&](double u, double v) { return QPointF(c.x() + u * w, c.y() + v * h); }; // u outward, v down
  switch (frame) {
  case Frame::Round: {
    QPainterPath p;
    p.addEllipse(c, w, w * 0.95);
    return p;
  }
  case Frame::Oval: {
    QPainterPath p;
    p.addEllipse(c, w, h);
    return p;
  }
  case Frame::Square:
  case Frame::HalfRim:
  case Frame::Rimless:
    return SmoothCurve({at(-0.95, -0.9), at(0.0, -1.0), at(0.95, -0.92), at(1.0, 0.0), at(0.92, 0.85), at(0.0, 1.0),
                        at(-0.92, 0.85), at(-1.0, 0.0)},
                       true);
  case Frame::Aviator:
    return SmoothCurve({at(-0.9, -0.95), at(0.1, -1.0), at(0.95, -0.9), at(1.02, -0.1), at(0.7, 0.8), at(0.1, 1.15),
                        at(-0.55, 0.85), at(-0.95, 0.1)},
                       true);
  case Frame::CatEye:
    return SmoothCurve({at(-0.9, -0.7), at(0.1, -0.95), at(0.9, -1.15), at(1.12, -1.0), at(0.95, 0.3), at(0.3, 0.95),
                        at(-0.5, 0.9), at(-0.98, 0.2)},
                       true);
  }
  return {};
}
} // namespace

TDib8 DrawGlasses(int number) {
  InkBoard board = BoardFor(10);
  KitRandom r(10, number);
  const Frame frame = Frame((number - 1) % 7);
  const bool second = number > 7;
  const double spacing = r.Uniform(30.5, 34.0);
  double w = r.Uniform(17.0, 21.0), h = r.Uniform(12.5, 16.0);
  if (frame == Frame::Round) w = r.Uniform(15.5, 18.0);
  if (frame == Frame::Aviator) {
    w = r.Uniform(19.5, 22.0);
    h = r.Uniform(16.0, 18.5);
  }
  if (frame == Frame::Square && second) h = r.Uniform(10.0, 12.0); // narrow rectangles
  const double thickness = frame == Frame::Rimless ? 0.8 : (second ? r.Uniform(2.4, 3.2) : r.Uniform(1.2, 1.9));
  const bool tinted = frame == Frame::Aviator || (second && (frame == Frame::Round || frame == Frame::CatEye));
  const double centreY = EyeY + r.Uniform(0.0, 2.0);

  for (double side : {-1.0, 1.0}) {
    const QPointF c = Side(side, spacing, centreY);
    QPainterPath lens = Lens(frame, QPointF(FaceX + spacing, centreY), w, h);
    if (side < 0) lens = MirrorPath(lens);
    if (tinted) {
      board.Tone(lens, 0.3, 0.5);
      board.Screen(lens);
    }
    // Glare: a few light strokes across the lens's upper left.
    for (int i = 0; i < 2; ++i) {
      const QPointF a = c + QPointF(-w * 0.55 + i * 4.0, -h * 0.15 - i * 2.0);
      QPainterPath glare(a);
      glare.lineTo(a + QPointF(6.0, -6.0));
      board.Stroke(glare, 0.8, 0.18, {0.3, 0.3, 0.1, 0.0});
    }
    if (frame == Frame::HalfRim) {
      // A heavy bar over the lens, a thin line round the rest.
      QPainterPath bar =
          SmoothCurve({c + QPointF(-side * w * 0.98, -h * 0.2), c + QPointF(-side * w * 0.9, -h * 0.92),
                       c + QPointF(0.0, -h), c + QPointF(side * w * 0.95, -h * 0.9), c + QPointF(side * w, -h * 0.1)});
      board.Stroke(bar, thickness + 1.2, 1.0, {0.1, 0.1, 0.6, 0.3});
      board.Stroke(lens, 0.6, 0.45, {0.0, 0.0, 1.0, 0.0});
    } else if (frame == Frame::Rimless) {
      board.Stroke(lens, 0.7, 0.45, {0.0, 0.0, 1.0, 0.2});
    } else {
      board.Stroke(lens, thickness, 1.0, {0.0, 0.0, 1.0, 0.5});
      if (thickness > 2.0) {
        // Heavy frames: the rim's own edge shows as a second line inside.
        QTransform inset;
        inset.translate(c.x(), c.y());
        inset.scale((w - thickness * 0.9) / w, (h - thickness * 0.9) / h);
        inset.translate(-c.x(), -c.y());
        board.Stroke(inset.map(lens), 0.5, 0.5, {0.0, 0.0, 1.0, 0.0});
      }
    }
    // The hinge and the arm running back to the ear.
    const QPointF hinge = c + QPointF(side * w * 0.98, -h * 0.55);
    QPainterPath arm(hinge);
    arm.quadTo(hinge + QPointF(side * 8.0, -1.0),
               Side(side, spacing + w + 20.0 + r.Uniform(0.0, 3.0), centreY - h * 0.45));
    board.Stroke(arm, frame == Frame::Rimless ? 0.9 : thickness * 0.8, 0.9, {0.0, 0.5, 0.4, 0.0});
    QPainterPath hingeBlock;
    hingeBlock.addRect(QRectF(hinge.x() - 1.5, hinge.y() - 1.5, 3.0, 3.0));
    board.Fill(hingeBlock, 0.9);
  }
  // The bridge over the nose; aviators add a bar across the top.
  const QPointF inner = Side(-1.0, spacing - w * 0.97, centreY - h * 0.35),
                innerRight = Side(1.0, spacing - w * 0.97, centreY - h * 0.35);
  QPainterPath bridge(inner);
  bridge.quadTo(QPointF(FaceX, centreY - h * 0.35 - r.Uniform(3.0, 6.0)), innerRight);
  board.Stroke(bridge, frame == Frame::Rimless ? 1.0 : thickness * 0.9, 1.0, {0.0, 0.0, 0.5, 0.3});
  if (frame == Frame::Aviator) {
    QPainterPath bar(Side(-1.0, spacing - w * 0.3, centreY - h * 0.98));
    bar.lineTo(Side(1.0, spacing - w * 0.3, centreY - h * 0.98));
    board.Stroke(bar, thickness * 0.8, 1.0, {0.0, 0.0, 0.5, 0.0});
  }
  // Nose pads.
  for (double side : {-1.0, 1.0}) {
    QPainterPath pad;
    pad.addEllipse(Side(side, spacing - w * 0.85, centreY + h * 0.15), 1.3, 2.4);
    board.Stroke(pad, 0.6, 0.6, {0.0, 0.0, 1.0, 0.0});
  }
  return board.Finish();
}
