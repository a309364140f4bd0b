// @file Face ovals: the outline of cheeks, jaw and chin, from where the hair takes over at the
// temples down to the chin, with cheekbone and chin shading near the edge.
#include "face.h"
#include "parts.h"

#include <algorithm>

namespace {
enum class Jaw { Round, Square, Pointed, Heavy };
enum class Chin { Plain, Cleft, Double, Receding, Jutting };

struct OvalParams {
  Jaw jaw;
  Chin chin;
  double topHalf;   // at the top, meeting the hair
  double cheekHalf; // widest, near the cheekbones
  double cheekY;
  double jawHalf; // at the jaw's corner
  double jawY;
  double chinHalf; // width of the chin's flat
  double chinY;    // bottom of the chin
  double hollow;   // shading under the cheekbones
};

OvalParams ChooseOval(int number) {
  KitRandom r(3, number);
  OvalParams p{};
  p.jaw = Jaw((number - 1) % 4);
  p.chin = Chin(((number - 1) / 4) % 5);
  p.topHalf = r.Uniform(TempleHalf - 1.5, TempleHalf + 0.8);
  p.cheekHalf = r.Uniform(62.0, 68.5);
  p.cheekY = r.Uniform(156.0, 170.0);
  p.jawHalf = r.Uniform(46.0, 56.0);
  p.jawY = r.Uniform(228.0, 240.0);
  p.chinHalf = r.Uniform(9.0, 16.0);
  p.chinY = r.Uniform(254.0, 259.0);
  p.hollow = r.Uniform(0.12, 0.3);
  switch (p.jaw) {
  case Jaw::Round:
    p.jawHalf = r.Uniform(44.0, 52.0);
    p.chinHalf = r.Uniform(12.0, 18.0);
    break;
  case Jaw::Square:
    p.jawHalf = r.Uniform(52.0, 57.0);
    p.jawY = r.Uniform(230.0, 238.0);
    p.chinHalf = r.Uniform(14.0, 20.0);
    break;
  case Jaw::Pointed:
    p.jawHalf = r.Uniform(38.0, 46.0);
    p.jawY = r.Uniform(222.0, 232.0);
    p.chinHalf = r.Uniform(5.0, 9.0);
    p.cheekHalf -= 1.5;
    break;
  case Jaw::Heavy:
    p.jawHalf = r.Uniform(55.0, 60.0);
    p.jawY = r.Uniform(234.0, 242.0);
    p.cheekHalf = std::min(68.5, p.cheekHalf + 1.5);
    p.chinHalf = r.Uniform(16.0, 22.0);
    break;
  }
  if (p.chin == Chin::Receding) p.chinY -= 3.0;
  if (p.chin == Chin::Double) p.chinY = std::min(p.chinY, 256.0);
  return p;
}

// Points of the right half, from the top down to the middle of the chin.
std::vector<QPointF> RightSide(const OvalParams& p) {
  const double squareness = p.jaw == Jaw::Square || p.jaw == Jaw::Heavy ? 0.6 : (p.jaw == Jaw::Pointed ? 0.2 : 0.45);
  const double jawCornerY = p.jawY;
  const double chinSide = p.chinHalf + 6.0 + (1.0 - squareness) * 4.0;
  std::vector<QPointF> points{
      Side(1.0, p.topHalf, FaceTopY + 3.0), Side(1.0, p.cheekHalf, p.cheekY),
      // the cheek rounds out a little on its way down to the jaw
      Side(1.0, Lerp(p.cheekHalf, p.jawHalf, 0.45) + 2.5 * (1.0 - squareness), Lerp(p.cheekY, jawCornerY, 0.5)),
      Side(1.0, p.jawHalf, jawCornerY), Side(1.0, chinSide, p.chinY - 4.0 - (1.0 - squareness) * 2.0),
      Side(1.0, p.chinHalf * 0.6, p.chinY - 0.4), Side(1.0, 0.0, p.chinY)};
  return points;
}
} // namespace

