// @file Noses, seen from the front: the bridge in shading down its shadow side, the tip, the wings
// and the nostrils.
#include "face.h"
#include "parts.h"

#include <algorithm>

namespace {
enum class Bridge { Straight, Hooked, Concave, Broken };
enum class Tip { Round, Pointed, Bulbous, Upturned };

struct NoseParams {
  Bridge bridge;
  Tip tip;
  double baseY; // bottom of the tip
  double bridgeHalf;
  double tipHalf;
  double wingHalf; // outer extent of the nostril wings
  double wingRise; // height of the wings above the base
  double nostril;  // nostril size
  double flare;    // how far the wings bulge
  double shade;    // strength of the shading down the bridge
};

NoseParams ChooseNose(int number) {
  KitRandom r(1, number);
  NoseParams p{};
  p.bridge = Bridge((number - 1) % 4);
  p.tip = Tip(((number - 1) / 4) % 4);
  p.baseY = r.Uniform(199.0, 208.0);
  p.bridgeHalf = r.Uniform(5.0, 8.5);
  p.tipHalf = r.Uniform(5.5, 8.5);
  p.wingHalf = r.Uniform(12.5, 18.5);
  p.wingRise = r.Uniform(10.0, 15.0);
  p.nostril = r.Uniform(0.8, 1.25);
  p.flare = r.Uniform(0.5, 2.5);
  p.shade = r.Uniform(0.22, 0.42);
  switch (p.tip) {
  case Tip::Round:
    break;
  case Tip::Pointed:
    p.tipHalf = r.Uniform(4.0, 5.5);
    p.wingHalf = r.Uniform(11.5, 15.0);
    break;
  case Tip::Bulbous:
    p.tipHalf = r.Uniform(8.5, 11.0);
    p.wingHalf = r.Uniform(16.5, 21.0);
    p.flare += 0.8;
    break;
  case Tip::Upturned:
    p.baseY = r.Uniform(196.0, 203.0);
    p.nostril = r.Uniform(1.2, 1.5);
    break;
  }
  return p;
}
} // namespace

