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
  // Width and length spread evenly over the category, independently of the jaw.
  p.topHalf = r.Uniform(TempleHalf - 2.0, TempleHalf + 1.0);
  p.cheekHalf = Lerp(57.0, 70.0, KitSpread(number, 0));
  p.cheekY = r.Uniform(154.0, 172.0);
  p.chinY = Lerp(245.0, 261.0, KitSpread(number, 1));
  p.jawY = p.chinY - r.Uniform(20.0, 30.0);
  p.chinHalf = r.Uniform(9.0, 16.0);
  p.hollow = r.Uniform(0.12, 0.3);
  const double width = (p.cheekHalf - 57.0) / 13.0; // 0 narrow .. 1 broad
  switch (p.jaw) {
  case Jaw::Round:
    p.jawHalf = Lerp(40.0, 52.0, width) + r.Uniform(-2.0, 2.0);
    p.chinHalf = r.Uniform(12.0, 18.0);
    break;
  case Jaw::Square:
    p.jawHalf = std::min(p.cheekHalf - 7.0, Lerp(46.0, 55.0, width) + r.Uniform(-1.5, 1.5));
    p.jawY = p.chinY - r.Uniform(25.0, 31.0);
    p.chinHalf = r.Uniform(14.0, 19.0);
    break;
  case Jaw::Pointed:
    p.jawHalf = Lerp(32.0, 44.0, width) + r.Uniform(-2.0, 2.0);
    p.jawY = p.chinY - r.Uniform(28.0, 36.0);
    p.chinHalf = r.Uniform(4.0, 8.0);
    break;
  case Jaw::Heavy:
    p.cheekHalf = std::max(p.cheekHalf, 62.0);
    p.jawHalf = std::min(p.cheekHalf - 5.0, Lerp(52.0, 60.0, width) + r.Uniform(-1.0, 1.0));
    p.jawY = p.chinY - r.Uniform(22.0, 28.0);
    p.chinHalf = r.Uniform(20.0, 26.0);
    break;
  }
  if (p.chin == Chin::Receding) p.chinY -= 3.0;
  if (p.chin == Chin::Double) p.chinY = std::min(p.chinY, 256.0);
  return p;
}

bool Angular(Jaw jaw) { return jaw == Jaw::Square || jaw == Jaw::Heavy; }

// Points of the right half, from the top down to the middle of the chin. Round and pointed jaws run in
// one curve; square and heavy ones turn at a rounded angle between the side of the face, which narrows a
// little from the cheekbone (a heavy jaw's fills out on the way), and the jawline running up to the chin.
std::vector<QPointF> RightSide(const OvalParams& p) {
  const QPointF top = Side(1.0, p.topHalf, FaceTopY + 3.0), cheek = Side(1.0, p.cheekHalf, p.cheekY);
  const QPointF corner = Side(1.0, p.jawHalf, p.jawY), middle = Side(1.0, 0.0, p.chinY);
  if (Angular(p.jaw)) {
    const QPointF chinCorner = Side(1.0, p.chinHalf + 3.0, p.chinY - 3.0);
    auto along = [](QPointF a, QPointF b, double t) { return a + (b - a) * t; };
    const double fill = p.jaw == Jaw::Heavy ? 1.5 : 0.0;
    return {top,
            cheek,
            along(cheek, corner, 0.55) + QPointF(fill, 0.0),
            along(cheek, corner, 0.8) + QPointF(fill * 0.5, 0.0),
            corner,
            along(corner, chinCorner, 0.24),
            along(corner, chinCorner, 0.6),
            chinCorner,
            Side(1.0, p.chinHalf * 0.5, p.chinY - 0.3),
            middle};
  }
  const double squareness = p.jaw == Jaw::Pointed ? 0.2 : 0.45;
  const double chinSide = p.chinHalf + 6.0 + (1.0 - squareness) * 4.0;
  return {top, cheek,
          // the cheek rounds out a little on its way down to the jaw
          Side(1.0, Lerp(p.cheekHalf, p.jawHalf, 0.45) + 2.5 * (1.0 - squareness), Lerp(p.cheekY, p.jawY, 0.5)), corner,
          Side(1.0, chinSide, p.chinY - 4.0 - (1.0 - squareness) * 2.0), Side(1.0, p.chinHalf * 0.6, p.chinY - 0.4),
          middle};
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
  // An angular jaw: the shadow under its corner and the line of the jaw muscle above it.
  if (Angular(p.jaw)) {
    for (double side : {-1.0, 1.0}) {
      const double strength = side > 0 ? 0.3 : 0.16;
      QPainterPath under =
          SmoothCurve({Side(side, p.jawHalf - 1.0, p.jawY - 6.0), Side(side, p.jawHalf - 1.5, p.jawY),
                       Side(side, p.jawHalf - 8.0, p.jawY + 5.0), Side(side, p.jawHalf - 7.0, p.jawY - 2.0)},
                      true);
      board.Tone(under, strength, 2.5);
      QPainterPath muscle(Side(side, p.jawHalf - 4.0, p.jawY - 3.0));
      muscle.quadTo(Side(side, p.jawHalf - 5.0, p.jawY - 14.0), Side(side, p.jawHalf - 3.0, p.jawY - 24.0));
      board.Stroke(muscle, 0.9, side > 0 ? 0.45 : 0.3, {0.4, 0.5, 0.05, 0.0});
      if (p.jaw == Jaw::Heavy) {
        // The weight of a heavy jaw: shade along the inside of the jawline and a soft jowl fold.
        board.Tone(
            SmoothCurve({Side(side, p.jawHalf - 2.0, p.jawY + 2.0), Side(side, p.chinHalf + 4.0, p.chinY - 4.0),
                         Side(side, p.chinHalf + 6.0, p.chinY - 10.0), Side(side, p.jawHalf - 8.0, p.jawY - 3.0)},
                        true),
            strength * 0.8, 3.0);
        QPainterPath jowl(Side(side, 29.0, MouthY + 7.0));
        jowl.quadTo(Side(side, 33.0, MouthY + 14.0), Side(side, 33.0, MouthY + 21.0));
        board.Stroke(jowl, 0.9, side > 0 ? 0.4 : 0.28, {0.4, 0.5, 0.05, 0.0});
      }
    }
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
