// @file Hair: the top of the head and the forehead's hairline, from short and crew-cut hair to long
// hair, curls, a bald crown with a fringe, receding hair and hair tied back. The sides come down to
// the temples, where the face oval takes over.
#include "face.h"
#include "parts.h"

#include <algorithm>

namespace {
enum class Style { Short, CrewCut, PartedLeft, PartedRight, SweptBack, Curly, Long, BaldFringe, Receding, TiedBack };

struct HairParams {
  Style style;
  double top;       // volume over the crown
  double sides;     // volume at the sides
  double flat;      // 0 a round crown .. 1 a flat top with square corners
  double lean;      // extra volume on the right (+) or left (-) side of the crown
  double hairline;  // y of the hairline at the centre
  double templeY;   // y of the hairline's corners at the temples
  double cornerDip; // the hairline between centre and temples: + lower, - receding
  double burnY;     // bottom of the sideburns
  double length;    // long hair: y where it ends
  double fringe;    // 0 none; else y of a fringe's lower edge over the forehead
  double tone;      // how dark the hair is
  double density;   // strands per area
  double curl;      // waviness of strands
  double part;      // offset of the parting from the centre line
  double breadth;   // the skull's breadth above the temples: - a narrow crown .. + a wide one
  double rise;      // how far the crown sits lower than the tallest head (a flatter, lower skull)
  bool widowsPeak;
  bool wrinkles; // forehead lines
};

HairParams ChooseHair(int number) {
  KitRandom r(4, number);
  HairParams p{};
  p.style = Style((number - 1) % 10);
  const int variant = (number - 1) / 10; // 0..7: the same style cut another way
  p.top = r.Uniform(3.0, 12.0);
  p.sides = r.Uniform(1.0, 8.0);
  p.flat = r.Chance(0.3) ? r.Uniform(0.4, 1.0) : r.Uniform(0.0, 0.25);
  p.lean = r.Uniform(-2.0, 2.0);
  p.templeY = r.Uniform(98.0, 112.0);
  p.cornerDip = r.Uniform(-2.0, 8.0);
  p.burnY = r.Uniform(138.0, 156.0);
  p.length = 0.0;
  p.fringe = variant % 3 == 2 ? r.Uniform(104.0, 114.0) : 0.0;
  p.tone = r.Uniform(0.06, 0.6);
  p.density = r.Uniform(0.8, 1.3);
  p.curl = r.Uniform(0.0, 0.4);
  p.part = 0.0;
  p.widowsPeak = r.Chance(0.15);
  p.wrinkles = false;
  // Head shapes spread evenly over the category, whatever the style; the temples, where the face oval
  // takes over, stay where every oval expects them.
  p.breadth = Lerp(-7.0, 6.0, KitSpread(number, 2));
  p.rise = Lerp(0.0, 9.0, KitSpread(number, 3));
  p.hairline = Lerp(78.0, 102.0, KitSpread(number, 4));
  switch (p.style) {
  case Style::Short:
    p.top = r.Uniform(2.0, 9.0) + variant;
    break;
  case Style::CrewCut:
    p.top = r.Uniform(1.0, 4.0) + (variant % 2) * 3.0;
    p.sides = r.Uniform(0.0, 2.0);
    p.flat = variant % 2 == 1 ? r.Uniform(0.6, 1.0) : r.Uniform(0.0, 0.3);
    p.burnY = r.Uniform(134.0, 146.0);
    p.fringe = 0.0;
    break;
  case Style::PartedLeft:
  case Style::PartedRight:
    p.part = (p.style == Style::PartedLeft ? -1.0 : 1.0) * r.Uniform(14.0, 32.0);
    p.top = r.Uniform(5.0, 13.0);
    p.lean = (p.part > 0 ? -1.0 : 1.0) * r.Uniform(3.0, 8.0); // the hair piles up on the far side
    if (variant % 3 == 1) p.length = r.Uniform(175.0, 200.0); // over the ears
    p.top += variant % 3 == 2 ? 4.0 : 0.0;
    break;
  case Style::SweptBack:
    p.top = 5.0 + (variant % 4) * 3.0 + r.Uniform(0.0, 2.0);
    p.hairline = r.Uniform(74.0, 88.0);
    p.fringe = 0.0;
    p.flat = r.Uniform(0.0, 0.6);
    break;
  case Style::Curly:
    p.top = 4.0 + (variant % 4) * 3.0 + r.Uniform(0.0, 1.5);
    p.sides = 4.0 + (variant / 2) * 3.5 + r.Uniform(0.0, 1.5);
    p.curl = 1.0;
    p.fringe = 0.0;
    break;
  case Style::Long:
    p.top = r.Uniform(4.0, 11.0);
    p.sides = r.Uniform(6.0, 22.0);
    p.part = variant % 2 == 0 ? r.Uniform(-4.0, 4.0) : r.Uniform(12.0, 24.0) * (variant % 4 == 1 ? 1.0 : -1.0);
    p.length = std::min(231.0, r.Uniform(196.0, 210.0) + variant * 4.0);
    p.hairline = r.Uniform(80.0, 92.0);
    break;
  case Style::BaldFringe:
    p.top = 0.0;
    p.sides = r.Uniform(1.0, 7.0);
    p.hairline = 0.0;
    p.fringe = 0.0;
    p.templeY = 86.0 + (variant % 4) * 5.0 + r.Uniform(0.0, 2.0); // how high the fringe reaches
    p.wrinkles = r.Chance(0.7);
    break;
  case Style::Receding:
    p.hairline = r.Uniform(54.0, 76.0);
    p.cornerDip = -r.Uniform(6.0, 20.0);
    p.templeY = r.Uniform(84.0, 100.0);
    p.top = r.Uniform(1.0, 8.0);
    p.fringe = 0.0;
    p.wrinkles = r.Chance(0.6);
    break;
  case Style::TiedBack:
    p.top = r.Uniform(2.0, 6.0);
    p.sides = r.Uniform(0.5, 3.0);
    p.hairline = r.Uniform(78.0, 92.0);
    p.burnY = r.Uniform(136.0, 142.0);
    p.fringe = 0.0;
    p.flat = 0.0;
    p.lean = variant % 2 == 1 ? 1.0 : 0.0; // a bun instead of a tail
    break;
  }
  // The crown stays inside the drawing, however full the hair.
  p.top = std::min(p.top, 12.5 - std::abs(p.lean) * 0.2 - p.flat * 1.0);
  return p;
}

// The bare skull, right half, from the temple up to the crown.
std::vector<QPointF> SkullRight() {
  return {Side(1.0, 69.0, 146.0), Side(1.0, 71.5, 126.0), Side(1.0, 73.5, 104.0), Side(1.0, 72.5, 80.0),
          Side(1.0, 65.0, 58.0),  Side(1.0, 48.0, 41.0),  Side(1.0, 24.0, 33.0),  Side(1.0, 0.0, 31.0)};
}

const QPointF HeadCentre(FaceX, 122.0);

// How much of the skull's breadth shows at height y: none at the temples, all of it round the widest
// part of the skull, less towards the top of the crown.
double BreadthShare(double y) {
  if (y >= 140.0) return 0.0;
  if (y >= 102.0) return (140.0 - y) / 38.0;
  if (y >= 72.0) return 1.0;
  return std::max(0.0, Lerp(0.3, 1.0, (y - 31.0) / 41.0));
}
// How much of the crown's lowering applies at height y: none below the forehead, all of it at the top.
double RiseShare(double y) { return std::clamp((112.0 - y) / 80.0, 0.0, 1.0); }

QPointF Unit(QPointF v) {
  const double d = std::hypot(v.x(), v.y());
  return d > 0.0 ? v / d : QPointF(0.0, 1.0);
}

class HairDrawing {
public:
  HairDrawing(const HairParams& p, int number)
      : p_(p), number_(number), r_(104, number), board_(BoardFor(4)), envelope_(CrownEnvelope()) {}

