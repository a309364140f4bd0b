// @file Skin folds and marks on the lower face: nasolabial folds, lines at the mouth's corners, cheek
// hollows, the crease under the lower lip, dimples, moles, scars and freckles. Sparse marks, mostly
// white, that sit on any face.
#include "face.h"
#include "parts.h"

namespace {
// Draws folds and marks of the lower face, chosen as a set of bits by the drawing's number. The
// set is looked up in a table, a few shifts are drawn at random, and each bit then switches on its
// own block of strokes and tones. Paired folds are painted in a loop over both sides, with the
// positive side heavier; single marks follow. The blocks share one generator, and some draw from
// it only when their bit is set, so their order affects the marks after them.
enum Mark : unsigned {
  Nasolabial = 1u << 0,
  Marionette = 1u << 1,
  Hollows = 1u << 2,
  ChinCrease = 1u << 3,
  Dimples = 1u << 4,
  Mole = 1u << 5,
  Scar = 1u << 6,
  Freckles = 1u << 7,
  DeepNasolabial = 1u << 8,
  Jowls = 1u << 9,
};

// Each drawing's set of marks: single marks first, then combinations as a face ages.
unsigned MarksOf(int number) {
  // The position in the table is the drawing's number less one, so an entry inserted in the middle
  // changes the drawings after it. The first ten entries are single marks. No entry has both
  // Nasolabial and DeepNasolabial, which share one block below.
  static const unsigned table[] = {Nasolabial,
                                   DeepNasolabial,
                                   Marionette,
                                   Hollows,
                                   ChinCrease,
                                   Dimples,
                                   Mole,
                                   Scar,
                                   Freckles,
                                   Jowls,
                                   Nasolabial | Marionette,
                                   Nasolabial | Hollows,
                                   Nasolabial | ChinCrease,
                                   DeepNasolabial | Marionette,
                                   DeepNasolabial | Jowls,
                                   Hollows | ChinCrease,
                                   Mole | Nasolabial,
                                   Scar | Nasolabial,
                                   Freckles | Dimples,
                                   Dimples | ChinCrease,
                                   Nasolabial | Marionette | ChinCrease,
                                   DeepNasolabial | Marionette | Jowls,
                                   Hollows | Marionette,
                                   Mole | Hollows,
                                   Scar | Hollows,
                                   Freckles | Nasolabial,
                                   Mole | ChinCrease,
                                   Nasolabial | Mole | Marionette,
                                   DeepNasolabial | Hollows | ChinCrease,
                                   Jowls | ChinCrease,
                                   Scar | Mole,
                                   Freckles | Mole,
                                   Nasolabial | Dimples,
                                   Marionette | ChinCrease,
                                   DeepNasolabial | ChinCrease,
                                   Hollows | Jowls,
                                   Scar | Marionette,
                                   Freckles | ChinCrease,
                                   Nasolabial | Hollows | Marionette,
                                   DeepNasolabial | Marionette | ChinCrease | Jowls,
                                   Mole | Dimples,
                                   Scar | DeepNasolabial};
  // The 42 sets repeat: number 43 has the marks of number 1, with its own random shifts. The
  // remainder is taken unsigned, so the index stays inside the table for a number below 1 too.
  return table[(number - 1) % (sizeof table / sizeof table[0])];
}
} // namespace

