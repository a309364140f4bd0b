// @file The drawing board: ink in a supersampled layer, shading in a soft layer, both reduced onto
// the grey ramp at the end.
#include "ink.h"

#include "palette.h"
#include "random.h"

#include <QTransform>
#include <algorithm>
#include <cmath>

namespace {
// Each canvas pixel is 4 x 4 = 16 samples of the ink layer. The constructor, Ink and Finish must
// all use this same factor.
constexpr int Supersample = 4;
// Levels at or above this become white, that is transparent on the canvas.
constexpr int WhiteThreshold = 250;
// The mirror axis in canvas pixels: x = 100 is mirrored to 2 * 143 - 100 = 186.
constexpr double FaceCentreX = 143.0;

// Points of the path every `step` pixels along its length, per subpath.
std::vector<std::vector<QPointF>> Resample(const QPainterPath& path, double step) {
  std::vector<std::vector<QPointF>> result;
  // Curves are flattened at eight times their size and the points divided back, so that the
  // straight pieces follow the curve more closely than they would at natural size.
  const double fine = 8.0;
  for (const QPolygonF& polygon : path.toSubpathPolygons(QTransform::fromScale(fine, fine))) {
    if (polygon.size() < 2) continue;
    std::vector<QPointF> points;
    QPointF previous = polygon[0] / fine;
    points.push_back(previous);
    double carried = 0.0;
    for (int i = 1; i < polygon.size(); ++i) {
      const QPointF next = polygon[i] / fine;
      const double segment = std::hypot(next.x() - previous.x(), next.y() - previous.y());
      // The distance walked since the last point is carried over corners, which keeps the spacing
      // even. With step 0.35 and two segments of 0.5, the first gives a point at 0.35 and carries
      // 0.15, and the second gives one at 0.20. A segment of zero length skips the loop and so its
      // division.
      double along = step - carried;
      while (along <= segment) {
        points.push_back(previous + (next - previous) * (along / segment));
        along += step;
      }
      carried = segment - (along - step);
      previous = next;
    }
    // The true end of the subpath is added unless a point already lies within a quarter step of
    // it, so strokes reach their end without a near duplicate there.
    if (std::hypot(points.back().x() - previous.x(), points.back().y() - previous.y()) > step * 0.25)
      points.push_back(previous);
    if (points.size() >= 2) result.push_back(std::move(points));
  }
  return result;
}

double Smoothstep(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

// Three box blurs of radius r approximate a gaussian; zero outside the buffer. The vertical pass keeps a
// running sum per column and walks the rows in order, so that it reads memory as it lies.
void Blur(std::vector<float>& values, int width, int height, int radius) {
  if (radius <= 0) return;
  // The divisor stays at the full window even at the borders, which makes everything outside count
  // as zero: with radius 2 and all values 1, the first pixel of a row gets 3 / 5 = 0.6 in one
  // pass.
  const float scale = 1.0f / float(2 * radius + 1);
  std::vector<float> scratch(values.size());
  const auto horizontal = [&](const std::vector<float>& from, std::vector<float>& to) {
    for (int y = 0; y < height; ++y) {
      const float* in = from.data() + std::size_t(y) * width;
      float* out = to.data() + std::size_t(y) * width;
      float sum = 0.0f;
      for (int x = 0; x <= std::min(radius, width - 1); ++x)
        sum += in[x];
      for (int x = 0; x < width; ++x) {
        out[x] = sum * scale;
        // Slides the window on to x + 1: one value enters on the right and one leaves on the left,
        // so the cost per pixel does not grow with the radius.
        if (x + radius + 1 < width) sum += in[x + radius + 1];
        if (x - radius >= 0) sum -= in[x - radius];
      }
    }
  };
  std::vector<float> sums(static_cast<std::size_t>(width));
  const auto vertical = [&](const std::vector<float>& from, std::vector<float>& to) {
    const auto row = [&](int y) { return from.data() + std::size_t(y) * width; };
    std::fill(sums.begin(), sums.end(), 0.0f);
    for (int y = 0; y <= std::min(radius, height - 1); ++y)
      for (int x = 0; x < width; ++x)
        sums[std::size_t(x)] += row(y)[x];
    for (int y = 0; y < height; ++y) {
      float* out = to.data() + std::size_t(y) * width;
      for (int x = 0; x < width; ++x)
        out[x] = sums[std::size_t(x)] * scale;
      if (y + radius + 1 < height)
        for (int x = 0; x < width; ++x)
          sums[std::size_t(x)] += row(y + radius + 1)[x];
      if (y - radius >= 0)
        for (int x = 0; x < width; ++x)
          sums[std::size_t(x)] -= row(y - radius)[x];
    }
  };
  // Each round goes from values to scratch and back, so the result ends up in values.
  for (int k = 0; k < 3; ++k) {
    horizontal(values, scratch);
    vertical(scratch, values);
  }
}

// A fixed grain per pixel, so that pencil shading is not a flat fill.
double Grain(int x, int y) {
  // The hash depends on x and y alone, so a pixel keeps its grain from run to run. The factor runs
  // from 0.9 to 1.06, which is why Finish limits the product to 1.
  std::uint64_t h = std::uint64_t(x) * 0x9E3779B1u + std::uint64_t(y) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return 0.9 + 0.16 * double(h % 1024) / 1023.0;
}
} // namespace

// Each span between two points becomes one cubic Bezier. Its control points lie a sixth of the
// vector between the neighbouring points away from the span's ends, so that the spans meet with
// the same tangent. Fewer than two points give an empty path.
QPainterPath SmoothCurve(const std::vector<QPointF>& points, bool closed) {
  QPainterPath path;
  const int n = int(points.size());
  if (n < 2) return path;
  auto at = [&](int i) {
    // Closed curves wrap around, and adding n handles negative indices: with n = 5, index -1
    // becomes (-1 + 5) % 5 = 4. Open curves repeat their end points instead.
    if (closed) return points[std::size_t((i % n + n) % n)];
    return points[std::size_t(std::clamp(i, 0, n - 1))];
  };
  path.moveTo(points[0]);
  const int segments = closed ? n : n - 1;
  for (int i = 0; i < segments; ++i) {
    const QPointF p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    path.cubicTo(p1 + (p2 - p0) / 6.0, p2 - (p3 - p1) / 6.0, p2);
  }
  if (closed) path.closeSubpath();
  return path;
}

QPointF MirrorPoint(QPointF point) { return {2.0 * FaceCentreX - point.x(), point.y()}; }

QPainterPath MirrorPath(const QPainterPath& path) {
  return QTransform(-1.0, 0.0, 0.0, 1.0, 2.0 * FaceCentreX, 0.0).map(path);
}

InkBoard::InkBoard(int width, int height, double left, double top)
    : width_(width), height_(height), left_(left), top_(top),
      ink_(width * Supersample, height * Supersample, QImage::Format_ARGB32_Premultiplied),
      tone_(std::size_t(width) * height, 0.0f), cover_(std::size_t(width) * height, false),
      screen_(std::size_t(width) * height, false) {
  // A QImage made from a size alone has undefined contents, so it must be cleared before ink is
  // blended onto it.
  ink_.fill(Qt::transparent);
}

// Every subpath becomes one closed outline: the left side is collected forwards, the right side is
// appended backwards, and the polygon is filled. Tapers are fractions of each subpath's own
// length.
void InkBoard::Stroke(const QPainterPath& path, double width, double darkness, StrokeShape shape) {
  const double lightX = std::sqrt(0.5), lightY = std::sqrt(0.5); // towards the shadow side
  for (const auto& points : Resample(path, 0.35)) {
    const std::size_t n = points.size();
    double total = 0.0;
    std::vector<double> along(n, 0.0);
    for (std::size_t i = 1; i < n; ++i) {
      total += std::hypot(points[i].x() - points[i - 1].x(), points[i].y() - points[i - 1].y());
      along[i] = total;
    }
    // A subpath without length has no direction, and the division by total below would fail.
    if (total <= 0.0) continue;
    QPolygonF outline;
    std::vector<QPointF> right;
    for (std::size_t i = 0; i < n; ++i) {
      // The direction at a point comes from the points on both sides of it, or from the point and
      // its one neighbour at an end.
      const QPointF a = points[i == 0 ? 0 : i - 1], b = points[i + 1 < n ? i + 1 : n - 1];
      double dx = b.x() - a.x(), dy = b.y() - a.y();
      const double d = std::hypot(dx, dy);
      if (d <= 0.0) continue;
      dx /= d;
      dy /= d;
      const double nx = dy, ny = -dx; // the left side on screen
      const double s = along[i] / total;
      double profile = 1.0;
      if (shape.taperIn > 0.0 && s < shape.taperIn) profile = Smoothstep(s / shape.taperIn);
      if (shape.taperOut > 0.0 && s > 1.0 - shape.taperOut)
        profile = std::min(profile, Smoothstep((1.0 - s) / shape.taperOut));
      // Lifts the taper so that the ends keep the tip's width. With taperIn 0.3 and tip 0.15, a
      // point at s = 0.15 has Smoothstep(0.5) = 0.5 and so 0.15 + 0.85 * 0.5 = 0.575 of the width.
      profile = shape.tip + (1.0 - shape.tip) * profile;
      // The bias grows as the left normal turns towards the lower right, up to 1 + lightBias. Both
      // sides use the same half width, so the stroke stays centred on its path; reversing the path
      // moves the extra width elsewhere.
      const double bias = 1.0 + shape.lightBias * std::max(0.0, nx * lightX + ny * lightY);
      const double half = 0.5 * width * profile * bias;
      outline << QPointF(points[i].x() + nx * half, points[i].y() + ny * half);
      right.emplace_back(points[i].x() - nx * half, points[i].y() - ny * half);
    }
    for (auto it = right.rbegin(); it != right.rend(); ++it)
      outline << *it;
    QPainter& painter = Ink();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, std::clamp(int(std::lround(darkness * 255.0)), 0, 255)));
    // The winding rule keeps the stroke solid where a tight curve makes the outline overlap
    // itself; the odd-even rule would leave holes there.
    painter.drawPolygon(outline, Qt::WindingFill);
    // Round the ends so that thick strokes do not end square.
    const double startHalf = 0.5 * width * shape.tip, endHalf = startHalf;
    if (startHalf > 0.3) painter.drawEllipse(points.front(), startHalf, startHalf);
    if (endHalf > 0.3) painter.drawEllipse(points.back(), endHalf, endHalf);
  }
}