  TDib8 Draw() {
    const bool bald = p_.style == Style::BaldFringe;
    if (bald) {
      for (double side : {-1.0, 1.0})
        Mass(Fringe(side));
      BaldCrown();
    } else {
      Mass(Region());
      Parting();
    }
    if (p_.style == Style::TiedBack) {
      if (p_.lean > 0.0)
        Bun(number_ % 4 < 2 ? 1.0 : -1.0);
      else
        Tail(number_ % 4 < 2 ? 1.0 : -1.0);
    }
    if (p_.wrinkles) Wrinkles();
    return board_.Finish();
  }

private:
  // The hair's outer silhouette on one side, from the side's bottom up to the crown's middle.
  std::vector<QPointF> Outer(double side) const {
    const double s = p_.sides, t = std::max(0.0, p_.top + side * p_.lean * 0.5), f = p_.flat;
    std::vector<QPointF> points;
    if (p_.length > 0.0) {
      const double bottom = p_.length;
      points.push_back(Side(side, 71.5 + s * 0.5, bottom));
      if (bottom > 190.0) points.push_back(Side(side, 75.0 + s * 0.95, Lerp(160.0, bottom, 0.6)));
      points.push_back(Side(side, 76.0 + s, 150.0));
      points.push_back(Side(side, 76.0 + s * 0.9, 116.0));
    } else {
      points.push_back(Side(side, 70.5 + s * 0.3, p_.burnY + 6.0));
      points.push_back(Side(side, 73.0 + s * 0.8, 128.0));
      points.push_back(Side(side, 75.0 + s, 104.0));
    }
    points.push_back(Side(side, 74.0 + s * 0.8 + t * 0.3 + f * 2.0, 80.0 - f * 4.0));
    points.push_back(Side(side, 66.0 + t * 0.55 + f * 6.0, 57.0 - t * 0.4 - f * 6.0));
    points.push_back(Side(side, 48.0 + t * 0.4 + f * 10.0, 40.0 - t * 0.7 - f * 4.0));
    points.push_back(Side(side, 24.0 + t * 0.2 + f * 4.0, 32.0 - t * 0.95 - f * 0.5));
    points.push_back(Side(1.0, 0.0, 31.0 - (p_.top + std::abs(p_.lean) * 0.2)));
    for (QPointF& point : points)
      point = Shaped(point);
    return points;
  }
  // A point of the common head moved to this drawing's head: out by the skull's breadth, down by the
  // crown's lowering, and in towards the head's centre where it would rise out of the crown envelope
  // (a hat must cover every head).
  QPointF Shaped(QPointF point) const {
    const double y = point.y();
    const double out = point.x() - FaceX;
    const double side = out < 0.0 ? -1.0 : 1.0;
    const QPointF shaped(point.x() + side * p_.breadth * BreadthShare(y) * std::min(1.0, std::abs(out) / 40.0),
                         y + p_.rise * RiseShare(y));
    for (int step = 0; step < 100; ++step) {
      const QPointF inward = shaped + (HeadCentre - shaped) * (step / 100.0);
      if (envelope_.contains(inward)) return inward;
    }
    return HeadCentre;
  }
  // The hairline and the front of the sideburn on one side, from the centre to the sideburn's bottom.
  std::vector<QPointF> Inner(double side) const {
    const double h = p_.hairline;
    std::vector<QPointF> points;
    if (p_.fringe > 0.0) {
      // A fringe over the forehead, its edge uneven where the strands end.
      const double y = p_.fringe;
      points = {Side(1.0, 0.0, y + 1.0),
                Side(side, 8.0, y - 1.5),
                Side(side, 16.0, y + 1.0),
                Side(side, 26.0, y - 2.0),
                Side(side, 36.0, y - 1.0),
                Side(side, 48.0, y - 5.0),
                Side(side, 58.0, std::max(y + 2.0, 116.0))};
    } else {
      points = {Side(1.0, 0.0, h + (p_.widowsPeak ? 5.0 : 0.0)), Side(side, 17.0, h + p_.cornerDip * 0.3),
                Side(side, 36.0, h + p_.cornerDip), Side(side, 52.0, p_.templeY),
                Side(side, 61.0, std::max(p_.templeY + 10.0, 118.0))};
    }
    points.push_back(Side(side, 64.5, 134.0));
    if (p_.length > 0.0) {
      points.push_back(Side(side, 68.5, 165.0));
      points.push_back(Side(side, 70.0, p_.length - 3.0));
    } else {
      points.push_back(Side(side, 66.0, p_.burnY));
    }
    return points;
  }
  QPainterPath Region() const {
    const auto outerRight = Outer(1.0), innerRight = Inner(1.0), outerLeft = Outer(-1.0), innerLeft = Inner(-1.0);
    std::vector<QPointF> ring(outerRight.rbegin(), outerRight.rend()); // crown down the right outside
    for (auto it = innerRight.rbegin(); it != innerRight.rend(); ++it)
      ring.push_back(*it); // up the right inside
    for (std::size_t i = 1; i < innerLeft.size(); ++i)
      ring.push_back(innerLeft[i]); // down the left inside
    for (std::size_t i = 0; i + 1 < outerLeft.size(); ++i)
      ring.push_back(outerLeft[i]); // up the left outside
    return SmoothCurve(ring, true);
  }
  // The fringe of a bald head on one side: above and behind the ear.
  QPainterPath Fringe(double side) const {
    const double s = p_.sides;
    const double top = p_.templeY;
    std::vector<QPointF> points = {Side(side, 62.0, top + 10.0),
                                   Side(side, 69.0, top),
                                   Side(side, 74.5 + s, top + 8.0),
                                   Side(side, 75.0 + s, 128.0),
                                   Side(side, 71.0 + s * 0.3, p_.burnY + 4.0),
                                   Side(side, 66.0, p_.burnY),
                                   Side(side, 64.5, 130.0)};
    for (QPointF& point : points)
      point = Shaped(point);
    return SmoothCurve(points, true);
  }

