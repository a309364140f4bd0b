// @file Necks and shoulders with their clothes: the neck from under the jaw, the Adam's apple, the
// collar (shirt and tie, open shirt, T-shirt, sweater, polo neck, jacket) and the slope of the
// shoulders, running off the bottom of the canvas.
#include "face.h"
#include "parts.h"

#include <algorithm>

namespace {
// Draws a neck and the clothes around it from a number alone. The number first fixes the
// parameters; a drawing object then paints them on one board in layers, the neck first and the
// topmost cloth last. The clothes are built from shared pieces: one routine lays the shoulders and
// the body of the cloth, and the collars call it before adding their own edges. The tie, the
// jacket fronts and the buttons do not call it, so they have to follow a shirt collar.
enum class Collar { ShirtTie, OpenShirt, TShirt, Sweater, Jacket, PoloNeck, VNeck, Buttoned };

// Widths are one-sided, measured outwards from the middle of the face, so the neck under the jaw
// is twice `half` across. Heights grow downwards.
struct NeckParams {
  Collar collar;
  double half;     // half the neck's width under the jaw
  double flare;    // widening towards the collar
  double collarY;  // where the collar meets the neck at the sides
  double slope;    // shoulder drop
  double shoulder; // shoulder reach
  double cloth;    // darkness of the clothes
  bool adamsApple;
};

// Numbers count from 1. The collar and the build follow from the number by arithmetic, and the
// random draws only vary them. All draws come from one generator in a fixed order, so a new draw
// in the middle would change the fields after it.
NeckParams ChooseNeck(int number) {
  KitRandom r(5, number);
  NeckParams p{};
  // The collar changes with each number and the build with each run of eight. Number 20 gives 19 %
  // 8 = 3, a sweater, and variant 19 / 8 = 2.
  p.collar = Collar((number - 1) % 8);
  // The same collar comes in nine builds: high or low collar, level or sloping shoulders, broad or narrow.
  const int variant = (number - 1) / 8;
  p.half = r.Uniform(26.0, 42.0);
  p.flare = r.Uniform(1.0, 9.0);
  // Three heights, 285, 294 and 303. The variation of 2 either way is less than half a step, so
  // the heights stay distinct. Variant 2 gives 303.
  p.collarY = 285.0 + (variant % 3) * 9.0 + r.Uniform(-2.0, 2.0);
  // The drop grows after three variants: 8, 20, then 32 for variants 0 to 8. Variants from 9 on,
  // that is numbers above 72, would go on to 44 and more.
  p.slope = 8.0 + (variant / 3) * 12.0 + r.Uniform(-3.0, 3.0);
  // Also taken from variant % 3, but shifted by one, so the reach is tied to the collar height:
  // 285 goes with 106, 294 with 115 and 303 with 97.
  p.shoulder = 97.0 + ((variant + 1) % 3) * 9.0 + r.Uniform(-2.0, 2.0);
  p.cloth = r.Uniform(0.08, 0.5);
  p.adamsApple = r.Chance(0.55);
  return p;
}

class NeckDrawing {
public:
  // The generator is set up with 105 here and with 5 in ChooseNeck, so draws made while painting
  // do not use up those that choose the parameters.
  NeckDrawing(const NeckParams& p, int number) : p_(p), r_(105, number), board_(BoardFor(5)) {}

  // Paints from back to front. Each case reaches Body exactly once, through ShirtCollar,
  // RoundNeck, PoloNeck or VNeck; a new collar has to do the same or it will have no shoulders.
  TDib8 Draw() {
    Neck();
    switch (p_.collar) {
    case Collar::ShirtTie:
      ShirtCollar(false);
      Tie();
      // Comes after the tie so that the lapels lie over it. The fronts stay 14 from the middle at
      // the bottom, where the blade is 10 to each side, so the blade still shows between them.
      Jacket(false);
      break;
    case Collar::OpenShirt:
      ShirtCollar(true);
      break;
    case Collar::TShirt:
      RoundNeck(p_.collarY + 4.0, 3.0);
      break;
    case Collar::Sweater:
      // The sweater sits 6 higher than the T-shirt, and its band of 7 passes the limit of 5 in
      // RoundNeck that turns on the ribbing.
      RoundNeck(p_.collarY - 2.0, 7.0);
      break;
    case Collar::Jacket:
      ShirtCollar(true);
      Jacket(true);
      break;
    case Collar::PoloNeck:
      PoloNeck();
      break;
    case Collar::VNeck:
      VNeck();
      break;
    case Collar::Buttoned:
      ShirtCollar(false);
      Buttons();
      break;
    }
    return board_.Finish();
  }

private:
  // Half the neck's width at height y, growing evenly from `half` at NeckStartY to `half + flare`
  // at the collar and held constant beyond both ends. With half 30 and flare 6 it is 33 midway and
  // 36 from the collar down. collarY must lie below NeckStartY, since their distance is the
  // divisor.
  double NeckHalfAt(double y) const {
    return p_.half + p_.flare * std::clamp((y - NeckStartY) / (p_.collarY - NeckStartY), 0.0, 1.0);
  }