// The painter is built on first use and kept until the clip changes or Finish ends it. Points are
// first shifted by the corner and then scaled, so canvas x = left + 1 lands on sample 4. The clip
// is set after the transform because its path is in canvas pixels too.
QPainter& InkBoard::Ink() {
  if (!ink_painter_) {
    ink_painter_ = std::make_unique<QPainter>(&ink_);
    ink_painter_->setRenderHint(QPainter::Antialiasing);
    ink_painter_->scale(Supersample, Supersample);
    ink_painter_->translate(-left_, -top_);
    if (clipped_) ink_painter_->setClipPath(clip_);
  }
  return *ink_painter_;
}

// Dropping the painter makes the next call of Ink build one with the new clip. A reference taken
// from Ink before this call is no longer valid after it.
void InkBoard::SetClip(const QPainterPath& area) {
  ink_painter_.reset();
  clip_ = area;
  clipped_ = true;
}

void InkBoard::ClearClip() {
  ink_painter_.reset();
  clipped_ = false;
}

// Painting through Ink makes the current clip apply here. Tone, Cover and Screen work from
// Coverage, which paints on an image of its own and ignores the clip.
void InkBoard::Fill(const QPainterPath& area, double darkness) {
  Ink().fillPath(area, QColor(0, 0, 0, std::clamp(int(std::lround(darkness * 255.0)), 0, 255)));
}

