// @file Eyes with brows: both eyes and both brows in one drawing, on the eye line.
#include "face.h"
#include "parts.h"

#include <algorithm>

namespace {
// Draws a pair of eyes with their brows from a number. ChooseEyes first settles every measure,
// starting from common ranges and then adjusting them to the lid type. An EyeSide per side turns
// these measures into points on the canvas and inks the eye and then the brow. Both sides share
// the measures and one random sequence, so the pair matches in shape while the brow hairs differ.
enum class Lid { Round, Hooded, DeepSet, Narrow, Almond, Droopy };

struct EyeParams {
  Lid lid;
  double spacing;   // centre line to eye centre
  double halfWidth; // half the eye's width
  double open;      // half the opening's height
  double slant;     // outer corner up (+) or down (-), radians
  double creaseGap; // upper lid to lid crease
  double iris;      // iris radius
  double cover;     // how much of the iris the upper lid hides, 0..0.5
  double gaze;      // iris shift towards the outer corner, pixels
  double irisTone;  // darkness of the iris
  double lashes;    // 0 none .. 1 heavy
  int bags;         // lines under the lower lid
  bool crowsFeet;
  // brows
  double browGap; // eye opening top to brow base
  double browThick;
  double browArch;
  double browInner; // centre line to the brow's inner end
  double browTail;  // beyond the outer eye corner
  double browDrop;  // the tail's drop below the base
  double browDensity;
};

// Draws the common values first and lets the lid type replace some of them, so the common values
// do not depend on which case runs. Numbers count from 1, and the lid types repeat after six: 1
// and 7 are both Round.
EyeParams ChooseEyes(int number) {
  KitRandom r(0, number);
  EyeParams p{};
  p.lid = Lid((number - 1) % 6);
  p.spacing = r.Uniform(29.0, 35.5);
  p.halfWidth = r.Uniform(14.5, 18.5);
  p.open = r.Uniform(5.0, 7.0);
  p.slant = r.Uniform(-0.04, 0.10);
  p.creaseGap = r.Uniform(3.5, 5.0);
  p.iris = r.Uniform(5.2, 6.4);
  p.cover = r.Uniform(0.15, 0.35);
  p.gaze = r.Uniform(-0.8, 0.8);
  p.irisTone = r.Uniform(0.35, 0.8);
  p.lashes = r.Uniform(0.0, 1.0);
  p.bags = r.Int(0, 2);
  p.crowsFeet = r.Chance(0.25);
  p.browGap = r.Uniform(9.0, 15.0);
  p.browThick = r.Uniform(2.2, 4.8);
  p.browArch = r.Uniform(1.0, 5.5);
  p.browInner = r.Uniform(7.0, 15.0);
  p.browTail = r.Uniform(2.0, 7.0);
  p.browDrop = r.Uniform(1.0, 5.0);
  p.browDensity = r.Uniform(0.6, 1.4);
  switch (p.lid) {
  case Lid::Round:
    p.open = r.Uniform(6.8, 8.2);
    p.creaseGap = r.Uniform(4.5, 6.0);
    p.cover = r.Uniform(0.05, 0.2);
    break;
  case Lid::Hooded:
    p.creaseGap = r.Uniform(1.2, 2.2);
    p.cover = r.Uniform(0.3, 0.45);
    break;
  case Lid::DeepSet:
    p.creaseGap = r.Uniform(6.0, 7.5);
    break;
  case Lid::Narrow:
    p.open = r.Uniform(3.6, 4.8);
    p.cover = r.Uniform(0.3, 0.45);
    p.creaseGap = r.Uniform(2.5, 3.5);
    break;
  case Lid::Almond:
    p.slant = r.Uniform(0.08, 0.16);
    break;
  case Lid::Droopy:
    p.slant = r.Uniform(-0.14, -0.06);
    p.cover = r.Uniform(0.3, 0.45);
    // A droopy eye has at least one line under it, even when the draw above gave none.
    p.bags = std::max(p.bags, 1);
    break;
  }
  // Applies to numbers 5, 18, 31 and so on. DrawEyes recognises joined brows by browInner below
  // 5.0, so this range must stay under that limit and the common range, from 7.0, above it.
  if (number % 13 == 5) p.browInner = r.Uniform(2.0, 4.0); // brows that meet over the nose
  // Keep the brows inside the drawing: their top no higher than y = 124.
  const double browBase = EyeY - p.open - p.browGap;
  // This must follow the switch, which may still change open. With open 8.2, gap 15, arch 5.5 and
  // thickness 4.8 the base is 126.8 and the top 118.42, so the gap shrinks by 5.58 to 9.42 and the
  // top lands on 124.
  const double top = browBase - p.browArch - p.browThick * 0.6;
  if (top < 124.0) p.browGap -= 124.0 - top;
  return p;
}

class EyeSide {
public:
  // Keeps only a reference to the measures, so they must outlive this object.
  EyeSide(const EyeParams& p, double side) : p_(p), side_(side) {}
  // Eye-local u (outwards from the eye centre) and v (down from the eye line).
  QPointF At(double u, double v) const {
    // t is 0 at the inner corner and 1 at the outer one. A positive slant lowers the inner corner
    // and raises the outer by the same amount: with half-width 16 and slant 0.1, about 0.8 pixels
    // each. Points beyond the corners, such as the crow's feet, continue the same slope, as t is
    // not limited.
    const double t = (u + p_.halfWidth) / (2.0 * p_.halfWidth);
    const double tilt = Lerp(p_.halfWidth * std::tan(p_.slant) * 0.5, -p_.halfWidth * std::tan(p_.slant) * 0.5, t);
    return Side(side_, p_.spacing + u, EyeY + v + tilt);
  }
  std::vector<QPointF> Pts(std::initializer_list<std::pair<double, double>> uv) const {
    std::vector<QPointF> points;
    for (auto [u, v] : uv)
      points.push_back(At(u, v));
    return points;
  }
  void Draw(InkBoard& board, KitRandom& r) const {
    const double w = p_.halfWidth, h = p_.open;
    // The highest point of the upper lid as a fraction of the half-width; negative values lie
    // towards the nose.
    const double peak = p_.lid == Lid::Almond ? -0.2 : (p_.lid == Lid::Droopy ? -0.35 : 0.05);
    const double outerDrop = p_.lid == Lid::Droopy ? 1.5 : 0.0;
    // The upper lid runs from the inner corner to the outer and the lower lid back again, with the
    // same end points, so that the two curves join into one closed opening. Changing a corner in
    // one list means changing it in the other.
    const auto upper = Pts({{-w, 0.8},
                            {-0.6 * w, -0.8 * h},
                            {peak * w, -1.05 * h},
                            {0.6 * w, -0.75 * h + outerDrop},
                            {w, outerDrop * 0.6}});
    const auto lower =
        Pts({{w, outerDrop * 0.6}, {0.5 * w, 0.62 * h}, {-0.2 * w, 0.78 * h}, {-0.75 * w, 0.5 * h}, {-w, 0.8}});
    QPainterPath opening = SmoothCurve(upper);
    opening.connectPath(SmoothCurve(lower));
    opening.closeSubpath();

    // Socket shading under the brow and beside the nose.
    QPainterPath socket = SmoothCurve(Pts({{-w - 2, 0},
                                           {-0.8 * w, -h - p_.creaseGap - 4},
                                           {0.2 * w, -h - p_.creaseGap - 3},
                                           {w + 1, -2},
                                           {0.2 * w, -h - 1},
                                           {-0.6 * w, -h + 1}}),
                                      true);
    const double socketDark = p_.lid == Lid::DeepSet ? 0.42 : 0.2;
    board.Tone(socket, socketDark, 4.0);
    QPainterPath innerCorner;
    innerCorner.addEllipse(At(-w - 3.5, -1.5), 3.0, 5.0);
    board.Tone(innerCorner, 0.3, 3.0);

    // Iris, pupil and the highlight left white.
    const QPointF irisCentre = At(p_.gaze, -1.05 * h + p_.iris * (1.0 - 2.0 * p_.cover) + 0.6 * h * p_.cover);
    QPainterPath iris;
    iris.addEllipse(irisCentre, p_.iris, p_.iris);
    QPainterPath highlight;
    // The offset is in canvas directions, not mirrored by side, so the light falls from the upper
    // left in both eyes.
    highlight.addEllipse(irisCentre + QPointF(-0.35 * p_.iris, -0.3 * p_.iris), 0.22 * p_.iris + 0.5,
                         0.22 * p_.iris + 0.5);
    board.Fill(iris.intersected(opening).subtracted(highlight), p_.irisTone);
    QPainterPath pupil;
    pupil.addEllipse(irisCentre, p_.iris * 0.42, p_.iris * 0.42);
    board.Fill(pupil.intersected(opening).subtracted(highlight), 1.0);
    QPainterPath rim;
    rim.addEllipse(irisCentre, p_.iris, p_.iris);
    QPainterPath rimClip = opening;
    // A ring 0.9 pixels wide. The highlight need not be cut out here, as it ends inside the ring:
    // for radius 6 it reaches about 4.6 from the centre, and the ring starts at 5.1.
    board.Fill(rim.subtracted([&] {
                    QPainterPath in;
                    in.addEllipse(irisCentre, p_.iris - 0.9, p_.iris - 0.9);
                    return in;
                  }())
                   .intersected(rimClip),
               0.9);
    // Shadow of the upper lid on the eyeball.
    QPainterPath lidShadow = SmoothCurve(Pts({{-w, 0.8}, {-0.5 * w, -0.6 * h}, {0.3 * w, -0.7 * h}, {w, 0.3}}));
    // The shape is closed well above the lid, so that cutting it with the opening leaves just the
    // strip between the lid and the curve.
    lidShadow.lineTo(At(w, -h - 3));
    lidShadow.lineTo(At(-w, -h - 3));
    lidShadow.closeSubpath();
    board.Tone(lidShadow.intersected(opening), 0.28, 1.5);

    // Lids.
    board.Stroke(SmoothCurve(upper), 2.3, 1.0, {0.12, 0.3, 0.25, 0.4});
    board.Stroke(SmoothCurve(lower), 1.0, 0.75, {0.3, 0.15, 0.2, 0.5});
    // A hooded lid's fold sinks towards the lid at the outer side and ends at v = 0; a droopy one
    // ends at -0.5 and the others at -1.5.
    const auto crease = Pts({{-0.75 * w, -0.75 * h - p_.creaseGap * 0.7},
                             {-0.1 * w, -1.05 * h - p_.creaseGap},
                             {0.65 * w, -0.85 * h - p_.creaseGap * (p_.lid == Lid::Hooded ? 0.3 : 0.85)},
                             {1.05 * w, (p_.lid == Lid::Hooded ? 0.0 : -1.5) - (p_.lid == Lid::Droopy ? -1.0 : 0.0)}});
    board.Stroke(SmoothCurve(crease), p_.lid == Lid::Hooded ? 1.5 : 1.1, 0.8, {0.35, 0.35, 0.1, 0.6});
    QPainterPath lidArea = SmoothCurve(crease);
    // The crease ends at the outer corner, so the lid's points are added backwards to close the
    // area without crossing it.
    for (auto it = upper.rbegin(); it != upper.rend(); ++it)
      lidArea.lineTo(*it);
    lidArea.closeSubpath();
    board.Tone(lidArea, p_.lid == Lid::Hooded ? 0.22 : 0.1, 2.0);

    // Lashes along the outer two thirds of the upper lid.
    if (p_.lashes > 0.35) {
      // At lashes 0.5 this gives 8 strokes, at 1.0 it gives 12.
      const int count = int(4 + p_.lashes * 8);
      const QPainterPath lid = SmoothCurve(upper);
      for (int i = 0; i < count; ++i) {
        const double t = 0.35 + 0.62 * (i + 0.5) / count;
        const QPointF base = lid.pointAtPercent(t);
        const double length = 1.2 + 2.2 * p_.lashes * (0.6 + 0.4 * t);
        // The base is already a canvas point, so the outward part has to be turned by side_ here.
        // Lashes grow longer and lean further out towards the outer corner.
        const QPointF tip = base + QPointF(side_ * (0.4 + 1.2 * t) * length * 0.6, -length);
        QPainterPath lash(base);
        lash.quadTo(base + QPointF(side_ * 0.1 * length, -0.7 * length), tip);
        board.Stroke(lash, 0.7, 0.85, {0.0, 0.8, 0.15, 0.0});
      }
    }
    // Bags and creases under the eye.
    for (int i = 0; i < p_.bags; ++i) {
      // With h 6 the lines sit at 8.3 and 11.8 below the eye line, the second one fainter.
      const double dv = 0.8 * h + 3.5 + i * 3.5;
      board.Stroke(SmoothCurve(Pts({{-0.6 * w, dv - 1.0}, {0.0, dv + 1.2}, {0.7 * w, dv - 0.5}})), 0.9, 0.5 - 0.12 * i,
                   {0.45, 0.45, 0.1, 0.3});
      QPainterPath bag =
          SmoothCurve(Pts({{-0.6 * w, dv - 1.0}, {0.0, dv + 1.2}, {0.7 * w, dv - 0.5}, {0.0, dv - 2.5}}), true);
      board.Tone(bag, 0.16, 2.0);
    }
    if (p_.crowsFeet) {
      for (int i = -1; i <= 1; ++i) {
        // The ends spread more than the starts, 4.5 against 2.5 pixels apart, so the three lines
        // fan out.
        const QPointF a = At(w + 3.0, i * 2.5), b = At(w + 8.0 + r.Uniform(0, 2), i * 4.5 + 0.5);
        QPainterPath line(a);
        line.quadTo((a + b) / 2 + QPointF(0, -0.5), b);
        board.Stroke(line, 0.7, 0.5, {0.4, 0.5, 0.1, 0.0});
      }
    }
  }

