// @file Ears, both in one drawing, beside the face oval, drawn as an artist builds an ear: the rim
// (helix) that curls over the top and runs down the back, the Y-shaped inner fold (antihelix) with its
// two branches, the deep bowl (concha) in shadow, the tragus before the opening and the antitragus
// across from it, and the lobe. Size, how far they stand out, the rim's width, the lobe free or
// attached, and the ear's proportions vary.
#include "face.h"
#include "parts.h"

#include <algorithm>

namespace {
struct EarParams {
  double top, lobe; // y of the ear's top and of the lobe's bottom
  double out;       // how far the rim stands out from the head
  double attach;    // the head line the ear grows from
  double rimWidth;  // width of the rim's fold, as a fraction of `out`
  bool freeLobe;    // a lobe that hangs free below its root
  double lobeSize;  // fullness of the lobe
  double topRound;  // 0 an ear pointed at the top and back, 1 a round one
  double shade;     // depth of the bowl's shadow
  double foldDepth; // how strongly the inner fold stands out
};

EarParams ChooseEars(int number) {
  KitRandom r(7, number);
  EarParams p{};
  p.top = r.Uniform(127.0, 139.0);
  p.lobe = r.Uniform(186.0, 202.0);
  p.out = Lerp(15.0, 25.0, KitSpread(number, 0));
  p.attach = r.Uniform(61.0, 66.0);
  p.rimWidth = r.Uniform(0.16, 0.26);
  p.freeLobe = number % 2 == 1;
  p.lobeSize = Lerp(0.75, 1.3, KitSpread(number, 1));
  p.topRound = KitSpread(number, 2);
  p.shade = r.Uniform(0.35, 0.55);
  p.foldDepth = r.Uniform(0.5, 0.9);
  if (number % 5 == 0) p.out = std::min(r.Uniform(25.0, 28.0), 88.0 - p.attach); // ears that stand out
  return p;
}
} // namespace

TDib8 DrawEars(int number) {
  const EarParams p = ChooseEars(number);
  InkBoard board = BoardFor(7);
  for (double side : {-1.0, 1.0}) {
    const bool shadowSide = side > 0;
    const double a = p.attach, w = p.out, t = p.top, h = p.lobe - p.top;
    // A point `u` of the way out from the root (0) to the rim's back (1), `v` of the way down (0 top).
    auto at = [&](double u, double v) { return Side(side, a + w * u, t + h * v); };
    const double lobeV = p.freeLobe ? 0.86 : 0.93, lobeU = 0.42 * p.lobeSize;
    const double shoulder = Lerp(0.02, 0.12, 1.0 - p.topRound);
    // The outer edge of the rim, from its root at the temple over the top and down to the lobe.
    std::vector<QPointF> rim{at(0.05, 0.16),  at(0.3, 0.01),         at(0.72, shoulder), at(0.98, 0.2),
                             at(1.0, 0.38),   at(0.9, 0.56),         at(0.72, 0.72),     at(lobeU + 0.12, 0.85),
                             at(lobeU, 0.97), at(lobeU * 0.55, 1.0), at(0.05, lobeV)};
    const QPainterPath outline = SmoothCurve(rim);
    QPainterPath area = outline;
    area.lineTo(at(-0.12, 0.7));
    area.lineTo(at(-0.12, 0.2));
    area.closeSubpath();
    board.Cover(area);

    // The scapha, the groove between the rim and the inner fold, in soft shade.
    const double r = p.rimWidth;
    QPainterPath scapha =
        SmoothCurve({at(0.32, 0.08), at(0.72, shoulder + 0.08), at(0.98 - r, 0.24), at(0.98 - r, 0.46),
                     at(0.72 - r * 0.5, 0.62), at(0.6, 0.5), at(0.72, 0.3), at(0.5, 0.16)},
                    true);
    board.Tone(scapha, shadowSide ? 0.3 : 0.18, 2.5, area);
    // The bowl: deep in the middle, lighter towards its edges.
    QPainterPath concha = SmoothCurve(
        {at(0.14, 0.38), at(0.36, 0.33), at(0.55, 0.42), at(0.52, 0.6), at(0.36, 0.7), at(0.18, 0.64)}, true);
    board.Tone(concha, p.shade + (shadowSide ? 0.12 : 0.0), 3.0, area);
    QPainterPath opening;
    opening.addEllipse(at(0.22, 0.56), w * 0.06 + 0.6, h * 0.045);
    board.Tone(opening, 0.6, 1.2, area);

    // Ink: the outer edge, heavier on the shadow side and where the rim turns away at the back.
    board.Stroke(outline, shadowSide ? 1.6 : 1.25, 1.0, {0.12, p.freeLobe ? 0.1 : 0.25, 0.25, 0.7});
    // The rim's inner edge, which curls into the bowl at the front (the root of the helix).
    board.Stroke(SmoothCurve({at(0.16, 0.36), at(0.12, 0.24), at(0.3, 0.1 + r * 0.3), at(0.66, shoulder + r * 0.5),
                              at(0.98 - r * 1.4, 0.26), at(0.96 - r * 1.3, 0.45), at(0.8 - r, 0.6)}),
                 0.95, 0.7, {0.25, 0.55, 0.1, 0.5});
    // The inner fold: its lower stem and the two branches at the top.
    const double d = p.foldDepth;
    board.Stroke(SmoothCurve({at(0.3, 0.76), at(0.5, 0.66), at(0.64, 0.5), at(0.66, 0.34), at(0.56, 0.17)}), 1.3,
                 0.7 * d + 0.2, {0.25, 0.35, 0.15, 0.6});
    board.Stroke(SmoothCurve({at(0.64, 0.35), at(0.42, 0.3), at(0.2, 0.3)}), 1.0, 0.55 * d + 0.2, {0.2, 0.5, 0.1, 0.4});
    // Tragus before the opening and antitragus across from it, with the notch between them.
    board.Stroke(SmoothCurve({at(0.06, 0.47), at(0.16, 0.5), at(0.17, 0.6), at(0.08, 0.66)}), 1.2, 0.85,
                 {0.3, 0.3, 0.15, 0.5});
    board.Stroke(SmoothCurve({at(0.22, 0.74), at(0.3, 0.7), at(0.4, 0.72)}), 1.0, 0.7, {0.3, 0.3, 0.15, 0.4});
    // The lobe: a soft fold line and, when it hangs free, the shadow under it.
    board.Stroke(SmoothCurve({at(lobeU + 0.05, 0.84), at(lobeU * 0.7, 0.9), at(0.12, 0.88)}), 0.8, 0.4,
                 {0.4, 0.4, 0.1, 0.0});
    if (p.freeLobe) {
      QPainterPath under =
          SmoothCurve({at(0.0, lobeV - 0.02), at(0.12, lobeV + 0.05), at(0.3, 0.99), at(0.1, 0.97)}, true);
      board.Tone(under, 0.25, 2.0);
    }
    // A few hatching strokes in the shadow behind the rim.
    if (shadowSide) {
      QPainterPath back = SmoothCurve({at(0.86, 0.28), at(0.96, 0.4), at(0.84, 0.58), at(0.76, 0.52)}, true);
      board.Hatch(back, 70.0, 1.8, 0.45, 0.35, 7000u + std::uint64_t(number));
    }
  }
  return board.Finish();
}