  // The direction in which hair runs at a point.
  QPointF Flow(QPointF at) const {
    const QPointF radial = Unit(at - HeadCentre);
    const QPointF around(-radial.y(), radial.x()); // clockwise on screen: over the top towards the right
    const double side = at.x() >= FaceX + p_.part ? 1.0 : -1.0;
    if (p_.fringe > 0.0 && at.y() > p_.fringe - 30.0 && std::abs(at.x() - FaceX) < 56.0)
      return Unit(QPointF((at.x() - FaceX) / 90.0, 1.0)); // a fringe falls over the forehead
    switch (p_.style) {
    case Style::PartedLeft:
    case Style::PartedRight:
      return Unit(around * side + radial * 0.25);
    case Style::Long: {
      const QPointF over = Unit(around * side + radial * 0.15);
      const double down = std::clamp((at.y() - 95.0) / 40.0, 0.0, 1.0);
      return Unit(over * (1.0 - down) + QPointF(side * 0.12, 1.0) * down);
    }
    case Style::SweptBack:
    case Style::TiedBack:
      return Unit(radial + around * (side * 0.15));
    case Style::BaldFringe:
      return Unit(QPointF(side * 0.9, 0.5));
    case Style::Receding:
    case Style::Short:
      return Unit(radial * 0.7 + around * (side * 0.55));
    case Style::CrewCut:
    case Style::Curly:
      return radial;
    }
    return radial;
  }

