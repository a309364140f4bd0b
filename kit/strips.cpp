// @file The category buttons' strips: an ivory index card in a brass rim with an ink pictogram of the
// category, four frames side by side; frames 1-3 animate it (a gleam crosses the card while the
// pictogram moves a little: the eye looks about, the lips smile, the lenses glint). A switched-on button
// shows a frame per 60 ms tick, so the motion is kept small: it shimmers rather than jumps.
#include "art/theme.h"
#include "interface.h"

#include <QPainterPath>
#include <cmath>
#include <functional>

namespace {
using namespace KitTheme;

// Draws the category buttons' pictures in code and returns them as thirteen bitmaps with their
// paths. KitCategoryStrips pairs a path with a pictogram function; Strip has KitStrip call back
// for frames 0 to 3 and hands each a gleam position and a phase `t` of k / 4, so `t` takes the
// values 0, 0.25, 0.5 and 0.75. Card paints rim and paper, clips to the paper, runs the pictogram
// and lays the gleam over it. A pictogram may leave pen and brush changed, because Card saves the
// painter before it and restores it afterwards.
constexpr int Oversample = 4;
constexpr int FrameWidth = 35;
const QColor Lips{172, 78, 72};
const QColor Lens{200, 224, 236};
const QColor Hair{58, 42, 30};

QPen InkPen(double width) { return QPen(Ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// The inner points are control points: the line bends towards them instead of passing through
// them. With four points A, B, C, D it runs from A, steered by B, to the middle of B and C, and
// from there, steered by C, to D. Three points give a single quadratic piece, two a straight line.
// The list must not be empty, since front() is read unchecked.
QPainterPath Curve(std::initializer_list<QPointF> points) {
  // Quadratic pieces through the midpoints: a smooth line that starts and ends at the given ends.
  std::vector<QPointF> p(points);
  QPainterPath path(p.front());
  if (p.size() == 2) {
    path.lineTo(p[1]);
    return path;
  }
  for (std::size_t i = 1; i + 1 < p.size(); ++i) {
    const QPointF end = i + 2 == p.size() ? p[i + 1] : (p[i] + p[i + 1]) / 2.0;
    path.quadTo(p[i], end);
  }
  return path;
}

// The pictograms, drawn in a card whose inside is about (4, 4) - (31, 30); `t` 0..1 is the animation.
void Eyes(QPainter& g, double t) {
  g.setPen(InkPen(2.2));
  g.drawPath(Curve({{6, 11}, {12, 6.5}, {19, 7}, {29, 10}}));
  QPainterPath eye = Curve({{5, 18}, {17.5, 8.5}, {30, 18}});
  // The lower lid leads back to the first point, so the same path can serve as fill, clip and
  // outline.
  eye.quadTo(QPointF(17.5, 25.5), QPointF(5, 18));
  g.fillPath(eye, QColor(252, 248, 236));
  g.save();
  // The lids have to cut the iris: the middle of the upper lid lies at y = (18 + 2 * 8.5 + 18) / 4
  // = 13.25, while the iris, with radius 5 around y 17, reaches up to 12.
  g.setClipPath(eye);
  // A full sine turn gives 0, 1.5, 0 and -1.5 over the four frames, so the glance goes to one
  // side, back, and to the other side, and frame 0 follows frame 3 without a jump.
  const double dx = std::sin(t * 2 * M_PI) * 1.5;
  g.setPen(Qt::NoPen);
  g.setBrush(QColor(92, 120, 140));
  g.drawEllipse(QPointF(17.5 + dx, 17), 5, 5);
  g.setBrush(Ink);
  g.drawEllipse(QPointF(17.5 + dx, 17), 2.2, 2.2);
  g.setBrush(QColor(255, 252, 240));
  g.drawEllipse(QPointF(16.2 + dx, 15.6), 1.0, 1.0);
  // Drops the clip, which would cut off the outer half of the lid lines, and the pale brush, which
  // would otherwise fill the eye again when its outline is drawn.
  g.restore();
  g.setPen(InkPen(1.5));
  g.drawPath(eye);
  g.setPen(InkPen(0.8));
  g.drawPath(Curve({{8, 22.5}, {17.5, 27.5}, {27, 22.5}}));
}

void Nose(QPainter& g, double t) {
  // Shifts only the outer control points of the nostrils, outwards in frame 1 and inwards in frame
  // 3. The ends of the curves stay put, so the wings still meet the line under the tip at (14,
  // 25.5) and (21, 25.5).
  const double flare = std::sin(t * 2 * M_PI) * 0.8;
  g.setPen(InkPen(1.2));
  g.drawPath(Curve({{15, 4}, {14.5, 12}, {12.5, 19}}));
  g.setPen(InkPen(0.7));
  g.drawPath(Curve({{20.5, 4}, {21.5, 12}, {23, 18}}));
  g.setPen(InkPen(1.6));
  g.drawPath(Curve({{12.5, 19}, {8 - flare, 22}, {10, 26}, {14, 25.5}}));
  g.drawPath(Curve({{23, 18.5}, {27 + flare, 22}, {25, 26}, {21, 25.5}}));
  g.drawPath(Curve({{14, 25.5}, {17.5, 27.5}, {21, 25.5}}));
  g.setPen(Qt::NoPen);
  g.setBrush(Ink);
  g.drawEllipse(QPointF(14.2, 24.3), 1.6, 0.9);
  g.drawEllipse(QPointF(20.8, 24.3), 1.6, 0.9);
  // The shadow down the side of the bridge.
  g.setBrush(QColor(120, 100, 80, 90));
  QPainterPath side = Curve({{20.5, 5}, {21.5, 12}, {23, 18}});
  // The path may stay open: filling joins its end to its start, and without a pen no edge shows.
  side.lineTo(25, 18);
  side.lineTo(23, 5);
  g.drawPath(side);
}

void Lipsy(QPainter& g, double t) {
  // Half a sine turn gives about 0, 0.7, 1 and 0.7. As y grows downwards, subtracting it lifts the
  // corners of the mouth.
  const double smile = std::sin(t * M_PI) * 1.0;
  QPainterPath upper = Curve({{4, 18 - smile}, {10, 12}, {17.5, 14.5}});
  upper.quadTo(QPointF(25, 12), QPointF(31, 18 - smile));
  upper.quadTo(QPointF(17.5, 19), QPointF(4, 18 - smile));
  // Both lips use the same curve through the control point (17.5, 19), so they meet along the
  // mouth line without a gap and move together as the corners rise.
  QPainterPath lower = Curve({{4, 18 - smile}, {17.5, 19}, {31, 18 - smile}});
  lower.quadTo(QPointF(17.5, 30), QPointF(4, 18 - smile));
  g.fillPath(upper, Lips.darker(115));
  g.fillPath(lower, Lips);
  g.setPen(InkPen(1.3));
  g.drawPath(upper);
  g.drawPath(lower);
  g.setPen(QPen(QColor(255, 236, 226, 200), 1.2, Qt::SolidLine, Qt::RoundCap));
  g.drawLine(QPointF(14, 23.5), QPointF(20, 23.5));
}

void Oval(QPainter& g, double t) {
  QPainterPath face = Curve({{8, 6}, {6.5, 17}, {11, 27}, {17.5, 31}, {24, 27}, {28.5, 17}, {27, 6}});
  // Only the copy is closed for the fill; the inked outline stays open at the top, where the
  // dotted line marks the edge instead.
  QPainterPath filled = face;
  filled.closeSubpath();
  g.fillPath(filled, QColor(240, 222, 200));
  // Cheekbone shading, from the side away from the light.
  g.setPen(Qt::NoPen);
  g.setBrush(QColor(150, 110, 80, 70));
  g.drawEllipse(QPointF(24.5, 18 + t), 3, 5);
  g.setPen(InkPen(1.7));
  g.drawPath(face);
  g.setPen(QPen(Ink, 0.8, Qt::DotLine));
  g.drawLine(QPointF(8, 6), QPointF(27, 6));
}

void HairIcon(QPainter& g, double t) {
  QPainterPath head;
  head.addEllipse(QPointF(17.5, 19), 10, 12);
  g.fillPath(head, QColor(240, 222, 200));
  g.setPen(InkPen(1.1));
  g.drawPath(head);
  QPainterPath hair = Curve({{6, 22}, {5, 9}, {17.5, 3.5}, {30, 9}, {29, 22}});
  hair.quadTo(QPointF(27, 12), QPointF(20, 11));
  hair.quadTo(QPointF(12, 10), QPointF(8, 17));
  hair.closeSubpath();
  g.fillPath(hair, Hair);
  g.setPen(QPen(QColor(170, 140, 100), 0.7, Qt::SolidLine, Qt::RoundCap));
  // Moves just the middle control point of each strand, so roots and tips keep their places while
  // the strands bend.
  const double sway = std::sin(t * 2 * M_PI) * 0.8;
  for (int k = 0; k < 4; ++k)
    g.drawPath(Curve({{10.0 + k * 4, 6.0 + (k % 2)}, {11.0 + k * 4 + sway, 9}, {9.5 + k * 4.5, 13}}));
}

void Neck(QPainter& g, double t) {
  // Skin, jacket, collar and tie are painted from back to front, each covering edges of what lies
  // below it. Points beyond the card, such as the jacket's at y 32, are cut off by the clip that
  // Card has set.
  QPainterPath skin;
  skin.moveTo(12.5, 3);
  skin.lineTo(12.5, 16);
  skin.lineTo(17.5, 24);
  skin.lineTo(22.5, 16);
  skin.lineTo(22.5, 3);
  skin.closeSubpath();
  g.fillPath(skin, QColor(240, 222, 200));
  g.setPen(InkPen(1.4));
  g.drawLine(QPointF(12.5, 3), QPointF(12.5, 15));
  g.drawLine(QPointF(22.5, 3), QPointF(22.5, 15));
  g.setPen(InkPen(0.8));
  g.drawPath(Curve({{16.5, 9}, {17.5, 10.5 + t}, {18.5, 9}}));
  // The jacket's shoulders, the shirt collar and a tie.
  QPainterPath jacket = Curve({{1, 32}, {2, 21}, {11, 17}});
  jacket.lineTo(17.5, 31);
  jacket.lineTo(24, 17);
  jacket.quadTo(QPointF(33, 21), QPointF(34, 32));
  jacket.closeSubpath();
  g.fillPath(jacket, QColor(60, 72, 96));
  g.setPen(InkPen(1.2));
  g.drawPath(jacket);
  QPainterPath collar;
  collar.moveTo(11.5, 15);
  collar.lineTo(17.5, 22);
  collar.lineTo(23.5, 15);
  collar.lineTo(24.5, 19);
  collar.lineTo(17.5, 25);
  collar.lineTo(10.5, 19);
  collar.closeSubpath();
  g.fillPath(collar, QColor(250, 248, 240));
  g.drawPath(collar);
  QPainterPath tie;
  tie.moveTo(16, 23.5);
  tie.lineTo(19, 23.5);
  tie.lineTo(20, 31);
  tie.lineTo(17.5, 33);
  tie.lineTo(15, 31);
  tie.closeSubpath();
  g.fillPath(tie, QColor(150, 40, 36));
}

void Folds(QPainter& g, double t) {
  g.setPen(InkPen(1.1));
  for (int k = 0; k < 3; ++k) {
    // The lines lie at y 6.5, 10 and 13.5, each one unit shorter at both ends than the one above.
    // Only the second point of each moves with `t`, by 0.45 at most.
    const double y = 6.5 + k * 3.5;
    g.drawPath(Curve({{7.0 + k, y + 1}, {12, y - 1 + t * 0.6}, {17.5, y + 0.5}, {23, y - 1}, {28.0 - k, y + 1}}));
  }
  // Frown lines between the brows, and the folds from the nose to the corners of the mouth.
  g.setPen(InkPen(0.9));
  g.drawLine(QPointF(15.5, 17), QPointF(16.3, 20.5));
  g.drawLine(QPointF(19.5, 17), QPointF(18.7, 20.5));
  g.setPen(InkPen(1.3));
  g.drawPath(Curve({{12, 21}, {8.5, 26}, {10, 31}}));
  g.drawPath(Curve({{23, 21}, {26.5, 26}, {25, 31}}));
}

void Ear(QPainter& g, double t) {
  // Applied to the outermost point alone, so the rim bulges and flattens while the rest of the
  // ear, its inner folds included, stays still.
  const double tilt = std::sin(t * 2 * M_PI) * 0.7;
  QPainterPath ear =
      Curve({{12, 10}, {15, 3.5}, {24, 4}, {28.5 + tilt, 12}, {25, 20}, {22, 25}, {20, 30}, {15, 30.5}, {12.5, 26}});
  QPainterPath filled = ear;
  filled.closeSubpath();
  g.fillPath(filled, QColor(240, 222, 200));
  g.setPen(InkPen(1.7));
  g.drawPath(ear);
  g.setPen(InkPen(1.1));
  g.drawPath(Curve({{15, 10}, {18, 7}, {23, 9}, {23.5, 14}, {20, 18}, {18.5, 22}}));
  g.drawPath(Curve({{17, 14}, {19.5, 12.5}, {20.5, 15}}));
  g.setPen(Qt::NoPen);
  g.setBrush(QColor(120, 90, 70, 110));
  g.drawEllipse(QPointF(17.5, 18), 2.2, 3);
}

void Beard(QPainter& g, double t) {
  QPainterPath face = Curve({{7, 3}, {6.5, 14}, {9, 24}, {17.5, 32}, {26, 24}, {28.5, 14}, {28, 3}});
  g.setPen(InkPen(1.1));
  g.drawPath(face);
  QPainterPath beard = Curve({{6.5, 12}, {8, 25}, {17.5, 33.5}, {27, 25}, {28.5, 12}});
  beard.quadTo(QPointF(26, 18), QPointF(22, 17));
  beard.quadTo(QPointF(17.5, 15.5), QPointF(13, 17));
  beard.quadTo(QPointF(9, 18), QPointF(6.5, 12));
  g.fillPath(beard, Hair);
  // The mouth in the beard.
  g.setPen(QPen(QColor(230, 200, 180), 1.4, Qt::SolidLine, Qt::RoundCap));
  g.drawLine(QPointF(14.5, 22 + t * 0.6), QPointF(20.5, 22 + t * 0.6));
  g.setPen(QPen(QColor(150, 120, 90), 0.6));
  // The six short hairs follow the curve of the chin: abs(k - 2.5) is 2.5 at the outer ones and
  // 0.5 at the two in the middle, which puts their upper ends at y 23.5 and 25.5.
  for (int k = 0; k < 6; ++k)
    g.drawLine(QPointF(10.0 + k * 3, 26.0 - std::abs(k - 2.5)), QPointF(10.5 + k * 3, 29.0 - std::abs(k - 2.5)));
}

void Moustache(QPainter& g, double t) {
  g.setPen(InkPen(1.1));
  g.drawPath(Curve({{14, 4}, {12.5, 9}, {14, 12}, {17.5, 13}, {21, 12}, {22.5, 9}, {21, 4}}));
  // Both tips take the same value, so they rise and fall together: y 15.5, 14.5, 15.5 and 16.5
  // over the four frames.
  const double curl = std::sin(t * 2 * M_PI) * 1.0;
  QPainterPath m = Curve({{17.5, 16}, {11, 14}, {5, 19}, {2.5, 15.5 - curl}});
  m.quadTo(QPointF(4, 24), QPointF(11, 21));
  m.quadTo(QPointF(15, 20.5), QPointF(17.5, 21.5));
  m.quadTo(QPointF(20, 20.5), QPointF(24, 21));
  m.quadTo(QPointF(31, 24), QPointF(32.5, 15.5 - curl));
  m.quadTo(QPointF(30, 19), QPointF(24, 14));
  m.quadTo(QPointF(20, 14), QPointF(17.5, 16));
  g.fillPath(m, Hair);
  g.setPen(InkPen(0.9));
  g.drawPath(m);
  g.setPen(InkPen(1.2));
  g.drawPath(Curve({{12, 26}, {17.5, 27.5}, {23, 26}}));
}

void Glasses(QPainter& g, double t) {
  const QPointF left(10, 17), right(25, 17);
  for (QPointF c : {left, right}) {
    g.setPen(Qt::NoPen);
    g.setBrush(Lens);
    g.drawEllipse(c, 6.3, 5.6);
    // A glint that travels over the lenses.
    g.save();
    QPainterPath lens;
    lens.addEllipse(c, 6.3, 5.6);
    g.setClipPath(lens);
    g.setPen(QPen(QColor(255, 255, 250, 220), 1.6));
    // For the left lens, centred at x 10, the foot of the glint stands at x 2, 6, 10 and 14 in the
    // four frames; the clip keeps the part outside the lens from showing.
    const double x = c.x() - 8 + t * 16;
    g.drawLine(QPointF(x, c.y() + 6), QPointF(x + 5, c.y() - 6));
    g.restore();
    g.setPen(InkPen(1.8));
    // The restore has brought back the lens brush; with it the rim's ellipse would be filled and
    // would cover the glint just drawn.
    g.setBrush(Qt::NoBrush);
    g.drawEllipse(c, 6.3, 5.6);
  }
  g.setPen(InkPen(1.5));
  g.drawPath(Curve({{16, 16}, {17.5, 14}, {19, 16}}));
  // The side arms begin at the outer rims: 10 - 6.3 = 3.7 on the left and 25 + 6.3 = 31.3 on the
  // right.
  g.drawLine(QPointF(3.7, 15.5), QPointF(1.5, 13.5));
  g.drawLine(QPointF(31.3, 15.5), QPointF(33.5, 13.5));
}

void Cap(QPainter& g, double t) {
  // A peaked uniform cap: the crown, the band with its badge, the visor.
  QPainterPath crown = Curve({{6, 18}, {2.5, 9}, {17.5, 5}, {32.5, 9}, {29, 18}});
  crown.closeSubpath();
  g.fillPath(crown, QColor(56, 70, 100));
  g.setPen(InkPen(1.2));
  g.drawPath(crown);
  g.fillRect(QRectF(6, 17, 23, 5), QColor(28, 32, 44));
  g.setPen(Qt::NoPen);
  g.setBrush(QColor(230, 190, 90));
  g.drawEllipse(QPointF(17.5, 15), 2.8, 3.2);
  // The highlight's alpha runs 120, 204, 240, 204, so it brightens towards frame 2 and stays
  // within the 0 to 255 that QColor accepts.
  g.setBrush(QColor(255, 244, 200, int(120 + 120 * std::sin(t * M_PI))));
  g.drawEllipse(QPointF(16.8, 14.2), 1.0, 1.2);
  QPainterPath visor = Curve({{6, 22}, {17.5, 30}, {29, 22}});
  visor.quadTo(QPointF(17.5, 24), QPointF(6, 22));
  g.fillPath(visor, QColor(18, 20, 26));
  g.setPen(InkPen(1.0));
  g.drawPath(visor);
}

// A small mugshot: a head of hair, face, eyes, nose and mouth before the lines of a height chart.
void Mugshot(QPainter& g, const QRectF& card, bool beard, bool glasses, double t) {
  // All features are placed from the centre `c` of the given rectangle, so one function serves
  // both halves of the tall card. The clip keeps the shoulders, which reach below the rectangle,
  // out of the neighbouring half.
  g.save();
  g.setClipRect(card);
  g.setPen(QPen(QColor(150, 140, 120), 0.6));
  for (double y = card.top() + 3; y < card.bottom(); y += 4)
    g.drawLine(QPointF(card.left(), y), QPointF(card.right(), y));
  const QPointF c(card.center().x(), card.top() + card.height() * 0.52);
  QPainterPath shoulders = Curve({{c.x() - 15, card.bottom() + 1},
                                  {c.x() - 13, c.y() + 9},
                                  {c.x(), c.y() + 8},
                                  {c.x() + 13, c.y() + 9},
                                  {c.x() + 15, card.bottom() + 1}});
  shoulders.closeSubpath();
  g.fillPath(shoulders, QColor(70, 76, 90));
  QPainterPath head;
  head.addEllipse(c, 7.5, 10);
  g.fillPath(head, QColor(236, 216, 192));
  g.setPen(InkPen(1.0));
  g.drawPath(head);
  QPainterPath hair =
      Curve({{c.x() - 8, c.y() - 1}, {c.x() - 8, c.y() - 12}, {c.x() + 8, c.y() - 12}, {c.x() + 8, c.y() - 1}});
  hair.quadTo(QPointF(c.x() + 4, c.y() - 8), QPointF(c.x() - 8, c.y() - 1));
  g.fillPath(hair, beard ? QColor(110, 104, 96) : Hair);
  const double look = std::sin(t * 2 * M_PI) * 0.6;
  g.setPen(Qt::NoPen);
  g.setBrush(Ink);
  g.drawEllipse(QPointF(c.x() - 3 + look, c.y() - 1), 1.0, 1.0);
  g.drawEllipse(QPointF(c.x() + 3 + look, c.y() - 1), 1.0, 1.0);
  if (glasses) {
    g.setPen(InkPen(0.8));
    // Without this the ink brush left over from the pupils would fill the glasses solid.
    g.setBrush(Qt::NoBrush);
    g.drawEllipse(QPointF(c.x() - 3, c.y() - 1), 2.4, 2.1);
    g.drawEllipse(QPointF(c.x() + 3, c.y() - 1), 2.4, 2.1);
  }
  if (beard) {
    QPainterPath b = Curve({{c.x() - 7, c.y() + 2},
                            {c.x() - 5, c.y() + 11},
                            {c.x(), c.y() + 12},
                            {c.x() + 5, c.y() + 11},
                            {c.x() + 7, c.y() + 2}});
    b.quadTo(QPointF(c.x(), c.y() + 5), QPointF(c.x() - 7, c.y() + 2));
    g.fillPath(b, QColor(110, 104, 96));
  }
  // Nose and mouth are drawn after the beard: in the middle its upper edge lies at c.y + 3.5, so
  // it would hide the mouth at c.y + 5.5.
  g.setPen(InkPen(0.8));
  g.drawLine(QPointF(c.x(), c.y()), QPointF(c.x() - 0.8, c.y() + 3));
  g.drawLine(QPointF(c.x() - 2.2, c.y() + 5.5), QPointF(c.x() + 2.2, c.y() + 5.5));
  g.restore();
}

// One card: brass rim, ivory inside, the pictogram, and in animated frames a gleam at `sweep`.
void Card(QPainter& g, const QRectF& frame, const std::function<void(QPainter&, const QRectF&)>& icon, double sweep) {
  // On a 35 by 34 frame the paper spans (3.5, 3.5) to (31.5, 30.5), and this is the area the
  // pictograms' fixed coordinates are made for. A negative `sweep` means no gleam.
  g.fillRect(frame, SteelShadow);
  KitBrassFace(g, frame.adjusted(0.5, 0.5, -0.5, -0.5), KitFaceState::Up, 3.5);
  const QRectF inside = frame.adjusted(3.5, 3.5, -3.5, -3.5);
  QLinearGradient paper(inside.topLeft(), inside.bottomRight());
  paper.setColorAt(0.0, QColor(250, 244, 222));
  paper.setColorAt(1.0, IvoryShade);
  g.fillRect(inside, paper);
  g.save();
  g.setClipRect(inside);
  icon(g, inside);
  if (sweep >= 0.0) {
    // The path of the gleam begins 10 units before the paper and ends 10 after it: on a paper 28
    // wide, sweeps of 0.25, 0.5 and 0.75 put x at 5.5, 17.5 and 29.5.
    const double x = inside.left() - 10 + sweep * (inside.width() + 20);
    QLinearGradient gleam(QPointF(x - 6, 0), QPointF(x + 6, 0));
    gleam.setColorAt(0.0, QColor(255, 250, 230, 0));
    gleam.setColorAt(0.5, QColor(255, 250, 230, 150));
    gleam.setColorAt(1.0, QColor(255, 250, 230, 0));
    g.setPen(Qt::NoPen);
    g.setBrush(gleam);
    QPainterPath band;
    band.moveTo(x - 6, inside.bottom());
    band.lineTo(x + 2, inside.top());
    band.lineTo(x + 10, inside.top());
    band.lineTo(x + 2, inside.bottom());
    band.closeSubpath();
    g.drawPath(band);
  }
  // The clip has to go before the bevel is drawn, since the bevel's rectangle is one unit larger
  // than the paper on each side.
  g.restore();
  KitBevel(g, inside.adjusted(-1, -1, 1, 1), 1, false);
}

TDib8 Strip(int height, const std::function<void(QPainter&, double, double)>& frame) {
  // The frames are drawn with the Oversample factor and then scaled down smoothly, which softens
  // the edges of thin ink lines. The target size is given outright, 4 * 35 = 140 pixels by
  // `height`, so the strip has exact frame borders.
  const QImage big = KitStrip(
      4, FrameWidth, height, SteelShadow,
      // Frame 0 rests; frames 1-3 carry the gleam across and move the pictogram.
      [&](QPainter& painter, int k) { frame(painter, k == 0 ? -1.0 : k / 4.0, k / 4.0); }, Oversample);
  return KitPictureFromImage(big.scaled(4 * FrameWidth, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

using Pictogram = void (*)(QPainter&, double);

// The pictogram ignores the rectangle Card offers, because its coordinates are fixed for a card 34
// high. The inner lambda may capture `t` by reference, as Card calls it before returning.
TDib8 CategoryStrip(Pictogram pictogram) {
  return Strip(34, [pictogram](QPainter& g, double sweep, double t) {
    Card(
        g, QRectF(0, 0, FrameWidth, 34), [&](QPainter& p, const QRectF&) { pictogram(p, t); }, sweep);
  });
}
} // namespace

// To add a category of the usual size, write a pictogram for the 35 by 34 card and add a row to
// the table; a button of another height needs its own Strip call, as the last one does.
std::vector<KitBitmapFile> KitCategoryStrips() {
  struct Entry {
    const char* path;
    Pictogram pictogram;
  };
  const Entry entries[] = {
      {"interfac/bteyes.bmp", Eyes},       {"interfac/btnose.bmp", Nose},     {"interfac/btlips.bmp", Lipsy},
      {"interfac/btoval.bmp", Oval},       {"interfac/bthair.bmp", HairIcon}, {"interfac/btsheja.bmp", Neck},
      {"interfac/btsklad.bmp", Folds},     {"interfac/btears.bmp", Ear},      {"interfac/btbeard.bmp", Beard},
      {"interfac/btmoust.bmp", Moustache}, {"interfac/btglas.bmp", Glasses},  {"interfac/btcap.bmp", Cap}};
  std::vector<KitBitmapFile> files;
  for (const Entry& entry : entries)
    files.push_back({entry.path, CategoryStrip(entry.pictogram)});
  // The reference-face button: two mugshots, one above the other.
  files.push_back(
      {"interfac/btetal.bmp", Strip(73, [](QPainter& g, double sweep, double t) {
         Card(
             g, QRectF(0, 0, FrameWidth, 73),
             [&](QPainter& p, const QRectF& inside) {
               // The inside is 73 - 7 = 66 high, so each half has 33. Each mugshot gives up half a
               // unit at the middle, and the brass line, one unit wide, fills the gap between
               // them.
               const double half = inside.height() / 2.0;
               Mugshot(p, QRectF(inside.left(), inside.top(), inside.width(), half - 0.5), false, false, t);
               Mugshot(p, QRectF(inside.left(), inside.top() + half + 0.5, inside.width(), half - 0.5), true, true, t);
               p.setPen(QPen(BrassDark, 1.0));
               p.drawLine(QPointF(inside.left(), inside.top() + half), QPointF(inside.right(), inside.top() + half));
             },
             sweep);
       })});
  return files;
}