TDib8 DrawNose(int number) {
  const NoseParams p = ChooseNose(number);
  InkBoard board = BoardFor(1);
  KitRandom r(101, number);
  const double top = NoseTopY + 4.0, base = p.baseY;
  const double tipTop = base - p.wingRise - 2.0;
  const double mid = Lerp(top, tipTop, 0.5);
  // How the bridge line bends: outwards for a hook, inwards for a concave bridge.
  const double bend = p.bridge == Bridge::Hooked ? 2.2 : (p.bridge == Bridge::Concave ? -1.6 : 0.0);
  const double kink = p.bridge == Bridge::Broken ? 1.8 : 0.0;

  auto bridgeLine = [&](double side, double extra) {
    std::vector<QPointF> points{Side(side, p.bridgeHalf + 1.5, top),
                                Side(side, p.bridgeHalf + bend * 0.6, Lerp(top, mid, 0.6)),
                                Side(side, p.bridgeHalf + bend + side * kink, mid),
                                Side(side, p.bridgeHalf + bend * 0.4 - side * kink * 0.5, Lerp(mid, tipTop, 0.55)),
                                Side(side, p.tipHalf + extra, tipTop + 2.0)};
    return points;
  };
  // Shadow side (right): tone along the bridge and down beside the tip.
  {
    std::vector<QPointF> outer = bridgeLine(1.0, 1.5);
    std::vector<QPointF> band = outer;
    band.push_back(Side(1.0, p.wingHalf - 2.0, base - p.wingRise + 3.0));
    band.push_back(Side(1.0, p.tipHalf + 2.0, base - 4.0));
    for (auto it = outer.rbegin(); it != outer.rend(); ++it)
      band.push_back(*it - QPointF(3.5, 0.0));
    board.Tone(SmoothCurve(band, true), p.shade, 3.0);
    board.Stroke(SmoothCurve(outer), 1.0, 0.5, {0.6, 0.3, 0.05, 0.3});
  }
  // Light side: a faint line, broken off above the tip.
  {
    std::vector<QPointF> line = bridgeLine(-1.0, 1.0);
    line.pop_back();
    board.Stroke(SmoothCurve(line), 0.8, 0.3, {0.4, 0.5, 0.1, 0.0});
  }
  if (p.bridge == Bridge::Hooked) {
    QPainterPath bump;
    bump.addEllipse(Side(1.0, p.bridgeHalf - 1.0, mid), 2.0, 4.0);
    board.Tone(bump, 0.25, 2.0);
  }
  // The tip: its lower rim, shaded on its lower right, highlight left white.
  const double tipHalf = p.tipHalf;
  const std::vector<QPointF> rim{Side(-1.0, tipHalf * 0.7, base - 2.5), Side(-1.0, tipHalf * 0.3, base - 0.3),
                                 Side(1.0, tipHalf * 0.3, base - 0.3), Side(1.0, tipHalf * 0.7, base - 2.5)};
  QPainterPath tipBall;
  tipBall.addEllipse(QPointF(FaceX, base - tipHalf * 0.9), tipHalf, tipHalf * 0.95);
  QPainterPath tipShade;
  tipShade.addEllipse(QPointF(FaceX + tipHalf * 0.45, base - tipHalf * 0.5), tipHalf * 0.8, tipHalf * 0.6);
  board.Tone(tipShade.intersected(tipBall), 0.22, 2.0);
  board.Stroke(SmoothCurve(rim), 1.0, 0.6, {0.4, 0.4, 0.1, 0.5});
  // Wings and nostrils on both sides.
  for (double side : {-1.0, 1.0}) {
    const double heavy = side > 0 ? 1.0 : 0.8;
    const std::vector<QPointF> wing{Side(side, p.wingHalf - 4.5, base - p.wingRise - 1.0),
                                    Side(side, p.wingHalf - 1.0 + p.flare * 0.4, base - p.wingRise * 0.7),
                                    Side(side, p.wingHalf + p.flare * 0.3, base - p.wingRise * 0.35),
                                    Side(side, p.wingHalf - 1.5, base - 1.5), Side(side, p.wingHalf - 5.0, base - 0.2)};
    board.Stroke(SmoothCurve(wing), 1.35 * heavy, 0.95 * heavy, {0.45, 0.2, 0.1, 0.6});
    QPainterPath wingShade = SmoothCurve(
        {Side(side, p.wingHalf - 3.0, base - p.wingRise + 1.0), Side(side, p.wingHalf - 1.0, base - p.wingRise * 0.5),
         Side(side, p.wingHalf - 2.0, base - 2.5), Side(side, p.wingHalf - 5.0, base - p.wingRise * 0.5)},
        true);
    board.Tone(wingShade, side > 0 ? 0.3 : 0.15, 2.0);
    const QPointF centre =
        Side(side, p.tipHalf * 0.45 + 3.2 * p.nostril, base - 1.2 - (p.tip == Tip::Upturned ? 1.0 : 0.0));
    // A comma: round at the inner end, thinning and rising under the wing.
    QPainterPath nostril = SmoothCurve({QPointF(-2.6, 0.4), QPointF(-1.0, -1.1), QPointF(1.8, -1.0), QPointF(3.2, -0.2),
                                        QPointF(1.0, 1.0), QPointF(-1.8, 1.3)},
                                       true);
    QTransform place;
    place.translate(centre.x(), centre.y());
    place.scale(side * p.nostril, p.nostril);
    place.rotate(p.tip == Tip::Upturned ? -8.0 : -18.0);
    board.Fill(place.map(nostril), 0.85);
  }
  // Shadow under the nose.
  QPainterPath under;
  under.addEllipse(QPointF(FaceX + 1.5, base + 3.0), tipHalf + 3.0, 2.2);
  board.Tone(under, 0.22, 2.5);
  (void)r;
  return board.Finish();
}