  void Neck() {
    // Drawn once before the loop, so both sides of the neck start at the same height.
    const double top = NeckStartY + r_.Uniform(0.0, 4.0);
    for (double side : {-1.0, 1.0}) {
      QPainterPath line =
          SmoothCurve({Side(side, p_.half, top), Side(side, p_.half + p_.flare * 0.3, Lerp(top, p_.collarY, 0.5)),
                       Side(side, p_.half + p_.flare, p_.collarY + 6.0)});
      // A positive side is the shadow side throughout the drawing, and gets the heavier line and
      // the darker tone.
      board_.Stroke(line, side > 0 ? 1.7 : 1.3, 0.9, {0.35, 0.1, 0.15, 0.3});
      // Shading down the shadow side of the neck, lighter on the lit side.
      QPainterPath shade =
          SmoothCurve({Side(side, p_.half - 1.0, top + 4.0), Side(side, p_.half + p_.flare - 1.0, p_.collarY),
                       Side(side, p_.half + p_.flare - 9.0, p_.collarY), Side(side, p_.half - 8.0, top + 10.0)},
                      true);
      // The shaded strip lies just inside the outline: it is 7 wide under the jaw and 8 at the
      // collar, whatever the flare.
      board_.Tone(shade, side > 0 ? 0.3 : 0.12, 4.0);
      // The muscle running down towards the collarbone.
      QPainterPath muscle(Side(side, p_.half - 3.0, top + 12.0));
      muscle.quadTo(Side(side, p_.half * 0.55, Lerp(top, p_.collarY, 0.7)),
                    Side(side, p_.half * 0.3, p_.collarY + 2.0));
      board_.Stroke(muscle, 0.8, side > 0 ? 0.35 : 0.2, {0.4, 0.4, 0.05, 0.0});
    }
    // Shadow under the jaw, where the neck turns away beside the chin.
    for (double side : {-1.0, 1.0}) {
      QPainterPath under;
      under.addEllipse(Side(side, p_.half - 8.0, 266.0), 9.0, 6.0);
      board_.Tone(under, side > 0 ? 0.16 : 0.08, 5.0);
    }
    if (p_.adamsApple) {
      // This draw is made only when there is an Adam's apple, so the flag also changes the later
      // draws for the folds in Body. A polo neck's tube starts at 266, above this range, and is
      // painted over the mark.
      const double y = r_.Uniform(278.0, 286.0);
      QPainterPath apple(QPointF(FaceX - 4.0, y - 2.0));
      apple.quadTo(QPointF(FaceX + 1.0, y + 3.5), QPointF(FaceX + 5.0, y - 1.5));
      board_.Stroke(apple, 1.0, 0.6, {0.35, 0.35, 0.1, 0.3});
      QPainterPath shade;
      shade.addEllipse(QPointF(FaceX + 3.0, y + 1.5), 4.0, 3.0);
      board_.Tone(shade, 0.15, 2.0);
    }
  }

