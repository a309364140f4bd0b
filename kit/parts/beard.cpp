// @file Beards: full, short, goatee, chin strap, stubble, long, chin curtain, mutton chops and a
// circle beard, around the mouth and along the jaw.
#include "face.h"
#include "parts.h"

#include <algorithm>

namespace {
// Draws the beard for a given number in ink. The number picks one of nine shapes and feeds the
// random variation. Each shape becomes one or two closed regions, which Hair or Stubble then inks
// on the shared board. Hair takes its values from the same random sequence that gave the tone, so
// an added or moved draw changes the strokes after it.
enum class Beard { Full, Short, Goatee, ChinStrap, Stubble, Long, ChinCurtain, MuttonChops, Circle };

// The outer edge of a beard that follows the jaw, right half, from the sideburn down to the chin's middle.
std::vector<QPointF> JawEdge(double volume, double length) {
  // The sideburn end is fixed; volume pushes the points below it outwards, and length lowers only
  // the last three. With 6.0 and 6.0 the chin's middle lies at 272 + 4.8 = 276.8. The last point
  // must stay on the centre line, where Band joins the halves.
  return {Side(1.0, 64.0, 166.0),
          Side(1.0, 64.5 + volume * 0.1, 195.0),
          Side(1.0, 61.0 + volume * 0.5, 228.0),
          Side(1.0, 48.0 + volume * 0.6, 255.0 + length * 0.4),
          Side(1.0, 24.0 + volume * 0.3, 270.0 + length * 0.8),
          Side(1.0, 0.0, 272.0 + length * 0.8)};
}
// The beard's upper edge on the cheek and round under the mouth, right half, from the sideburn to the middle.
std::vector<QPointF> CheekEdge(double cheekLine, double mouthGap) {
  // A positive cheekLine lowers the edge on the cheek, since y grows downwards; mouthGap moves the
  // lower points away from the mouth. With 4.0 and 1.0 the second point drops to y = 184 and the
  // last to 236.9.
  return {Side(1.0, 63.0, 167.0),
          Side(1.0, 52.0, 180.0 + cheekLine),
          Side(1.0, 38.0, 204.0 + cheekLine * 0.5),
          Side(1.0, 30.0 + mouthGap * 0.3, 222.0),
          Side(1.0, 24.0 + mouthGap * 0.2, 233.0 + mouthGap * 0.3),
          Side(1.0, 10.0, 236.0 + mouthGap * 0.4),
          Side(1.0, 0.0, 236.5 + mouthGap * 0.4)};
}

// Both edges must be non-empty, run from sideburn to middle and end on the centre line. Six outer
// and seven inner points give a ring of 6 + 5 + 6 + 7 = 24.
QPainterPath Band(const std::vector<QPointF>& outerRight, const std::vector<QPointF>& innerRight) {
  // Round the outside from the right sideburn to the left, back along the inside.
  std::vector<QPointF> ring(outerRight.begin(), outerRight.end());
  // Starts one past the middle point, which is its own mirror image and would otherwise stand in
  // the ring twice.
  for (auto it = outerRight.rbegin() + 1; it != outerRight.rend(); ++it)
    ring.push_back(MirrorPoint(*it));
  // Stops before the middle point, because the loop below begins with it.
  for (auto it = innerRight.begin(); it != innerRight.end() - 1; ++it)
    ring.push_back(MirrorPoint(*it));
  for (auto it = innerRight.rbegin(); it != innerRight.rend(); ++it)
    ring.push_back(*it);
  return SmoothCurve(ring, true);
}

// The first and last points must lie on the centre line: SymmetricOutline does not mirror them.
QPainterPath Blob(const std::vector<QPointF>& rightHalf) { return SymmetricOutline(rightHalf); }

class BeardDrawing {
public:
  explicit BeardDrawing(int number) : number_(number), r_(8, number), board_(BoardFor(8)) {}

