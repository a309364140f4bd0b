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
  double hairline;  // y of the hairline at the centre
  double templeY;   // y of the hairline's corners at the temples
  double cornerDip; // the hairline between centre and temples: + lower, - receding
  double burnY;     // bottom of the sideburns
  double tone;      // how dark the hair is
  double density;   // strands per area
  double curl;      // waviness of strands
  double part;      // offset of the parting from the centre line
  bool widowsPeak;
  bool wrinkles; // forehead lines
};

HairParams ChooseHair(int number) {
  KitRandom r(4, number);
  HairParams p{};
  p.style = Style((number - 1) % 10);
  p.top = r.Uniform(5.0, 12.0);
  p.sides = r.Uniform(2.0, 6.0);
  p.hairline = r.Uniform(82.0, 96.0);
  p.templeY = r.Uniform(100.0, 110.0);
  p.cornerDip = r.Uniform(1.0, 7.0);
  p.burnY = r.Uniform(140.0, 154.0);
  p.tone = r.Uniform(0.08, 0.55);
  p.density = r.Uniform(0.8, 1.3);
  p.curl = r.Uniform(0.0, 0.35);
  p.part = 0.0;
  p.widowsPeak = r.Chance(0.15);
  p.wrinkles = false;
  switch (p.style) {
  case Style::Short:
    break;
  case Style::CrewCut:
    p.top = r.Uniform(2.0, 5.0);
    p.sides = r.Uniform(0.5, 2.0);
    p.hairline = r.Uniform(84.0, 94.0);
    p.burnY = r.Uniform(136.0, 146.0);
    break;
  case Style::PartedLeft:
    p.part = -r.Uniform(16.0, 30.0);
    p.top = r.Uniform(8.0, 14.0);
    break;
  case Style::PartedRight:
    p.part = r.Uniform(16.0, 30.0);
    p.top = r.Uniform(8.0, 14.0);
    break;
  case Style::SweptBack:
    p.top = r.Uniform(10.0, 16.0);
    p.hairline = r.Uniform(78.0, 90.0);
    break;
  case Style::Curly:
    p.top = r.Uniform(12.0, 17.0);
    p.sides = r.Uniform(8.0, 16.0);
    p.curl = 1.0;
    break;
  case Style::Long:
    p.top = r.Uniform(6.0, 11.0);
    p.sides = r.Uniform(10.0, 22.0);
    p.part = r.Uniform(-6.0, 6.0);
    p.burnY = 234.0;
    p.hairline = r.Uniform(82.0, 92.0);
    break;
  case Style::BaldFringe:
    p.top = 0.0;
    p.sides = r.Uniform(2.0, 6.0);
    p.hairline = 0.0;
    p.wrinkles = r.Chance(0.7);
    break;
  case Style::Receding:
    p.hairline = r.Uniform(62.0, 76.0);
    p.cornerDip = -r.Uniform(8.0, 16.0);
    p.templeY = r.Uniform(88.0, 98.0);
    p.top = r.Uniform(3.0, 8.0);
    p.wrinkles = r.Chance(0.6);
    break;
  case Style::TiedBack:
    p.top = r.Uniform(3.0, 6.0);
    p.sides = r.Uniform(1.0, 3.0);
    p.hairline = r.Uniform(80.0, 90.0);
    p.burnY = r.Uniform(136.0, 142.0);
    break;
  }
  return p;
}

// The bare skull, right half, from the temple up to the crown.
std::vector<QPointF> SkullRight() {
  return {Side(1.0, 69.0, 146.0), Side(1.0, 71.5, 126.0), Side(1.0, 73.5, 104.0), Side(1.0, 72.5, 80.0),
          Side(1.0, 65.0, 58.0),  Side(1.0, 48.0, 41.0),  Side(1.0, 24.0, 33.0),  Side(1.0, 0.0, 31.0)};
}

const QPointF HeadCentre(FaceX, 122.0);

QPointF Unit(QPointF v) {
  const double d = std::hypot(v.x(), v.y());
  return d > 0.0 ? v / d : QPointF(0.0, 1.0);
}

class HairDrawing {
public:
  HairDrawing(const HairParams& p, int number) : p_(p), r_(104, number), board_(BoardFor(4)) {}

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
    if (p_.style == Style::TiedBack) Tail(number() % 2 == 0 ? 1.0 : -1.0);
    if (p_.wrinkles) Wrinkles();
    return board_.Finish();
  }