QImage InkBoard::Coverage(const QPainterPath& area) const {
  QImage image(width_, height_, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(-left_, -top_);
  painter.fillPath(area, Qt::black);
  return image;
}

void InkBoard::Tone(const QPainterPath& area, double darkness, double softness, const QPainterPath& within) {
  const QImage coverage = Coverage(area);
  std::vector<float> layer(tone_.size());
  for (int y = 0; y < height_; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(coverage.constScanLine(y));
    for (int x = 0; x < width_; ++x)
      layer[std::size_t(y) * width_ + x] = float(qAlpha(line[x])) / 255.0f;
  }
  // Half the softness is the blur radius; a softness below 1 rounds to radius 0 and leaves the
  // area's edge as it is.
  Blur(layer, width_, height_, int(std::lround(softness / 2.0)));
  // The mask has to follow the blur, which would otherwise smear the shading back over the edge of
  // the form.
  if (!within.isEmpty()) {
    const QImage inside = Coverage(within);
    for (int y = 0; y < height_; ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(inside.constScanLine(y));
      for (int x = 0; x < width_; ++x)
        layer[std::size_t(y) * width_ + x] *= float(qAlpha(line[x])) / 255.0f;
    }
  }
  for (std::size_t i = 0; i < tone_.size(); ++i) {
    const float t = std::clamp(layer[i] * float(darkness), 0.0f, 1.0f);
    // Layers darken what is left of the light, so the sum cannot pass 1: 0.5 over 0.5 gives 1 -
    // 0.5 * 0.5 = 0.75.
    tone_[i] = 1.0f - (1.0f - tone_[i]) * (1.0f - t);
  }
}

void InkBoard::Hatch(const QPainterPath& area, double angle, double spacing, double width, double darkness,
                     std::uint64_t seed) {
  KitRandom random(seed);
  const QRectF bounds = area.boundingRect();
  const double radians = angle * M_PI / 180.0;
  const QPointF direction(std::cos(radians), std::sin(radians));
  const QPointF across(-direction.y(), direction.x());
  const QPointF centre = bounds.center();
  // Half the diagonal of the bounds, plus a margin, lets the lines span the area at every angle.
  const double reach = std::hypot(bounds.width(), bounds.height()) / 2.0 + 1.0;
  // The spacing must be above zero, or the offset would not advance.
  for (double offset = -reach; offset <= reach; offset += spacing) {
    const QPointF base = centre + across * (offset + random.Uniform(-0.2, 0.2) * spacing);
    // Walk along the line and draw each run that lies inside the area as one tapered stroke.
    QPointF runStart;
    bool inside = false;
    const double step = 0.5;
    // The walk goes one step past reach, where a point always counts as outside, so that a run
    // still open at the end is closed and drawn.
    for (double t = -reach; t <= reach + step; t += step) {
      const QPointF p = base + direction * t;
      const bool in = t <= reach && area.contains(p);
      if (in && !inside) runStart = p;
      if (!in && inside) {
        const QPointF runEnd = p - direction * step;
        const double length = std::hypot(runEnd.x() - runStart.x(), runEnd.y() - runStart.y());
        if (length > 1.5) {
          // Each end is shortened by up to a fifth of the run, so a run of 10 pixels keeps at
          // least 6 and the hatching gets an uneven edge.
          QPainterPath stroke(runStart + direction * random.Uniform(0.0, 0.2) * length);
          stroke.lineTo(runEnd - direction * random.Uniform(0.0, 0.2) * length);
          Stroke(stroke, width, darkness * random.Uniform(0.75, 1.0), {0.35, 0.35, 0.1, 0.0});
        }
      }
      inside = in;
    }
  }
}

void InkBoard::Stipple(const QPainterPath& area, int count, double radius, double darkness, std::uint64_t seed) {
  KitRandom random(seed);
  const QRectF bounds = area.boundingRect();
  QPainter& painter = Ink();
  painter.setPen(Qt::NoPen);
  // Points are drawn over the bounding box and those outside the area thrown away. The limit of 20
  // tries per dot ends the loop for an area that fills little or nothing of its box, which then
  // gets fewer dots.
  for (int placed = 0, tries = 0; placed < count && tries < count * 20; ++tries) {
    const QPointF p(random.Uniform(bounds.left(), bounds.right()), random.Uniform(bounds.top(), bounds.bottom()));
    if (!area.contains(p)) continue;
    ++placed;
    const double r = radius * random.Uniform(0.6, 1.2);
    painter.setBrush(
        QColor(0, 0, 0, std::clamp(int(std::lround(darkness * random.Uniform(0.6, 1.0) * 255.0)), 0, 255)));
    painter.drawEllipse(p, r, r * random.Uniform(0.7, 1.3));
  }
}

// Only marks pixels that are at least about half covered; marks from several calls add up, and
// Finish applies them.
void InkBoard::Cover(const QPainterPath& area) {
  const QImage coverage = Coverage(area);
  for (int y = 0; y < height_; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(coverage.constScanLine(y));
    for (int x = 0; x < width_; ++x)
      if (qAlpha(line[x]) >= 128) cover_[std::size_t(y) * width_ + x] = true;
  }
}

void InkBoard::Screen(const QPainterPath& area) {
  const QImage coverage = Coverage(area);
  for (int y = 0; y < height_; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(coverage.constScanLine(y));
    for (int x = 0; x < width_; ++x)
      if (qAlpha(line[x]) >= 128) screen_[std::size_t(y) * width_ + x] = true;
  }
}

TDib8 InkBoard::Finish() {
  // The painter must be finished before the ink layer's samples are read.
  ink_painter_.reset();
  TDib8 image;
  image.width = width_;
  image.height = height_;
  const auto palette = KitPalette();
  image.colors.assign(palette.begin(), palette.end());
  image.pixels.resize(std::size_t(width_) * height_);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      int alphaSum = 0;
      for (int sy = 0; sy < Supersample; ++sy) {
        const auto* line = reinterpret_cast<const QRgb*>(ink_.constScanLine(y * Supersample + sy));
        for (int sx = 0; sx < Supersample; ++sx)
          alphaSum += qAlpha(line[x * Supersample + sx]);
      }
      const std::size_t i = std::size_t(y) * width_ + x;
      // The mean alpha of the 16 samples, as 0 to 1.
      const double ink = double(alphaSum) / (255.0 * Supersample * Supersample);
      const double tone = std::min(1.0, double(tone_[i]) * Grain(x, y));
      // Ink and tone each let through a share of the white: ink 0.5 and tone 0.2 give 255 * 0.5 *
      // 0.8 = 102.
      int level = int(std::lround(255.0 * (1.0 - ink) * (1.0 - tone)));
      // The screen is tested before the cover, so its white pixels show through a covered area as
      // well. Pixels with 0.3 or more ink are left alone, which keeps lines across the tint
      // unbroken; the other half of the checkerboard goes on to the tests below.
      if (screen_[i] && ((x + y) & 1) != 0 && ink < 0.3)
        level = 255;
      else if (cover_[i])
        level = std::min(level, KitGreyLevel(KitGreyCount - 1));
      else if (level >= WhiteThreshold)
        level = 255;
      image.pixels[i] = KitGreyIndex(level);
    }
  }
  return image;
}
