// @file Moustaches under the nose and over the upper lip: thin, thick, walrus, handlebar, pencil,
// toothbrush and drooping, each in two cuts.
#include "face.h"
#include "parts.h"

#include <algorithm>

namespace {
// Draws a moustache as a toned shape filled with short hairs. DrawMoustache picks kind and cut
// from the number, Shape gives the right half of the outline from a width and a depth, and
// SymmetricOutline makes the whole region from it. That region then steers the rest: it takes the
// tones, clips the hairs, decides which random points count and is outlined last. The order of the
// enumerators fixes which number gives which kind.
enum class Moustache { Thin, Thick, Walrus, Handlebar, Pencil, Toothbrush, Drooping };

// The right half of the moustache's outline, from the top of the middle round the end and back
// along its lower edge to the middle.
std::vector<QPointF> Shape(Moustache kind, double width, double depth) {
  // The outlines hang between the nose and the mouth, so they follow NoseBaseY and MouthY. Each
  // list starts and ends at distance 0, where the two halves meet. depth lowers only the bottom
  // edge near the middle; Thin and Pencil ignore it.
  const double top = NoseBaseY + 1.5;
  switch (kind) {
  case Moustache::Thin:
    return {Side(1.0, 0.0, top + 3.0),
            Side(1.0, 10.0, top + 2.5),
            Side(1.0, width, MouthY - 3.0),
            Side(1.0, width + 2.0, MouthY - 0.5),
            Side(1.0, width * 0.6, MouthY - 3.0),
            Side(1.0, 4.0, top + 6.0),
            Side(1.0, 0.0, top + 6.5)};
  case Moustache::Thick:
    return {Side(1.0, 0.0, top),
            Side(1.0, 12.0, top - 0.5),
            Side(1.0, width, MouthY - 4.0),
            Side(1.0, width + 3.0, MouthY + 1.0),
            Side(1.0, width * 0.6, MouthY - 0.5),
            Side(1.0, 8.0, MouthY - 2.5 + depth),
            Side(1.0, 0.0, MouthY - 3.0 + depth)};
  case Moustache::Walrus:
    return {Side(1.0, 0.0, top - 1.0),
            Side(1.0, 14.0, top - 1.5),
            Side(1.0, width + 2.0, MouthY - 1.0),
            Side(1.0, width + 4.0, MouthY + 8.0),
            Side(1.0, width * 0.55, MouthY + 6.0 + depth),
            Side(1.0, 8.0, MouthY + 3.0 + depth),
            Side(1.0, 0.0, MouthY + 2.5 + depth)};
  case Moustache::Handlebar:
    return {Side(1.0, 0.0, top + 1.0),
            Side(1.0, 12.0, top + 1.0),
            Side(1.0, width, MouthY - 5.0),
            Side(1.0, width + 7.0, MouthY - 10.0),
            Side(1.0, width + 9.0, MouthY - 16.0),
            Side(1.0, width + 10.0, MouthY - 10.0),
            Side(1.0, width + 3.0, MouthY - 2.0),
            Side(1.0, 10.0, MouthY - 3.0 + depth),
            Side(1.0, 0.0, MouthY - 3.5 + depth)};
  case Moustache::Pencil:
    return {Side(1.0, 0.0, MouthY - 6.5),         Side(1.0, 6.0, MouthY - 6.0),         Side(1.0, width, MouthY - 4.0),
            Side(1.0, width + 1.0, MouthY - 3.0), Side(1.0, width * 0.6, MouthY - 4.0), Side(1.0, 5.0, MouthY - 4.8),
            Side(1.0, 0.0, MouthY - 5.0)};
  case Moustache::Toothbrush:
    return {Side(1.0, 0.0, top), Side(1.0, width, top + 0.5), Side(1.0, width + 0.5, MouthY - 3.0),
            Side(1.0, 0.0, MouthY - 2.5 + depth)};
  case Moustache::Drooping:
    return {Side(1.0, 0.0, top + 0.5),
            Side(1.0, 12.0, top),
            Side(1.0, width - 2.0, MouthY - 2.0),
            Side(1.0, width + 1.0, MouthY + 12.0),
            Side(1.0, width - 1.0, MouthY + 24.0),
            Side(1.0, width - 3.5, MouthY + 23.0),
            Side(1.0, width - 4.0, MouthY + 6.0),
            Side(1.0, 9.0, MouthY - 2.0 + depth),
            Side(1.0, 0.0, MouthY - 2.5 + depth)};
  }
  // Reached only by a value outside the seven kinds, such as the -1 that number 0 leads to.
  return {};
}
} // namespace