private:
  int number() const { return int(p_.part * 0.0) + number_; }

  // The hair's outer silhouette, right half, from the side's bottom up to the crown.
  std::vector<QPointF> OuterRight() const {
    const double s = p_.sides, t = p_.top;
    if (p_.style == Style::Long) {
      return {Side(1.0, 72.0 + s * 0.5, 236.0),
              Side(1.0, 76.0 + s, 205.0),
              Side(1.0, 77.0 + s, 160.0),
              Side(1.0, 76.5 + s * 0.9, 120.0),
              Side(1.0, 75.0 + s * 0.6 + t * 0.3, 84.0),
              Side(1.0, 66.0 + t * 0.55, 57.0 - t * 0.4),
              Side(1.0, 48.0 + t * 0.4, 40.0 - t * 0.7),
              Side(1.0, 24.0 + t * 0.2, 32.0 - t * 0.95),
              Side(1.0, 0.0, 31.0 - t)};
    }
    return {Side(1.0, 70.5 + s * 0.3, p_.burnY + 6.0),
            Side(1.0, 73.0 + s * 0.8, 128.0),
            Side(1.0, 75.0 + s, 104.0),
            Side(1.0, 74.0 + s * 0.8 + t * 0.3, 80.0),
            Side(1.0, 66.0 + t * 0.55, 57.0 - t * 0.4),
            Side(1.0, 48.0 + t * 0.4, 40.0 - t * 0.7),
            Side(1.0, 24.0 + t * 0.2, 32.0 - t * 0.95),
            Side(1.0, 0.0, 31.0 - t)};
  }
  // The hairline and the front of the sideburn, right half, from the centre to the sideburn's bottom.
  std::vector<QPointF> InnerRight() const {
    const double h = p_.hairline;
    std::vector<QPointF> points{Side(1.0, 0.0, h + (p_.widowsPeak ? 5.0 : 0.0)),
                                Side(1.0, 17.0, h + p_.cornerDip * 0.3),
                                Side(1.0, 36.0, h + p_.cornerDip),
                                Side(1.0, 52.0, p_.templeY),
                                Side(1.0, 61.0, std::max(p_.templeY + 10.0, 118.0)),
                                Side(1.0, 64.5, 134.0)};
    if (p_.style == Style::Long) {
      points.push_back(Side(1.0, 68.5, 170.0));
      points.push_back(Side(1.0, 70.0, 232.0));
    } else {
      points.push_back(Side(1.0, 66.0, p_.burnY));
    }
    return points;
  }
  QPainterPath Region() const {
    const auto outer = OuterRight(), inner = InnerRight();
    std::vector<QPointF> ring(outer.rbegin(), outer.rend()); // crown down the right outside
    ring.pop_back();
    ring.push_back(outer.front());
    for (auto it = inner.rbegin(); it != inner.rend(); ++it)
      ring.push_back(*it); // up the right inside
    for (std::size_t i = 1; i < inner.size(); ++i)
      ring.push_back(MirrorPoint(inner[i]));
    for (std::size_t i = 0; i + 1 < outer.size(); ++i)
      ring.push_back(MirrorPoint(outer[i]));
    return SmoothCurve(ring, true);
  }
  // The fringe of a bald head on one side: above and behind the ear.
  QPainterPath Fringe(double side) const {
    const double s = p_.sides;
    return SmoothCurve({Side(side, 63.0, 104.0), Side(side, 70.0, 94.0), Side(side, 74.5 + s, 102.0),
                        Side(side, 75.0 + s, 128.0), Side(side, 71.0 + s * 0.3, 152.0), Side(side, 66.0, 148.0),
                        Side(side, 64.5, 130.0)},
                       true);
  }

  // The direction in which hair runs at a point.
  QPointF Flow(QPointF at) const {
    const QPointF radial = Unit(at - HeadCentre);
    const QPointF around(-radial.y(), radial.x()); // clockwise on screen: over the top towards the right
    const double side = at.x() >= FaceX + p_.part ? 1.0 : -1.0;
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
    board_.Tone(region.subtracted(lit), 0.05 + tone * 0.3, 10.0);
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
    const int count = int(area / spacing * p_.density * (0.6 + p_.tone) / (shortHair ? 4.0 : 6.0));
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
      const auto inner = InnerRight();
      std::vector<QPointF> line = Mirrored(inner);
      std::reverse(line.begin(), line.end());
      line.insert(line.end(), inner.begin() + 1, inner.end());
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
    const int count = int(bounds.width() * bounds.height() / 22.0 * p_.density);
    for (int i = 0, tries = 0; i < count && tries < count * 10; ++tries) {
      const QPointF at(r_.Uniform(bounds.left(), bounds.right()), r_.Uniform(bounds.top(), bounds.bottom()));
      if (!region.contains(at)) continue;
      ++i;
      const double radius = r_.Uniform(2.0, 4.0);
      const double start = r_.Uniform(0.0, 360.0);
      QPainterPath curl;
      curl.arcMoveTo(QRectF(at.x() - radius, at.y() - radius, 2 * radius, 2 * radius), start);
      curl.arcTo(QRectF(at.x() - radius, at.y() - radius, 2 * radius, 2 * radius), start, r_.Uniform(200.0, 300.0));
      board_.Stroke(curl, r_.Uniform(0.6, 1.0), std::clamp(0.4 + p_.tone, 0.3, 1.0), {0.3, 0.3, 0.15, 0.5});
    }
  }

  // The outer edge, drawn as a few overlapping strokes rather than one hard line.
  void Silhouette(const QPainterPath& region) {
    (void)region;
    if (p_.style == Style::BaldFringe) return;
    const auto outer = OuterRight();
    std::vector<QPointF> line = Mirrored(outer);
    line.pop_back();
    line.insert(line.end(), outer.rbegin(), outer.rend());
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
    line.quadTo(QPointF(x + p_.part * 0.1, Lerp(p_.hairline, 35.0, 0.5)),
                QPointF(x + p_.part * 0.25, 40.0 - p_.top * 0.3));
    board_.Stroke(line, 1.0, 0.75, {0.2, 0.5, 0.2, 0.0});
  }

  void BaldCrown() {
    const auto skull = SkullRight();
    std::vector<QPointF> line = Mirrored(std::vector<QPointF>(skull.begin() + 2, skull.end()));
    line.pop_back();
    for (std::size_t i = skull.size() - 1; i >= 2; --i)
      line.push_back(skull[i]);
    board_.Stroke(SmoothCurve(line), 1.7, 1.0, {0.15, 0.15, 0.2, 0.6});
    // Shading on the crown's right side, the highlight on the left left white.
    QPainterPath crown = SmoothCurve(line, true);
    QPainterPath lit;
    lit.addEllipse(QPointF(FaceX - 25.0, 50.0), 40.0, 22.0);
    QPainterPath dark;
    dark.addEllipse(QPointF(FaceX + 60.0, 80.0), 20.0, 35.0);
    board_.Tone(crown.intersected(dark), 0.25, 8.0);
  }

  void Tail(double side) {
    QPainterPath tail =
        SmoothCurve({Side(side, 74.0, 140.0), Side(side, 84.0, 150.0), Side(side, 88.0, 190.0), Side(side, 84.0, 232.0),
                     Side(side, 78.0, 234.0), Side(side, 78.0, 190.0), Side(side, 73.0, 155.0)},
                    true);
    board_.Cover(tail);
    board_.Tone(tail, 0.1 + p_.tone * 0.5, 1.5);
    board_.SetClip(tail);
    for (int i = 0; i < 26; ++i) {
      const double x = r_.Uniform(73.0, 89.0);
      QPainterPath strand(Side(side, x, 142.0));
      strand.cubicTo(Side(side, x + 4.0, 170.0), Side(side, x - 3.0, 205.0), Side(side, x - 1.0, 236.0));
      board_.Stroke(strand, r_.Uniform(0.5, 0.9), std::clamp(0.4 + p_.tone, 0.3, 1.0), {0.2, 0.4, 0.1, 0.2});
    }
    board_.ClearClip();
    board_.Stroke(SmoothCurve({Side(side, 74.0, 140.0), Side(side, 84.0, 150.0), Side(side, 88.0, 190.0),
                               Side(side, 84.0, 232.0)}),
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
  KitRandom r_;
  InkBoard board_;
  int number_ = 0;
};
} // namespace

TDib8 DrawHair(int number) {
  HairDrawing drawing(ChooseHair(number), number);
  return drawing.Draw();
}