  // The shoulders' outline and the clothes' body from `top` down, filled with the cloth's tone.
  // `skin` is where the neck or chest shows through the clothes.
  void Body(double top, double extra, const QPainterPath& skin = {}) {
    for (double side : {-1.0, 1.0}) {
      const double neck = NeckHalfAt(p_.collarY) + 2.0;
      QPainterPath shoulder =
          SmoothCurve({Side(side, neck, top - 6.0), Side(side, neck + 22.0, top + p_.slope * 0.35),
                       Side(side, p_.shoulder - 12.0, top + p_.slope * 0.85),
                       Side(side, p_.shoulder, top + p_.slope + 18.0), Side(side, p_.shoulder + 3.0, 366.0)});
      board_.Stroke(shoulder, side > 0 ? 1.9 : 1.5, 1.0, {0.15, 0.0, 0.2, 0.4});
    }
    // One closed shape, from the lower left over the left shoulder, across the neck and down the
    // right side, so that a single cut opens the neckline.
    QPainterPath body =
        SmoothCurve({Side(-1.0, p_.shoulder + 3.0, 366.0), Side(-1.0, p_.shoulder, top + p_.slope + 18.0),
                     Side(-1.0, p_.shoulder - 12.0, top + p_.slope * 0.85),
                     Side(-1.0, NeckHalfAt(p_.collarY) + 22.0, top + p_.slope * 0.35),
                     Side(-1.0, NeckHalfAt(p_.collarY) + 2.0, top - 6.0),
                     Side(1.0, NeckHalfAt(p_.collarY) + 2.0, top - 6.0),
                     Side(1.0, NeckHalfAt(p_.collarY) + 22.0, top + p_.slope * 0.35),
                     Side(1.0, p_.shoulder - 12.0, top + p_.slope * 0.85),
                     Side(1.0, p_.shoulder, top + p_.slope + 18.0), Side(1.0, p_.shoulder + 3.0, 366.0)},
                    true)
            .subtracted(skin);
    board_.Cover(body);
    // With cloth 0.3 and the shirt's extra of 0.02 the tone is 0.17.
    board_.Tone(body, p_.cloth * 0.5 + extra, 2.0);
    QPainterPath shadowSide;
    shadowSide.addRect(FaceX + 40.0, top, 100.0, 100.0);
    // Intersecting with the body keeps this darker patch off the skin opening, which a plain
    // rectangle would cross.
    board_.Tone(body.intersected(shadowSide), 0.12, 12.0, body);
    // Folds of the cloth at the shoulders.
    for (double side : {-1.0, 1.0}) {
      for (int i = 0; i < 3; ++i) {
        // The shoulder reaches at least 95, so the upper bound is at least 80 and the range cannot
        // turn round. A narrower shoulder in ChooseNeck would need this checked again.
        const double x = r_.Uniform(55.0, p_.shoulder - 15.0);
        QPainterPath fold(Side(side, x, top + p_.slope * 0.6 + 10.0 + i * 7.0));
        fold.quadTo(Side(side, x + 4.0, top + p_.slope + 16.0 + i * 6.0),
                    Side(side, x + 2.0, top + p_.slope + 30.0 + i * 5.0));
        board_.Stroke(fold, 0.8, 0.3, {0.4, 0.4, 0.05, 0.0});
      }
    }
  }