TDib8 DrawMoustache(int number) {
  InkBoard board = BoardFor(9);
  KitRandom r(9, number);
  const Moustache kind = Moustache((number - 1) % 7);
  // Numbers 1 to 7 give the first cut of each kind and those above 7 the second: 8 is Thin again,
  // 2 wider.
  const bool second = number > 7;
  double width = r.Uniform(24.0, 30.0) + (second ? 2.0 : 0.0);
  // The toothbrush drops the drawn width, but the draw has still been made, so the later values
  // keep their place in the sequence.
  if (kind == Moustache::Toothbrush) width = second ? 13.0 : 10.0;
  // This gives 28 to 34 in the first cut and 30 to 36 in the second.
  if (kind == Moustache::Walrus) width = std::min(width + 4.0, 36.0);
  const double depth = second ? 1.5 : 0.0;
  const double tone = r.Uniform(0.15, 0.5);
  const QPainterPath region = SymmetricOutline(Shape(kind, width, depth));
  board.Cover(region);
  board.Tone(region, 0.1 + tone * 0.5, 1.2);
  QPainterPath shadow;
  shadow.addRect(FaceX, 180.0, 60.0, 80.0);
  board.Tone(region.intersected(shadow), 0.1, 6.0, region);
  // Only the middle of a hair is tested against the region, so its ends can stick out. The clip
  // trims them.
  board.SetClip(region);
  const QRectF bounds = region.boundingRect();
  // The thin pencil shape needs denser hair: a box of 50 by 3.5 gets 87 hairs at 2.0 but only 50
  // at 3.5.
  const int count = int(bounds.width() * bounds.height() / (kind == Moustache::Pencil ? 2.0 : 3.5));
  for (int i = 0, tries = 0; i < count && tries < count * 10; ++tries) {
    const QPointF at(r.Uniform(bounds.left(), bounds.right()), r.Uniform(bounds.top(), bounds.bottom()));
    if (!region.contains(at)) continue;
    ++i;
    // Hair runs from the philtrum out and down towards the ends.
    const double out = (at.x() - FaceX) / width;
    // out is signed, so hairs lean away from the middle on both sides. At 0 they point straight
    // down; at 1 the direction is (1.4, 1.0), which becomes about (0.81, 0.58) at unit length.
    QPointF direction(out * 1.4, 0.6 + std::abs(out) * 0.4);
    // Beyond the nominal width the handlebar's ends curl up, and a negative y turns the hairs with
    // them.
    if (kind == Moustache::Handlebar && std::abs(out) > 1.0) direction = QPointF(out * 0.4, -1.0);
    if (kind == Moustache::Drooping && std::abs(out) > 0.85) direction = QPointF(out * 0.1, 1.0);
    // The y part is at least 0.6 in size in each case above, so this never divides by zero.
    direction /= std::hypot(direction.x(), direction.y());
    const double length = r.Uniform(3.0, 6.5);
    QPainterPath strand(at - direction * (length * 0.5));
    strand.quadTo(at + QPointF(0.0, 0.5), at + direction * (length * 0.5));
    // With tone 0.5 and the largest jitter the sum is 1.05, which the clamp brings back to 1.0.
    board.Stroke(strand, r.Uniform(0.45, 0.8), std::clamp(0.4 + tone + r.Uniform(-0.1, 0.15), 0.25, 1.0),
                 {0.3, 0.5, 0.1, 0.1});
  }
  board.ClearClip();
  // The lower edge is the darkest: hair over the lip casts its shadow there.
  board.Stroke(region, 0.7, 0.55, {0.0, 0.0, 1.0, 0.5});
  return board.Finish();
}
