// @file Ears, both in one drawing, beside the face oval: the rim, the inner curve, the bowl and the
// lobe, with their size, how far they stand out and whether the lobe hangs free.
#include "face.h"
#include "parts.h"

namespace {
struct EarParams {
  double top, lobe; // y of the ear's top and of the lobe's bottom
  double out;       // how far the rim stands out from the head
  double attach;    // the head line the ear grows from
  double rimWidth;  // width of the rim's fold
  bool freeLobe;
  double lobeSize;
  double tilt; // top leaning out
  double shade;
};

EarParams ChooseEars(int number) {
  KitRandom r(7, number);
  EarParams p{};
  p.top = r.Uniform(129.0, 138.0);
  p.lobe = r.Uniform(188.0, 201.0);
  p.out = r.Uniform(10.0, 19.0);
  p.attach = r.Uniform(65.5, 67.5);
  p.rimWidth = r.Uniform(2.0, 3.6);
  p.freeLobe = number % 2 == 1;
  p.lobeSize = r.Uniform(0.8, 1.3);
  p.tilt = r.Uniform(-2.0, 3.0);
  p.shade = r.Uniform(0.2, 0.4);
  if (number % 5 == 0) p.out = r.Uniform(19.0, 21.0); // ears that stand out
  return p;
}
} // namespace

TDib8 DrawEars(int number) {
  const EarParams p = ChooseEars(number);
  InkBoard board = BoardFor(7);
  KitRandom r(107, number);
  for (double side : {-1.0, 1.0}) {
    const double a = p.attach, o = a + p.out, t = p.top, b = p.lobe;
    const double height = b - t;
    auto at = [&](double out, double f) { return Side(side, out, t + height * f); };
    const double lobeOut = a + p.out * 0.45 * p.lobeSize;
    std::vector<QPointF> rim{at(a + 1.0, 0.1),           at(a + p.out * 0.55 + p.tilt, -0.01),
                             at(o + p.tilt * 0.6, 0.12), at(o + 0.5, 0.35),
                             at(o - 1.5, 0.62),          at(lobeOut + 3.0, 0.86),
                             at(lobeOut, 1.0),           at(a + 1.5, p.freeLobe ? 0.9 : 0.97)};
    QPainterPath outline = SmoothCurve(rim);
    QPainterPath area = outline;
    area.lineTo(at(a - 1.0, 0.6));
    area.closeSubpath();
    board.Cover(area);
    // The bowl in shadow, the rim's underside darker on the shadow side.
    QPainterPath bowl = SmoothCurve({at(a + 2.0, 0.35), at(a + p.out * 0.55, 0.28), at(a + p.out * 0.62, 0.55),
                                     at(a + p.out * 0.4, 0.72), at(a + 2.5, 0.68)},
                                    true);
    board.Tone(bowl, p.shade + (side > 0 ? 0.12 : 0.0), 2.5);
    QPainterPath rimShade = SmoothCurve({at(a + p.out * 0.55, 0.05), at(o - p.rimWidth, 0.15), at(o - p.rimWidth, 0.6),
                                         at(o - 0.5, 0.62), at(o, 0.3), at(o - 2.0, 0.1)},
                                        true);
    board.Tone(rimShade, side > 0 ? 0.22 : 0.1, 1.5);
    board.Stroke(outline, side > 0 ? 1.7 : 1.4, 1.0, {0.1, p.freeLobe ? 0.12 : 0.3, 0.25, 0.5});
    // The inner fold that follows the rim, and its lower branch.
    QPainterPath fold =
        SmoothCurve({at(a + p.out * 0.35, 0.14), at(o - p.rimWidth - 0.5, 0.2), at(o - p.rimWidth - 1.5, 0.5),
                     at(a + p.out * 0.55, 0.76), at(a + p.out * 0.3, 0.82)});
    board.Stroke(fold, 1.1, 0.8, {0.3, 0.3, 0.1, 0.4});
    QPainterPath branch(at(a + p.out * 0.5, 0.22));
    branch.quadTo(at(a + p.out * 0.3, 0.28), at(a + 3.0, 0.34));
    board.Stroke(branch, 0.8, 0.55, {0.3, 0.4, 0.1, 0.0});
    // Tragus and the opening.
    QPainterPath tragus(at(a + 1.5, 0.5));
    tragus.quadTo(at(a + 4.5, 0.56), at(a + 2.5, 0.7));
    board.Stroke(tragus, 1.0, 0.8, {0.3, 0.3, 0.1, 0.3});
    QPainterPath opening;
    opening.addEllipse(at(a + 3.5, 0.5), 1.6, 2.6);
    board.Tone(opening, 0.55, 1.0);
    if (p.freeLobe) {
      QPainterPath lobeLine(at(lobeOut - 1.0, 0.9));
      lobeLine.quadTo(at(a + 3.0, 0.93), at(a + 1.5, 0.86));
      board.Stroke(lobeLine, 0.8, 0.45, {0.3, 0.4, 0.1, 0.0});
    }
    (void)r;
  }
  return board.Finish();
}