  // Closed, the wings' points come together 14 from the middle and the body stays whole; open, the
  // points swing out past the neck and the throat is cut from the body. With neck 36 and y 290 the
  // point is at 14 out and 316 down when closed, at 48 and 322 when open.
  void ShirtCollar(bool open) {
    const double y = p_.collarY, neck = NeckHalfAt(y);
    const QPainterPath throat =
        SmoothCurve({Side(-1.0, neck - 6.0, y - 4.0), Side(-1.0, neck - 6.0, y + 16.0), Side(1.0, 0.0, y + 46.0),
                     Side(1.0, neck - 6.0, y + 16.0), Side(1.0, neck - 6.0, y - 4.0)},
                    true);
    Body(y + 6.0, 0.02, open ? throat : QPainterPath());
    for (double side : {-1.0, 1.0}) {
      const double pointOut = open ? neck + 12.0 : 14.0;
      const double pointY = open ? y + 32.0 : y + 26.0;
      // Pressed cloth: straight edges and a sharp point.
      QPainterPath wing(Side(side, neck + 1.0, y - 10.0));
      wing.quadTo(Side(side, neck + 5.0, y), Side(side, neck + 6.0, y + 8.0));
      wing.lineTo(Side(side, pointOut, pointY));
      wing.lineTo(Side(side, open ? neck - 6.0 : 2.0, open ? y + 16.0 : y + 10.0));
      wing.quadTo(Side(side, neck - 3.0, y + 2.0), Side(side, neck - 1.0, y - 6.0));
      wing.closeSubpath();
      board_.Cover(wing);
      board_.Tone(wing, 0.04, 1.0);
      board_.Stroke(wing, 1.3, 0.95, {0.05, 0.05, 0.3, 0.4});
      // The band of the collar behind the neck, where the collar is closed.
      if (open) continue;
      QPainterPath band(Side(side, neck + 1.0, y - 10.0));
      band.quadTo(Side(side, neck * 0.5, y - 4.0), Side(side, open ? neck - 6.0 : 2.0, open ? y + 16.0 : y + 10.0));
      board_.Stroke(band, 0.9, 0.6, {0.2, 0.2, 0.1, 0.0});
    }
    if (open) {
      // The open throat: a V of skin, with its shadow.
      QPainterPath v = SmoothCurve({Side(-1.0, NeckHalfAt(y) - 6.0, y + 16.0), Side(1.0, 0.0, y + 46.0),
                                    Side(1.0, NeckHalfAt(y) - 6.0, y + 16.0)});
      // The line repeats the lower points of `throat`, so it follows the edge of the opening.
      // Change the two together.
      board_.Stroke(v, 1.0, 0.7, {0.2, 0.2, 0.2, 0.0});
      QPainterPath notch(Side(-1.0, 5.0, y + 10.0));
      notch.quadTo(Side(1.0, 0.0, y + 14.0), Side(1.0, 5.0, y + 10.0));
      board_.Stroke(notch, 0.8, 0.4, {0.4, 0.4, 0.05, 0.0});
    }
  }

  // The knot starts 10 below the collar line, level with the inner corners of a closed collar's
  // wings. The blade begins on the knot's lower edge and widens from 8 to 20 across.
  void Tie() {
    const double y = p_.collarY + 10.0;
    QPainterPath knot = SmoothCurve({QPointF(FaceX - 6.0, y), QPointF(FaceX + 6.0, y), QPointF(FaceX + 4.0, y + 11.0),
                                     QPointF(FaceX - 4.0, y + 11.0)},
                                    true);
    QPainterPath blade = SmoothCurve({QPointF(FaceX - 4.0, y + 11.0), QPointF(FaceX + 4.0, y + 11.0),
                                      QPointF(FaceX + 10.0, 366.0), QPointF(FaceX - 10.0, 366.0)},
                                     true);
    for (const QPainterPath& part : {knot, blade}) {
      board_.Cover(part);
      // Darker than the shirt: cloth 0.3 gives 0.43 here against 0.17 for the body.
      board_.Tone(part, 0.25 + p_.cloth * 0.6, 1.0);
      board_.Stroke(part, 1.2, 0.95, {0.05, 0.05, 0.5, 0.3});
    }
    // The stripes run 14 to each side, beyond the blade's edge, and the clip trims them. It has to
    // be lifted afterwards because the jacket is drawn next on the same board.
    board_.SetClip(blade);
    for (int i = 0; i < 6; ++i) {
      QPainterPath stripe(QPointF(FaceX - 14.0, y + 18.0 + i * 9.0));
      stripe.lineTo(QPointF(FaceX + 14.0, y + 8.0 + i * 9.0));
      board_.Stroke(stripe, 1.6, 0.35, {0.0, 0.0, 1.0, 0.0});
    }
    board_.ClearClip();
  }