  void Mass(const QPainterPath& region) {
    board_.Cover(region);
    const double tone = p_.tone;
    board_.Tone(region, 0.06 + tone * 0.55, 1.5);
    // Depth: darker away from the light (lower right) and where the hair meets the face.
    QPainterPath lit;
    lit.addEllipse(QPointF(FaceX - 40.0, 45.0), 55.0, 40.0);
    board_.Tone(region.subtracted(lit), 0.05 + tone * 0.3, 10.0, region);
    board_.SetClip(region);
    if (p_.style == Style::Curly)
      Curls(region);
    else
      Strands(region);
    board_.ClearClip();
    Silhouette(region);
  }

  void Strands(const QPainterPath& region) {
    const QRectF bounds = region.boundingRect();
    const double area = bounds.width() * bounds.height();
    const bool shortHair = p_.style == Style::CrewCut;
    const double spacing = shortHair ? 9.0 : 16.0;
    const double small = p_.style == Style::BaldFringe ? 5.0 : 1.0; // a fringe's few hairs are drawn closely
    const int count = int(area / spacing * p_.density * (0.6 + p_.tone) * small / (shortHair ? 4.0 : 6.0));
    const double maxLength = shortHair ? 5.0 : (p_.style == Style::Long ? 90.0 : 38.0);
    for (int i = 0, tries = 0; i < count && tries < count * 10; ++tries) {
      QPointF at(r_.Uniform(bounds.left(), bounds.right()), r_.Uniform(bounds.top(), bounds.bottom()));
      if (!region.contains(at)) continue;
      ++i;
      const double length = maxLength * r_.Uniform(0.35, 1.0);
      const double wave = p_.curl * r_.Uniform(-1.0, 1.0);
      QPainterPath strand(at);
      QPointF point = at;
      const double step = 2.0;
      double travelled = 0.0;
      while (travelled < length) {
        QPointF direction = Flow(point);
        const double bend = wave * std::sin(travelled * 0.25);
        direction = Unit(direction + QPointF(-direction.y(), direction.x()) * bend);
        point += direction * step;
        travelled += step;
        strand.lineTo(point);
        if (!region.contains(point) && travelled > 4.0) break;
      }
      const double dark = std::clamp(0.35 + p_.tone * 1.1 + r_.Uniform(-0.15, 0.15), 0.2, 1.0);
      board_.Stroke(strand, r_.Uniform(0.5, 0.95), dark, {0.3, 0.45, 0.1, 0.2});
    }
    // Roots along the hairline: short strokes into the hair, so the edge is soft and hairy.
    if (p_.style != Style::BaldFringe) {
      const auto right = Inner(1.0), left = Inner(-1.0);
      std::vector<QPointF> line(left.rbegin(), left.rend());
      line.insert(line.end(), right.begin() + 1, right.end());
      const QPainterPath hairline = SmoothCurve(line);
      const int roots = int(hairline.length() / 1.6);
      for (int i = 0; i < roots; ++i) {
        const QPointF at = hairline.pointAtPercent((i + r_.Uniform(0.0, 1.0)) / roots);
        const QPointF direction = Flow(at);
        const double length = r_.Uniform(2.5, shortHair ? 4.0 : 7.0);
        QPainterPath root(at - direction * 0.5);
        root.quadTo(at + direction * (length * 0.5) + QPointF(r_.Uniform(-1, 1), 0), at + direction * length);
        board_.Stroke(root, r_.Uniform(0.45, 0.8), std::clamp(0.3 + p_.tone, 0.2, 0.95), {0.5, 0.4, 0.1, 0.0});
      }
    }
  }