TDib8 DrawSkinFolds(int number) {
  InkBoard board = BoardFor(6);
  KitRandom r(6, number);
  const unsigned marks = MarksOf(number);
  // One value for both sides, which keeps the folds and the mouth lines symmetrical. A positive
  // spread moves them outwards.
  const double spread = r.Uniform(-2.0, 3.0);
  // Drawn whether or not the set has hollows, so these draws do not shift the ones for the marks
  // that follow.
  const double hollowShift = r.Uniform(-4.0, 4.0), hollowDrop = r.Uniform(-6.0, 8.0),
               hollowLength = r.Uniform(0.0, 14.0);
  for (double side : {-1.0, 1.0}) {
    const double heavy = side > 0 ? 1.0 : 0.75;
    // Either bit draws the same fold. The deep one is wider and darker, ends at 240 instead of 236
    // and gets a shade beside it. On the light side its strength is 0.8 * 0.75 = 0.6.
    if (marks & (Nasolabial | DeepNasolabial)) {
      const bool deep = (marks & DeepNasolabial) != 0;
      const std::vector<QPointF> fold{Side(side, 17.0 + spread * 0.3, 197.0), Side(side, 24.0 + spread, 209.0),
                                      Side(side, 30.0 + spread, 224.0),
                                      Side(side, 32.0 + spread, 236.0 + (deep ? 4.0 : 0.0))};
      board.Stroke(SmoothCurve(fold), deep ? 1.3 : 0.9, (deep ? 0.8 : 0.55) * heavy, {0.25, 0.55, 0.05, 0.3});
      if (deep) {
        QPainterPath shade =
            SmoothCurve({Side(side, 19.0, 200.0), Side(side, 29.0 + spread, 214.0), Side(side, 34.0 + spread, 234.0),
                         Side(side, 36.0 + spread, 220.0), Side(side, 27.0 + spread, 204.0)},
                        true);
        board.Tone(shade, 0.2 * heavy, 2.5);
      }
    }
    if (marks & Marionette) {
      QPainterPath line(Side(side, 29.0 + spread * 0.5, 226.0));
      line.quadTo(Side(side, 31.0 + spread * 0.5, 238.0), Side(side, 28.0 + spread * 0.5, 250.0));
      board.Stroke(line, 0.9, 0.5 * heavy, {0.3, 0.5, 0.05, 0.2});
    }
    // Number 12 has its hollow on the right side alone, number 4 on both. A skipped side also
    // skips the draw for the hatching below.
    if ((marks & Hollows) && !(number % 3 == 0 && side < 0)) { // some faces are hollow on one side only
      QPainterPath hollow =
          SmoothCurve({Side(side, 34.0 + hollowShift, 192.0 + hollowDrop), Side(side, 46.0, 200.0 + hollowDrop),
                       Side(side, 47.0, 214.0 + hollowDrop + hollowLength),
                       Side(side, 37.0 + hollowShift, 210.0 + hollowDrop + hollowLength)},
                      true);
      board.Tone(hollow, side > 0 ? 0.28 : 0.16, 4.0);
      // The spacing is drawn per side, so the two cheeks differ a little. The last argument is
      // different for each number and side: number 4 passes 6008 on the left and 6009 on the
      // right.
      board.Hatch(hollow, side > 0 ? 70.0 : 110.0, r.Uniform(2.0, 2.8), 0.5, 0.4,
                  std::uint64_t(6000 + number * 2 + int(side > 0)));
    }
    if (marks & Dimples) {
      // Dimples stay at fixed places and ignore the spread.
      QPainterPath dimple(Side(side, 31.0, 216.0));
      dimple.quadTo(Side(side, 33.0, 220.0), Side(side, 31.5, 224.0));
      board.Stroke(dimple, 0.9, 0.55, {0.4, 0.4, 0.05, 0.0});
    }
    if (marks & Jowls) {
      QPainterPath jowl(Side(side, 40.0, 236.0));
      jowl.quadTo(Side(side, 44.0, 246.0), Side(side, 38.0, 254.0));
      board.Stroke(jowl, 1.0, 0.5 * heavy, {0.3, 0.4, 0.05, 0.2});
    }
  }
  if (marks & ChinCrease) {
    // The middle lies at 239 to 240.5, above both ends, so the crease arches upwards. The right
    // end is slightly longer and lower, which keeps it from looking ruled.
    QPainterPath crease = SmoothCurve(
        {QPointF(FaceX - 11.0, 241.0), QPointF(FaceX, 239.0 + r.Uniform(0.0, 1.5)), QPointF(FaceX + 12.0, 241.5)});
    board.Stroke(crease, 1.0, 0.6, {0.35, 0.35, 0.05, 0.0});
    // The shade hangs below the crease, down to 244 in the middle.
    QPainterPath shade =
        SmoothCurve({QPointF(FaceX - 9.0, 240.0), QPointF(FaceX + 10.0, 240.5), QPointF(FaceX, 244.0)}, true);
    board.Tone(shade, 0.15, 2.0);
  }
  if (marks & Mole) {
    // The side is a random choice here, while the scar takes its side from the number. The mole
    // lands 14 to 44 from the middle, clear of the centre line.
    const QPointF at = Side(r.Chance(0.5) ? -1.0 : 1.0, r.Uniform(14.0, 44.0), r.Uniform(200.0, 246.0));
    QPainterPath mole;
    mole.addEllipse(at, r.Uniform(1.7, 2.4), r.Uniform(1.6, 2.2));
    board.Fill(mole, 0.8);
  }
  if (marks & Scar) {
    // Even numbers have the scar on the right and odd ones on the left: 8 on the right, 25 on the
    // left.
    const double side = number % 2 == 0 ? 1.0 : -1.0;
    const QPointF a = Side(side, r.Uniform(36.0, 42.0), r.Uniform(190.0, 200.0));
    const QPointF b = Side(side, r.Uniform(42.0, 50.0), r.Uniform(214.0, 226.0));
    QPainterPath scar(a);
    // The control point is 2 outside the midpoint of the ends, and a quadratic curve goes half the
    // way to it, so the scar bows outwards by 1.
    scar.quadTo((a + b) / 2 + QPointF(side * 2.0, 0.0), b);
    board.Stroke(scar, 1.3, 0.8, {0.2, 0.2, 0.2, 0.0});
    // Stitches at one to four fifths of the length, leaving both ends of the scar free.
    for (int i = 1; i <= 4; ++i) {
      const QPointF c = scar.pointAtPercent(i / 5.0);
      QPainterPath stitch(c + QPointF(-2.5, -0.8));
      stitch.lineTo(c + QPointF(2.5, 0.8));
      board.Stroke(stitch, 0.7, 0.6, {0.2, 0.2, 0.2, 0.0});
    }
  }
  if (marks & Freckles) {
    for (double side : {-1.0, 1.0}) {
      QPainterPath cheek;
      cheek.addEllipse(Side(side, 34.0, 198.0), 16.0, 9.0);
      // The bounds of the patch are the cheek's ellipse, and the last argument differs by side, as
      // it does for the hatching: number 9 passes 7018 and 7019.
      board.Stipple(cheek, 22, 0.6, 0.55, std::uint64_t(7000 + number * 2 + int(side > 0)));
    }
    QPainterPath bridge;
    bridge.addEllipse(QPointF(FaceX, 190.0), 9.0, 5.0);
    board.Stipple(bridge, 8, 0.55, 0.5, std::uint64_t(7100 + number));
  }
  return board.Finish();
}