  void Jacket(bool wide) {
    const double y = p_.collarY;
    const double neck = NeckHalfAt(y);
    for (double side : {-1.0, 1.0}) {
      // The outer edge meets the shoulder outline that ShirtCollar laid with Body(y + 6): there
      // top + slope + 18 is the same height as y + slope + 24 here. Moving one means moving the
      // other.
      QPainterPath lapel =
          SmoothCurve({Side(side, neck + 4.0, y - 4.0), Side(side, neck + 14.0, y + 16.0),
                       Side(side, neck + (wide ? 30.0 : 24.0), y + 34.0), Side(side, neck + 16.0, y + 44.0),
                       Side(side, wide ? 22.0 : 14.0, 366.0), Side(side, p_.shoulder + 3.0, 366.0),
                       Side(side, p_.shoulder, y + p_.slope + 24.0), Side(side, neck + 26.0, y + p_.slope * 0.4 + 6.0)},
                      true);
      board_.Cover(lapel);
      board_.Tone(lapel, 0.12 + p_.cloth * 0.45, 1.5);
      // Adding 1 before the cast gives 0 or 2; converting -1.0 straight to an unsigned type would
      // be undefined. The angles 65 and 115 mirror each other.
      board_.Hatch(lapel, side > 0 ? 65.0 : 115.0, 2.6, 0.5, 0.3, 5000u + std::uint64_t(side + 1.0));
      // Strokes the front edge alone, the first five points of the lapel, as the shoulder already
      // has its line from Body.
      board_.Stroke(SmoothCurve({Side(side, neck + 4.0, y - 4.0), Side(side, neck + 14.0, y + 16.0),
                                 Side(side, neck + (wide ? 30.0 : 24.0), y + 34.0), Side(side, neck + 16.0, y + 44.0),
                                 Side(side, wide ? 22.0 : 14.0, 366.0)}),
                    1.5, 1.0, {0.05, 0.05, 0.3, 0.4});
      // The notch of the lapel.
      QPainterPath notch(Side(side, neck + (wide ? 30.0 : 24.0), y + 34.0));
      // Cuts in from the lapel's widest point, 8 for the wide jacket and 6 for the narrow one,
      // rising by 4.
      notch.lineTo(Side(side, neck + (wide ? 22.0 : 18.0), y + 30.0));
      board_.Stroke(notch, 1.0, 0.9, {0.1, 0.1, 0.2, 0.0});
    }
  }

  void RoundNeck(double y, double band) {
    const double neck = NeckHalfAt(y) + 3.0;
    // The opening starts at y - 14, above the cloth's upper edge at y - 6, so no strip of cloth is
    // left across the neck.
    Body(y, 0.0,
         SmoothCurve({Side(-1.0, neck, y - 14.0), Side(-1.0, neck, y - 8.0), Side(-1.0, neck * 0.62, y + 8.0),
                      Side(1.0, 0.0, y + 12.0), Side(1.0, neck * 0.62, y + 8.0), Side(1.0, neck, y - 8.0),
                      Side(1.0, neck, y - 14.0)},
                     true));
    const QPainterPath outer = SmoothCurve({Side(-1.0, neck + band, y - 8.0), Side(-1.0, neck * 0.7, y + 10.0 + band),
                                            Side(1.0, 0.0, y + 14.0 + band), Side(1.0, neck * 0.7, y + 10.0 + band),
                                            Side(1.0, neck + band, y - 8.0)});
    const QPainterPath inner =
        SmoothCurve({Side(-1.0, neck, y - 8.0), Side(-1.0, neck * 0.62, y + 8.0), Side(1.0, 0.0, y + 12.0),
                     Side(1.0, neck * 0.62, y + 8.0), Side(1.0, neck, y - 8.0)});
    QPainterPath ring = outer;
    // The inner edge is walked backwards so that the join runs from right end to right end.
    // Unreversed, it would cross the opening and twist the ring.
    ring.connectPath(inner.toReversed());
    ring.closeSubpath();
    board_.Tone(ring, 0.12 + p_.cloth * 0.3, 1.0);
    board_.Stroke(outer, 1.1, 0.8, {0.15, 0.15, 0.2, 0.3});
    board_.Stroke(inner, 1.4, 0.95, {0.15, 0.15, 0.2, 0.3});
    if (band > 5.0) {
      board_.SetClip(ring);
      // The ribs fan out downwards, the outermost from 70 to 78.4 from the middle, and are longer
      // than the band is high; the clip cuts them to the ring.
      for (int i = -14; i <= 14; ++i) {
        QPainterPath rib(QPointF(FaceX + i * 5.0, y - 10.0));
        rib.lineTo(QPointF(FaceX + i * 5.6, y + 24.0));
        board_.Stroke(rib, 0.7, 0.4, {0.0, 0.0, 1.0, 0.0});
      }
      board_.ClearClip();
    }
  }