  void Curls(const QPainterPath& region) {
    const QRectF bounds = region.boundingRect();
    const int count = int(bounds.width() * bounds.height() / 34.0 * p_.density);
    for (int i = 0, tries = 0; i < count && tries < count * 10; ++tries) {
      const QPointF at(r_.Uniform(bounds.left(), bounds.right()), r_.Uniform(bounds.top(), bounds.bottom()));
      if (!region.contains(at)) continue;
      ++i;
      const double radius = r_.Uniform(2.2, 4.2);
      const double start = r_.Uniform(100.0, 200.0); // open towards the upper left, where the light falls
      QPainterPath curl;
      curl.arcMoveTo(QRectF(at.x() - radius, at.y() - radius, 2 * radius, 2 * radius), start);
      curl.arcTo(QRectF(at.x() - radius, at.y() - radius, 2 * radius, 2 * radius), start, r_.Uniform(160.0, 240.0));
      board_.Stroke(curl, r_.Uniform(0.5, 0.85), std::clamp(0.25 + p_.tone * 0.9, 0.25, 0.95), {0.3, 0.3, 0.1, 0.6});
    }
  }

  // The outer edge, drawn as a few overlapping strokes rather than one hard line.
  void Silhouette(const QPainterPath& region) {
    (void)region;
    if (p_.style == Style::BaldFringe) return;
    const auto right = Outer(1.0), left = Outer(-1.0);
    std::vector<QPointF> line = left;
    line.insert(line.end(), right.rbegin() + 1, right.rend());
    const QPainterPath edge = SmoothCurve(line);
    const int pieces = 7;
    for (int i = 0; i < pieces; ++i) {
      const double a = std::max(0.0, (i - 0.15) / pieces), b = std::min(1.0, (i + 1.15) / pieces);
      QPainterPath piece(edge.pointAtPercent(a));
      for (int k = 1; k <= 12; ++k)
        piece.lineTo(edge.pointAtPercent(a + (b - a) * k / 12.0));
      board_.Stroke(piece, p_.style == Style::Curly ? 1.0 : 1.4, 0.85, {0.25, 0.25, 0.2, 0.6});
    }
  }

  void Parting() {
    if (p_.part == 0.0 || p_.style == Style::Long) return;
    const double x = FaceX + p_.part;
    QPainterPath line(QPointF(x, p_.hairline + 1.0));
    line.quadTo(QPointF(x + p_.part * 0.1, Lerp(p_.hairline, 35.0 + p_.rise, 0.5)),
                QPointF(x + p_.part * 0.25, 40.0 + p_.rise - p_.top * 0.3));
    board_.Stroke(line, 1.0, 0.75, {0.2, 0.5, 0.2, 0.0});
  }

  void BaldCrown() {
    auto skull = SkullRight();
    for (QPointF& point : skull)
      point = Shaped(point);
    std::vector<QPointF> line = Mirrored(std::vector<QPointF>(skull.begin() + 2, skull.end()));
    line.pop_back();
    for (std::size_t i = skull.size() - 1; i >= 2; --i)
      line.push_back(skull[i]);
    board_.Stroke(SmoothCurve(line), 1.7, 1.0, {0.15, 0.15, 0.2, 0.6});
    // The crown's form: a few curved pencil strokes on its shadow side, the lit side left white.
    for (int k = 0; k < 7; ++k) {
      const double out = 50.0 + k * 3.2;
      QPainterPath stroke = SmoothCurve({Shaped(Side(1.0, out - 18.0, 48.0 + k * 1.5)),
                                         Shaped(Side(1.0, out - 4.0, 62.0 + k)), Shaped(Side(1.0, out, 84.0))});
      board_.Stroke(stroke, 0.6, 0.22 + 0.03 * k, {0.4, 0.4, 0.05, 0.0});
    }
  }