  TDib8 Draw() {
    const double tone = r_.Uniform(0.12, 0.45);
    // Numbers count from 1 and the shapes repeat after nine, so 1 and 10 are both Full. A number
    // of 0 would give -1 and match no case.
    switch (Beard((number_ - 1) % 9)) {
    case Beard::Full:
      Hair(Band(JawEdge(6.0, 6.0), CheekEdge(0.0, 0.0)), tone, 7.0);
      break;
    case Beard::Short:
      Hair(Band(JawEdge(1.5, 0.0), CheekEdge(4.0, 1.0)), tone, 3.5);
      break;
    case Beard::Goatee:
      Hair(Blob({Side(1.0, 0.0, 233.0), Side(1.0, 12.0, 234.0), Side(1.0, 21.0, 243.0), Side(1.0, 18.0, 262.0),
                 Side(1.0, 8.0, 274.0), Side(1.0, 0.0, 276.0)}),
           tone + 0.1, 4.0);
      break;
    case Beard::ChinStrap: {
      const std::vector<QPointF> inner{Side(1.0, 62.0, 168.0), Side(1.0, 61.0, 195.0), Side(1.0, 55.0, 226.0),
                                       Side(1.0, 40.0, 250.0), Side(1.0, 20.0, 260.0), Side(1.0, 0.0, 262.0)};
      // The strap is the narrow gap between two nearly parallel edges: 64.55 - 61 = 3.55 wide at y
      // = 195, and 271.2 - 262 = 9.2 deep at the chin.
      Hair(Band(JawEdge(0.5, -1.0), inner), tone + 0.1, 3.0);
      break;
    }
    case Beard::Stubble:
      Stubble(Band(JawEdge(0.0, -2.0), CheekEdge(6.0, 2.0)));
      break;
    case Beard::Long:
      Hair(Band({Side(1.0, 64.0, 166.0), Side(1.0, 64.5, 195.0), Side(1.0, 62.5, 232.0), Side(1.0, 52.0, 265.0),
                 Side(1.0, 28.0, 277.0), Side(1.0, 0.0, 281.0)},
                CheekEdge(-2.0, 0.0)),
           tone, 12.0);
      break;
    case Beard::ChinCurtain: {
      const std::vector<QPointF> inner{Side(1.0, 61.5, 168.0), Side(1.0, 58.0, 200.0), Side(1.0, 48.0, 232.0),
                                       Side(1.0, 30.0, 250.0), Side(1.0, 12.0, 254.0), Side(1.0, 0.0, 254.0)};
      Hair(Band(JawEdge(4.0, 4.0), inner), tone, 6.0);
      break;
    }
    case Beard::MuttonChops:
      // Each side is a region of its own, because Band would join them across the chin.
      for (double side : {-1.0, 1.0}) {
        std::vector<QPointF> chop{Side(side, 61.0, 166.0), Side(side, 64.0, 168.0), Side(side, 65.0, 200.0),
                                  Side(side, 64.0, 228.0), Side(side, 50.0, 238.0), Side(side, 40.0, 226.0),
                                  Side(side, 50.0, 196.0)};
        Hair(SmoothCurve(chop, true), tone, 4.0);
      }
      break;
    case Beard::Circle:
      Hair(Blob({Side(1.0, 0.0, 234.0), Side(1.0, 20.0, 229.0), Side(1.0, 30.0, 222.0), Side(1.0, 35.0, 236.0),
                 Side(1.0, 28.0, 258.0), Side(1.0, 12.0, 270.0), Side(1.0, 0.0, 272.0)}),
           tone + 0.05, 4.0);
      break;
    }
    return board_.Finish();
  }

private:
  // A beard of hair: covered, toned, hatched with flowing strands, darker on the shadow side.
  void Hair(const QPainterPath& region, double tone, double length) {
    board_.Cover(region);
    board_.Tone(region, 0.05 + tone * 0.4, 1.5);
    QPainterPath shadow;
    shadow.addRect(FaceX + 15.0, 150.0, 80.0, 150.0);
    board_.Tone(region.intersected(shadow), 0.12, 8.0, region);
    QPainterPath under;
    under.addRect(FaceX - 80.0, 250.0, 160.0, 50.0);
    board_.Tone(region.intersected(under), 0.1, 6.0, region);
    board_.SetClip(region);
    const QRectF bounds = region.boundingRect();
    // Locks of a few strands each, growing down and out from the chin's middle and curling a little.
    const int count = int(bounds.width() * bounds.height() / 12.0);
    // Only points inside the region count towards i; the limit on tries ends the loop when the
    // region fills little of its box.
    for (int i = 0, tries = 0; i < count && tries < count * 10; ++tries) {
      const QPointF at(r_.Uniform(bounds.left(), bounds.right()), r_.Uniform(bounds.top(), bounds.bottom()));
      if (!region.contains(at)) continue;
      ++i;
      // Hair leans further outwards the further it grows from the centre line: 35 pixels out gives
      // 0.5 and a sideways part of 0.275 before the random change. The downward part is 1, so the
      // length divided by is never zero.
      const double out = (at.x() - FaceX) / 70.0;
      QPointF direction(out * 0.55 + r_.Uniform(-0.2, 0.2), 1.0);
      direction /= std::hypot(direction.x(), direction.y());
      const QPointF across(-direction.y(), direction.x());
      const double l = length * r_.Uniform(0.6, 1.2);
      // One sway for the whole lock keeps its strands bending together.
      const double sway = r_.Uniform(-1.5, 1.5);
      const double dark = std::clamp(0.3 + tone * 0.9 + r_.Uniform(-0.15, 0.1), 0.2, 0.95);
      const int strands = r_.Int(1, 3);
      for (int k = 0; k < strands; ++k) {
        const QPointF start = at + across * ((k - strands / 2.0) * 0.9) + direction * r_.Uniform(-0.5, 0.5);
        QPainterPath strand(start);
        strand.cubicTo(start + direction * (l * 0.35) + across * sway,
                       start + direction * (l * 0.7) - across * (sway * 0.6),
                       start + direction * l + across * (sway * 0.4));
        board_.Stroke(strand, r_.Uniform(0.35, 0.6), dark * r_.Uniform(0.7, 1.0), {0.25, 0.5, 0.1, 0.1});
      }
    }
    // The edge strokes must reach past the outline, which the clip would cut off.
    board_.ClearClip();
    // A soft, broken edge: short strokes round the outline.
    const int edges = int(region.length() / 2.5);
    for (int i = 0; i < edges; ++i) {
      // Each stroke falls at random within its own equal slice of the outline, which avoids both
      // large gaps and an even rhythm.
      const QPointF at = region.pointAtPercent((i + r_.Uniform(0.0, 1.0)) / edges);
      const double out = (at.x() - FaceX) / 70.0;
      QPointF direction(out * 0.6 + r_.Uniform(-0.3, 0.3), 1.0);
      direction /= std::hypot(direction.x(), direction.y());
      QPainterPath strand(at - direction * 1.5);
      strand.lineTo(at + direction * r_.Uniform(1.5, 3.0));
      board_.Stroke(strand, 0.6, std::clamp(0.45 + tone, 0.3, 1.0), {0.3, 0.5, 0.1, 0.0});
    }
  }

  void Stubble(const QPainterPath& region) {
    QPainterPath soft = region;
    board_.Tone(soft, 0.06, 3.0);
    const QRectF bounds = region.boundingRect();
    // The last argument differs for each number, as 8005 for number 5; no value is taken from r_
    // here.
    board_.Stipple(region, int(bounds.width() * bounds.height() / 3.2), 0.42, 0.55, std::uint64_t(8000 + number_));
  }

  int number_;
  KitRandom r_;
  InkBoard board_;
};
} // namespace

TDib8 DrawBeard(int number) {
  BeardDrawing drawing(number);
  return drawing.Draw();
}