  // The tube hides the neck, so Body gets no skin opening and its top is the tube's lower edge.
  // The width comes from `half` plus 5 and leaves the flare out.
  void PoloNeck() {
    const double top = 266.0, bottom = p_.collarY + 8.0;
    const double neck = p_.half + 5.0;
    Body(bottom, 0.0);
    QPainterPath tube =
        SmoothCurve({Side(-1.0, neck, top), Side(1.0, 0.0, top + 3.0), Side(1.0, neck, top),
                     Side(1.0, neck + 6.0, bottom), Side(1.0, 0.0, bottom + 8.0), Side(-1.0, neck + 6.0, bottom)},
                    true);
    board_.Cover(tube);
    board_.Tone(tube, 0.12 + p_.cloth * 0.4, 1.5);
    board_.Stroke(tube, 1.3, 0.9, {0.05, 0.05, 0.3, 0.4});
    board_.SetClip(tube);
    // Each rib starts 2 above the tube and ends 10 below `bottom`, past the hem's lowest point at
    // 8, so the clip and not the rib's end forms the edge.
    for (int i = -9; i <= 9; ++i) {
      QPainterPath rib(QPointF(FaceX + i * 4.5, top - 2.0));
      rib.lineTo(QPointF(FaceX + i * 5.2, bottom + 10.0));
      board_.Stroke(rib, 0.7, 0.45, {0.0, 0.0, 1.0, 0.0});
    }
    board_.ClearClip();
    QPainterPath fold = SmoothCurve(
        {Side(-1.0, neck + 2.0, top + 14.0), Side(1.0, 0.0, top + 18.0), Side(1.0, neck + 2.0, top + 14.0)});
    board_.Stroke(fold, 1.0, 0.7, {0.2, 0.2, 0.1, 0.0});
  }

  // Works like RoundNeck, with the opening drawn down to y + 42 and two edge lines in place of a
  // toned ring.
  void VNeck() {
    const double y = p_.collarY;
    const double neck = NeckHalfAt(y) + 4.0;
    Body(y, 0.0,
         SmoothCurve({Side(-1.0, neck, y - 14.0), Side(-1.0, neck, y - 8.0), Side(-1.0, neck * 0.55, y + 22.0),
                      Side(1.0, 0.0, y + 42.0), Side(1.0, neck * 0.55, y + 22.0), Side(1.0, neck, y - 8.0),
                      Side(1.0, neck, y - 14.0)},
                     true));
    for (double side : {-1.0, 1.0}) {
      // Each side is a curve of its own ending in the middle, so the two meet in a point; one
      // smooth curve through both would round the V.
      QPainterPath edge =
          SmoothCurve({Side(side, neck, y - 8.0), Side(side, neck * 0.55, y + 22.0), Side(side, 0.0, y + 42.0)});
      board_.Stroke(edge, 1.4, 0.95, {0.1, 0.0, 0.2, 0.3});
      QPainterPath edge2 = SmoothCurve(
          {Side(side, neck + 6.0, y - 6.0), Side(side, neck * 0.6 + 5.0, y + 24.0), Side(side, 0.0, y + 50.0)});
      board_.Stroke(edge2, 0.9, 0.6, {0.1, 0.0, 0.2, 0.3});
    }
    // The shirt underneath.
    QPainterPath shirt = SmoothCurve({Side(-1.0, neck * 0.8, y + 2.0), Side(1.0, 0.0, y + 38.0),
                                      Side(1.0, neck * 0.8, y + 2.0), Side(1.0, 0.0, y + 10.0)},
                                     true);
    board_.Stroke(shirt, 0.8, 0.5, {0.2, 0.2, 0.1, 0.0});
  }

  void Buttons() {
    // The buttons sit 24, 42, 60 and 78 below the collar line. With a low collar the last one
    // falls beyond 366, where the cloth's outline ends.
    for (int i = 0; i < 4; ++i) {
      QPainterPath button;
      button.addEllipse(QPointF(FaceX, p_.collarY + 24.0 + i * 18.0), 1.8, 1.8);
      board_.Fill(button, 0.7);
    }
    QPainterPath placket(QPointF(FaceX - 5.0, p_.collarY + 12.0));
    placket.lineTo(QPointF(FaceX - 5.0, 366.0));
    board_.Stroke(placket, 0.8, 0.45, {0.0, 0.0, 1.0, 0.0});
  }

  NeckParams p_;
  // Used by Neck and then by Body, so the folds depend on how many draws Neck made.
  KitRandom r_;
  InkBoard board_;
};
} // namespace

TDib8 DrawNeck(int number) {
  NeckDrawing drawing(ChooseNeck(number), number);
  return drawing.Draw();
}
