// @file Lips: the parting line, the outline of the upper lip with its bow, the lower lip shown by its
// shading and the shadow beneath it.
#include "face.h"
#include "parts.h"

namespace {
struct LipParams {
  double halfWidth;
  double upper, lower; // fullness at the centre
  double bowDepth, bowPeak;
  double corners;    // corners up (-) or down (+)
  double partingSag; // how the parting line dips at the centre
  double shade;
  bool philtrum;
  bool open;      // lips slightly apart
  bool lowerLine; // a drawn lower outline
};

LipParams ChooseLips(int number) {
  KitRandom r(2, number);
  LipParams p{};
  p.halfWidth = 21.0 + 10.0 * KitSpread(number, 0);
  p.upper = 3.5 + 4.5 * KitSpread(number, 1);
  p.lower = 5.5 + 6.0 * KitSpread(number, 2);
  p.bowDepth = r.Uniform(0.4, 2.4);
  p.bowPeak = r.Uniform(3.0, 6.0);
  p.corners = r.Uniform(-2.2, 2.6);
  p.partingSag = r.Uniform(-0.6, 1.5);
  p.shade = r.Uniform(0.18, 0.4);
  p.philtrum = r.Chance(0.6);
  p.open = number % 9 == 4;
  p.lowerLine = r.Chance(0.45);
  if (number % 5 == 0) p.upper = r.Uniform(1.8, 3.0); // thin upper lip
  if (number % 7 == 3) p.lower = r.Uniform(10.0, 13.0);
  return p;
}
} // namespace

TDib8 DrawLips(int number) {
  const LipParams p = ChooseLips(number);
  InkBoard board = BoardFor(2);
  const double y = MouthY, w = p.halfWidth;
  const double cornerY = y + p.corners;
  auto pt = [&](double x, double dy) { return QPointF(FaceX + x, y + dy); };

  // Upper lip outline: corner, rising to the two peaks of the bow, dipping at the centre.
  const std::vector<QPointF> upper{QPointF(FaceX - w, cornerY - 0.3), pt(-0.55 * w, -p.upper * 0.85),
                                   pt(-p.bowPeak, -p.upper - 0.4),    pt(0.0, -p.upper + p.bowDepth),
                                   pt(p.bowPeak, -p.upper - 0.4),     pt(0.55 * w, -p.upper * 0.85),
                                   QPointF(FaceX + w, cornerY - 0.3)};
  const double sag = p.partingSag;
  const std::vector<QPointF> parting{QPointF(FaceX - w - 1.0, cornerY + 0.2), pt(-0.55 * w, 0.3 + sag * 0.4),
                                     pt(-0.12 * w, sag * 0.2 - 0.3),          pt(0.0, sag * 0.5 + 0.4),
                                     pt(0.12 * w, sag * 0.2 - 0.3),           pt(0.55 * w, 0.3 + sag * 0.4),
                                     QPointF(FaceX + w + 1.0, cornerY + 0.2)};
  const std::vector<QPointF> lower{QPointF(FaceX - w + 1.0, cornerY + 0.8), pt(-0.6 * w, p.lower * 0.7),
                                   pt(0.0, p.lower), pt(0.6 * w, p.lower * 0.7),
                                   QPointF(FaceX + w - 1.0, cornerY + 0.8)};
  // Upper lip in shadow (it faces down), the lower lip lit with shading on its lower half.
  QPainterPath upperArea = SmoothCurve(upper);
  for (auto it = parting.rbegin(); it != parting.rend(); ++it)
    upperArea.lineTo(*it);
  upperArea.closeSubpath();
  board.Tone(upperArea, p.shade * 0.6, 1.0);
  QPainterPath upperDeep = SmoothCurve({QPointF(FaceX - w * 0.8, cornerY - 0.5), pt(0.0, -p.upper * 0.45),
                                        QPointF(FaceX + w * 0.85, cornerY - 0.5), pt(0.0, 0.5)},
                                       true);
  board.Tone(upperDeep, p.shade * 0.7, 1.5);
  QPainterPath lowerArea = SmoothCurve(lower);
  lowerArea.lineTo(pt(0.0, p.lower * 0.45));
  lowerArea.closeSubpath();
  board.Tone(SmoothCurve({pt(-0.7 * w, p.lower * 0.55), pt(0.0, p.lower * 0.55), pt(0.75 * w, p.lower * 0.5),
                          pt(0.5 * w, p.lower * 0.95), pt(-0.3 * w, p.lower * 1.0)},
                         true),
             p.shade * 0.7, 2.0);
  // Shadow under the lower lip.
  board.Tone(SmoothCurve({pt(-0.45 * w, p.lower + 2.0), pt(0.0, p.lower + 1.5), pt(0.5 * w, p.lower + 2.0),
                          pt(0.3 * w, p.lower + 5.5), pt(-0.2 * w, p.lower + 5.0)},
                         true),
             0.32, 2.5);
  board.Stroke(SmoothCurve(upper), 1.0, 0.7, {0.25, 0.25, 0.2, 0.3});
  if (p.open) {
    QPainterPath gap = SmoothCurve(parting);
    const std::vector<QPointF> below{pt(0.55 * w, 1.6 + sag * 0.4), pt(0.0, 2.0 + sag * 0.5),
                                     pt(-0.55 * w, 1.6 + sag * 0.4)};
    for (const QPointF& q : below)
      gap.lineTo(q);
    gap.closeSubpath();
    board.Fill(gap, 0.75);
  }
  board.Stroke(SmoothCurve(parting), 1.9, 1.0, {0.3, 0.3, 0.15, 0.4});
  if (p.lowerLine)
    board.Stroke(SmoothCurve(lower), 0.9, 0.5, {0.45, 0.45, 0.05, 0.6});
  else
    board.Stroke(SmoothCurve({pt(-0.35 * w, p.lower * 0.92), pt(0.0, p.lower + 0.2), pt(0.4 * w, p.lower * 0.9)}), 0.9,
                 0.45, {0.5, 0.5, 0.05, 0.6});
  // Corners of the mouth.
  for (double side : {-1.0, 1.0}) {
    QPainterPath corner(QPointF(FaceX + side * (w - 0.5), cornerY));
    corner.quadTo(QPointF(FaceX + side * (w + 1.8), cornerY + 0.2 + p.corners * 0.4),
                  QPointF(FaceX + side * (w + 2.6), cornerY + 1.5 + p.corners * 0.6));
    board.Stroke(corner, 1.0, 0.7, {0.2, 0.6, 0.2, 0.0});
  }
  if (p.philtrum) {
    for (double side : {-1.0, 1.0}) {
      QPainterPath ridge(pt(side * p.bowPeak * 0.9, -p.upper - 2.0));
      ridge.quadTo(pt(side * p.bowPeak * 0.8, -p.upper - 4.5), pt(side * p.bowPeak * 0.65, -p.upper - 7.0));
      board.Stroke(ridge, 0.7, side > 0 ? 0.3 : 0.18, {0.5, 0.5, 0.05, 0.0});
    }
  }
  return board.Finish();
}