  // Hair tied in a bun on the crown to one side, inside the crown envelope so that any hat covers it.
  void Bun(double side) {
    QPainterPath bun;
    const QPointF c = Side(side, 30.0, 38.0 + p_.rise * 0.5);
    bun.addEllipse(c, 15.0, 11.0);
    const QPainterPath shown = bun.intersected(envelope_);
    board_.Cover(shown);
    board_.Tone(shown, 0.1 + p_.tone * 0.5, 1.5);
    board_.SetClip(shown);
    for (int i = 0; i < 30; ++i) {
      const double a = r_.Uniform(0.0, 2.0 * M_PI);
      QPainterPath strand(c + QPointF(std::cos(a) * 4.0, std::sin(a) * 3.0));
      strand.quadTo(c + QPointF(std::cos(a + 0.6) * 12.0, std::sin(a + 0.6) * 9.0),
                    c + QPointF(std::cos(a + 1.0) * 16.0, std::sin(a + 1.0) * 12.0));
      board_.Stroke(strand, r_.Uniform(0.5, 0.9), std::clamp(0.4 + p_.tone, 0.3, 1.0), {0.2, 0.4, 0.1, 0.2});
    }
    board_.ClearClip();
    board_.Stroke(shown, 1.2, 0.85, {0.0, 0.0, 1.0, 0.5});
  }

  void Tail(double side) {
    QPainterPath tail =
        SmoothCurve({Side(side, 74.0, 140.0), Side(side, 84.0, 150.0), Side(side, 88.0, 190.0), Side(side, 84.0, 226.0),
                     Side(side, 78.0, 228.0), Side(side, 78.0, 190.0), Side(side, 73.0, 155.0)},
                    true);
    board_.Cover(tail);
    board_.Tone(tail, 0.1 + p_.tone * 0.5, 1.5);
    board_.SetClip(tail);
    for (int i = 0; i < 26; ++i) {
      const double x = r_.Uniform(73.0, 89.0);
      QPainterPath strand(Side(side, x, 142.0));
      strand.cubicTo(Side(side, x + 4.0, 170.0), Side(side, x - 3.0, 205.0), Side(side, x - 1.0, 230.0));
      board_.Stroke(strand, r_.Uniform(0.5, 0.9), std::clamp(0.4 + p_.tone, 0.3, 1.0), {0.2, 0.4, 0.1, 0.2});
    }
    board_.ClearClip();
    board_.Stroke(SmoothCurve({Side(side, 74.0, 140.0), Side(side, 84.0, 150.0), Side(side, 88.0, 190.0),
                               Side(side, 84.0, 226.0)}),
                  1.2, 0.8, {0.2, 0.3, 0.15, 0.6});
    // The band that ties it.
    QPainterPath band(Side(side, 76.0, 152.0));
    band.quadTo(Side(side, 81.0, 155.0), Side(side, 86.0, 152.0));
    board_.Stroke(band, 2.0, 0.9, {0.1, 0.1, 0.4, 0.0});
  }

  void Wrinkles() {
    const double top = p_.style == Style::BaldFringe ? 86.0 : p_.hairline + 8.0;
    for (int i = 0; i < 3; ++i) {
      const double y = top + i * 6.5 + r_.Uniform(-1.0, 1.0);
      if (y > 118.0) break;
      const double half = 22.0 - i * 3.0 + r_.Uniform(-3.0, 3.0);
      QPainterPath line = SmoothCurve({QPointF(FaceX - half, y + 1.5), QPointF(FaceX - half * 0.3, y - 0.5),
                                       QPointF(FaceX + half * 0.4, y), QPointF(FaceX + half, y + 1.8)});
      board_.Stroke(line, 0.8, 0.45, {0.4, 0.4, 0.05, 0.3});
    }
  }

  HairParams p_;
  int number_;
  KitRandom r_;
  InkBoard board_;
  QPainterPath envelope_;
};
} // namespace

TDib8 DrawHair(int number) {
  HairDrawing drawing(ChooseHair(number), number);
  return drawing.Draw();
}