TDib8 DrawFaceOval(int number) {
  const OvalParams p = ChooseOval(number);
  InkBoard board = BoardFor(3);
  KitRandom r(103, number);
  const std::vector<QPointF> right = RightSide(p);
  std::vector<QPointF> outline = Mirrored(right);
  outline.pop_back(); // the chin's middle point is shared
  outline.insert(outline.end(), right.rbegin(), right.rend());
  // Outline from the left temple down round the chin and up to the right temple; drawn anticlockwise
  // on screen, so its left side faces into the face: no light bias, the shading carries the form.
  const QPainterPath path = SmoothCurve(outline);
  board.Stroke(path, 2.0, 1.0, {0.08, 0.08, 0.2, 0.0});
  // The shadow side (right) and the underside of the jaw are drawn heavier.
  QPainterPath shadowSide = SmoothCurve(std::vector<QPointF>(right.begin() + 1, right.end()));
  board.Stroke(shadowSide, 1.0, 0.8, {0.3, 0.2, 0.1, 0.0});

  // Cheekbone hollows: tone just inside the outline, below the cheekbone.
  for (double side : {-1.0, 1.0}) {
    const double strength = side > 0 ? p.hollow : p.hollow * 0.55;
    QPainterPath hollow = SmoothCurve({Side(side, p.cheekHalf - 2.0, p.cheekY + 6.0),
                                       Side(side, Lerp(p.cheekHalf, p.jawHalf, 0.5) - 1.0, Lerp(p.cheekY, p.jawY, 0.6)),
                                       Side(side, p.jawHalf - 4.0, p.jawY - 2.0),
                                       Side(side, Lerp(p.cheekHalf, p.jawHalf, 0.5) - 8.0, Lerp(p.cheekY, p.jawY, 0.5)),
                                       Side(side, p.cheekHalf - 9.0, p.cheekY + 10.0)},
                                      true);
    board.Tone(hollow, strength, 4.0);
    if (side > 0) board.Hatch(hollow, 60.0, 2.2, 0.45, 0.35 * p.hollow / 0.3, 3000u + number);
  }
  // Chin: shading on its lower right, and the chin's own mark.
  const double chinTop = p.chinY - 14.0;
  QPainterPath chinShade =
      SmoothCurve({Side(1.0, p.chinHalf * 0.2, p.chinY - 3.0), Side(1.0, p.chinHalf + 3.0, p.chinY - 5.0),
                   Side(1.0, p.chinHalf + 1.0, chinTop + 4.0), Side(1.0, p.chinHalf * 0.5, p.chinY - 7.0)},
                  true);
  board.Tone(chinShade, 0.22, 3.0);
  switch (p.chin) {
  case Chin::Plain:
    break;
  case Chin::Cleft: {
    QPainterPath cleft(QPointF(FaceX + 0.5, p.chinY - 9.0));
    cleft.quadTo(QPointF(FaceX + 1.2, p.chinY - 6.0), QPointF(FaceX + 0.6, p.chinY - 3.0));
    board.Stroke(cleft, 1.1, 0.7, {0.4, 0.4, 0.1, 0.0});
    break;
  }
  case Chin::Double: {
    QPainterPath fold =
        SmoothCurve({Side(-1.0, p.chinHalf + 10.0, p.chinY + 1.0), Side(-1.0, p.chinHalf * 0.5, p.chinY + 4.5),
                     Side(1.0, p.chinHalf * 0.5, p.chinY + 4.5), Side(1.0, p.chinHalf + 10.0, p.chinY + 1.0)});
    board.Stroke(fold, 1.2, 0.7, {0.35, 0.35, 0.1, 0.0});
    break;
  }
  case Chin::Receding: {
    QPainterPath under = SmoothCurve(
        {Side(-1.0, p.chinHalf, chinTop + 2.0), Side(1.0, 0.0, chinTop), Side(1.0, p.chinHalf, chinTop + 2.0)});
    board.Stroke(under, 0.9, 0.4, {0.4, 0.4, 0.05, 0.0});
    break;
  }
  case Chin::Jutting: {
    QPainterPath ball = SmoothCurve({Side(-1.0, p.chinHalf + 2.0, p.chinY - 8.0), Side(1.0, 0.0, p.chinY - 15.0),
                                     Side(1.0, p.chinHalf + 2.0, p.chinY - 8.0)});
    board.Stroke(ball, 1.0, 0.5, {0.4, 0.4, 0.05, 0.0});
    board.Tone(SmoothCurve({Side(-1.0, p.chinHalf, p.chinY - 15.0), Side(1.0, p.chinHalf, p.chinY - 15.0),
                            Side(1.0, 0.0, p.chinY - 18.0)},
                           true),
               0.2, 2.0);
    break;
  }
  }
  (void)r;
  return board.Finish();
}