  void DrawBrow(InkBoard& board, KitRandom& r) const {
    const double w = p_.halfWidth;
    const double base = EyeY - p_.open - p_.browGap + 0.5 * w * std::tan(p_.slant) * 0.0;
    const double innerOut = p_.browInner, outerOut = p_.spacing + w + p_.browTail;
    const double span = outerOut - innerOut;
    // Distances run from the face's centre line here, not from the eye's centre as in At.
    const auto spine = std::vector<QPointF>{
        Side(side_, innerOut, base + 1.5), Side(side_, innerOut + 0.35 * span, base - p_.browArch * 0.75),
        Side(side_, innerOut + 0.68 * span, base - p_.browArch), Side(side_, outerOut, base + p_.browDrop)};
    const QPainterPath path = SmoothCurve(spine);
    auto thickness = [&](double t) {
      // For a thickness of 4 the brow is 3.4 wide at the inner end, 4 at t = 0.6 and 1.2 at the
      // tail.
      return p_.browThick * (t < 0.6 ? Lerp(0.85, 1.0, t / 0.6) : Lerp(1.0, 0.3, (t - 0.6) / 0.4));
    };
    // Body of the brow: a soft tone band.
    QPainterPath band;
    std::vector<QPointF> top, bottom;
    for (int i = 0; i <= 24; ++i) {
      const double t = i / 24.0;
      const QPointF p = path.pointAtPercent(t);
      // Qt gives the angle in degrees, counter-clockwise, while y grows downwards; hence the minus
      // signs. At 0 degrees n is (0, -1).
      const double a = path.angleAtPercent(t) * M_PI / 180.0;
      const QPointF n(-std::sin(a), -std::cos(a)); // upwards normal on screen
      top.push_back(p + n * (thickness(t) * 0.5));
      bottom.push_back(p - n * (thickness(t) * 0.5));
    }
    std::vector<QPointF> ring = top;
    // The lower edge is added backwards, so the ring goes out along one edge and returns along the
    // other.
    ring.insert(ring.end(), bottom.rbegin(), bottom.rend());
    board.Tone(SmoothCurve(ring, true), 0.5, 1.0);
    // Hairs: short strokes along the brow, rising steeply at the inner end.
    const int hairs = int(span * p_.browThick * 0.4 * p_.browDensity);
    for (int i = 0; i < hairs; ++i) {
      // The power shifts hairs a little towards the tail: 0.5 becomes about 0.55.
      const double t = std::pow(r.Unit(), 0.85);
      const QPointF p = path.pointAtPercent(t);
      const double a = path.angleAtPercent(t) * M_PI / 180.0;
      const QPointF along(std::cos(a), -std::sin(a));
      const QPointF n(-std::sin(a), -std::cos(a));
      const QPointF base2 = p + n * (r.Uniform(-0.5, 0.5) * thickness(t));
      // The rise falls from 1.1, steeper than 45 degrees, to 0.15 at t = 0.625 and stays there.
      const double rise = Lerp(1.1, 0.15, std::min(1.0, t * 1.6));
      QPointF direction = along * (side_ * (along.x() * side_ >= 0 ? 1.0 : -1.0)) + n * rise;
      direction /= std::hypot(direction.x(), direction.y());
      const double length = r.Uniform(3.0, 5.0) * (t < 0.2 ? 0.75 : 1.0);
      // The hair is centred on its point, so it can reach half its length past the band and soften
      // the brow's edge.
      QPainterPath hair(base2 - direction * (length * 0.5));
      hair.lineTo(base2 + direction * (length * 0.5));
      board.Stroke(hair, r.Uniform(0.55, 0.85), r.Uniform(0.55, 0.95), {0.3, 0.6, 0.2, 0.0});
    }
  }

private:
  const EyeParams& p_;
  double side_;
};
} // namespace

// Uses a second random sequence, apart from the one in ChooseEyes, so a change to the strokes
// leaves the measures as they were. The left side is drawn first, and the right continues the
// sequence.
TDib8 DrawEyes(int number) {
  const EyeParams p = ChooseEyes(number);
  InkBoard board = BoardFor(0);
  KitRandom r(100, number);
  for (double side : {-1.0, 1.0}) {
    EyeSide eye(p, side);
    eye.Draw(board, r);
    eye.DrawBrow(board, r);
  }
  // The inner ends lie 2 to 4 pixels from the centre line here, and hairs spread over 4 pixels
  // either way fill the gap.
  if (p.browInner < 5.0) {
    // Joined brows: a few hairs across the bridge.
    const double y = EyeY - p.open - p.browGap + 1.0;
    for (int i = 0; i < 10; ++i) {
      const double x = FaceX + r.Uniform(-4.0, 4.0);
      QPainterPath hair(QPointF(x, y + r.Uniform(-1.0, 1.5)));
      hair.lineTo(QPointF(x + r.Uniform(-1.0, 1.0), y - r.Uniform(1.5, 3.0)));
      board.Stroke(hair, 0.6, 0.6, {0.3, 0.6, 0.2, 0.0});
    }
  }
  return board.Finish();
}
