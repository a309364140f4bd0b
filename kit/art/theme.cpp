// @file The interface look: steel, brass and ivory painted with QPainter, then mapped onto the palette.
#include "theme.h"

#include "palette.h"
#include "random.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

QImage KitCanvas(int width, int height, QColor color) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(color);
  return image;
}

// The painter stays active on the image until end() is called or it is destroyed, so the image has
// to outlive it.
void KitBeginPainting(QPainter& painter, QImage& image) {
  painter.begin(&image);
  painter.setRenderHint(QPainter::Antialiasing);
}

QImage KitStrip(int frames, int width, int height, QColor color, const std::function<void(QPainter&, int)>& paint,
                int scale) {
  QImage strip = KitCanvas(frames * width * scale, height * scale, color);
  QPainter painter;
  KitBeginPainting(painter, strip);
  if (scale > 1) painter.scale(scale, scale);
  for (int k = 0; k < frames; ++k) {
    painter.save();
    // The shift is in unscaled units: with width 20 and scale 2, frame 3 starts at pixel 120.
    // Saving and restoring keeps one frame's pens and transforms out of the next, but nothing
    // clips a frame, so paint must stay within its own width.
    painter.translate(k * width, 0);
    paint(painter, k);
    painter.restore();
  }
  painter.end();
  return strip;
}

void KitBevel(QPainter& painter, const QRectF& rect, int depth, bool raised) {
  painter.save();
  painter.setBrush(Qt::NoBrush);
  for (int i = 0; i < depth; ++i) {
    // Outer rings are the strongest; the light falls from the upper left.
    const double strength = 1.0 - 0.35 * i / std::max(1, depth);
    // A sunken bevel swaps the two colours, so the upper left turns dark and the lower right
    // light.
    QColor light = raised ? QColor(255, 250, 235) : QColor(0, 4, 12);
    QColor dark = raised ? QColor(0, 4, 12) : QColor(255, 250, 235);
    light.setAlphaF(float((raised ? 0.55 : 0.65) * strength));
    dark.setAlphaF(float((raised ? 0.6 : 0.35) * strength));
    // The half pixel puts the one-pixel pen on pixel centres when the rectangle has whole
    // coordinates; otherwise antialiasing would spread each line over two rows.
    const QRectF r = rect.adjusted(i + 0.5, i + 0.5, -i - 0.5, -i - 0.5);
    painter.setPen(QPen(light, 1.0));
    painter.drawLine(QPointF(r.left(), r.bottom()), r.topLeft());
    painter.drawLine(r.topLeft(), QPointF(r.right(), r.top()));
    painter.setPen(QPen(dark, 1.0));
    // Starts one pixel past the corner that the light side already painted, since the translucent
    // colours would mix there.
    painter.drawLine(QPointF(r.right(), r.top() + 1), r.bottomRight());
    painter.drawLine(r.bottomRight(), QPointF(r.left() + 1, r.bottom()));
  }
  painter.restore();
}

void KitSteelPlate(QPainter& painter, const QRectF& rect, std::uint64_t seed, int bevel) {
  painter.save();
  painter.setPen(Qt::NoPen);
  QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
  gradient.setColorAt(0.0, KitTheme::SteelLight);
  gradient.setColorAt(0.45, KitTheme::Steel);
  gradient.setColorAt(1.0, KitTheme::SteelDark);
  painter.fillRect(rect, gradient);
  // Brushed streaks: short horizontal hairlines, a little lighter or darker than the plate.
  KitRandom random(seed);
  painter.setClipRect(rect);
  // One streak for every 60 square pixels: a plate of 120 x 50 gets 100.
  const int streaks = int(rect.width() * rect.height() / 60.0);
  for (int i = 0; i < streaks; ++i) {
    // Streaks may start up to 20 pixels left of the plate, so that its left edge is not barer than
    // the rest; the clip cuts off what sticks out.
    const double x = random.Uniform(rect.left() - 20, rect.right());
    const double y = std::floor(random.Uniform(rect.top(), rect.bottom())) + 0.5;
    const double length = random.Uniform(8, 40);
    const bool light = random.Chance(0.5);
    painter.setPen(QPen(light ? QColor(220, 230, 245, 22) : QColor(0, 0, 10, 26), 1.0));
    painter.drawLine(QPointF(x, y), QPointF(x + length, y));
  }
  painter.restore();
  // The bevel comes last, over the streaks and after the restore has lifted the clip.
  if (bevel > 0) KitBevel(painter, rect, bevel, true);
}

void KitRecess(QPainter& painter, const QRectF& rect, double radius) {
  painter.save();
  QPainterPath hole;
  hole.addRoundedRect(rect, radius, radius);
  QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
  gradient.setColorAt(0.0, KitTheme::SteelShadow);
  gradient.setColorAt(1.0, KitTheme::SteelDark);
  painter.fillPath(hole, gradient);
  // The clip keeps the wide shadow lines inside the rounded corners.
  painter.setClipPath(hole);
  // The shadow that the panel's upper and left edges cast into the recess.
  painter.setPen(QPen(QColor(0, 0, 0, 120), 3.0));
  painter.drawLine(rect.topLeft() + QPointF(0, 1), rect.topRight() + QPointF(0, 1));
  painter.drawLine(rect.topLeft() + QPointF(1, 0), rect.bottomLeft() + QPointF(1, 0));
  // The lips lie half a pixel outside the rectangle, so the clip would cut them away.
  painter.setClipping(false);
  // The lit lower and right lips of the cut.
  painter.setPen(QPen(QColor(200, 214, 236, 110), 1.0));
  painter.setBrush(Qt::NoBrush);
  painter.drawLine(rect.bottomLeft() + QPointF(radius, 0.5), rect.bottomRight() + QPointF(-radius, 0.5));
  painter.drawLine(rect.topRight() + QPointF(0.5, radius), rect.bottomRight() + QPointF(0.5, -radius));
  painter.restore();
}

void KitBrassFace(QPainter& painter, const QRectF& rect, KitFaceState state, double radius) {
  painter.save();
  // On counts as pressed too: both get a single sunken bevel ring, against two raised ones for Up.
  const bool pressed = state != KitFaceState::Up;
  QPainterPath body;
  body.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  // The dark rim of the button, then its face inside.
  painter.fillPath(body, KitTheme::BrassDark);
  const QRectF face = rect.adjusted(2, 2, -2, -2);
  QLinearGradient gradient(face.topLeft(), face.bottomLeft());
  // On has to be tested before pressed, which is also true for it.
  if (state == KitFaceState::On) {
    gradient.setColorAt(0.0, QColor(250, 226, 150));
    gradient.setColorAt(0.5, KitTheme::Glow);
    gradient.setColorAt(1.0, QColor(230, 176, 80));
  } else if (pressed) {
    gradient.setColorAt(0.0, QColor(150, 112, 40));
    gradient.setColorAt(1.0, QColor(206, 170, 86));
  } else {
    gradient.setColorAt(0.0, KitTheme::BrassLight);
    gradient.setColorAt(0.55, KitTheme::Brass);
    gradient.setColorAt(1.0, QColor(150, 110, 40));
  }
  QPainterPath facePath;
  facePath.addRoundedRect(face, radius - 1, radius - 1);
  painter.fillPath(facePath, gradient);
  painter.restore();
  KitBevel(painter, face, pressed ? 1 : 2, !pressed);
}

void KitScrew(QPainter& painter, QPointF centre, double radius, double angle) {
  painter.save();
  // The highlight sits towards the upper left. The farthest point of the rim is about 1.57 radii
  // from there, so a gradient of 1.6 radii is almost at its darkest when it reaches it.
  QRadialGradient gradient(centre - QPointF(radius * 0.4, radius * 0.4), radius * 1.6);
  gradient.setColorAt(0.0, KitTheme::SteelEdge);
  gradient.setColorAt(1.0, KitTheme::SteelShadow);
  painter.setPen(QPen(KitTheme::SteelShadow, 0.8));
  painter.setBrush(gradient);
  painter.drawEllipse(centre, radius, radius);
  const double a = angle * M_PI / 180.0;
  // Half of the slot, drawn both ways from the centre, so it spans three quarters of the diameter;
  // an angle of 0 lies flat and 90 stands upright.
  const QPointF slot(std::cos(a) * radius * 0.75, std::sin(a) * radius * 0.75);
  painter.setPen(QPen(QColor(10, 12, 20, 220), std::max(1.0, radius * 0.35)));
  painter.drawLine(centre - slot, centre + slot);
  painter.restore();
}

void KitNamePlate(QPainter& painter, const QRect& rect) {
  painter.save();
  const QRectF r(rect);
  QPainterPath rim;
  // The rim reaches 3 pixels beyond the given rectangle on every side, so the caller must leave
  // that room.
  rim.addRoundedRect(r.adjusted(-3, -3, 3, 3), 4, 4);
  QLinearGradient gradient(r.topLeft(), r.bottomLeft());
  gradient.setColorAt(0.0, KitTheme::BrassLight);
  gradient.setColorAt(1.0, KitTheme::BrassDark);
  painter.fillPath(rim, gradient);
  // Without antialiasing the plate fills exactly its whole pixels in one flat colour.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(rect, KitTheme::Plate);
  painter.restore();
}

namespace {
// A 4 x 4 Bayer matrix, centred on zero, in steps of 1/16.
double Dither(int x, int y) {
  static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  // The offsets run from -0.46875 to 0.46875 and cancel out over each 4 x 4 cell, so dithering
  // keeps the average brightness.
  return (bayer[y & 3][x & 3] + 0.5) / 16.0 - 0.5;
}
} // namespace

QColor NearestKitColor(QColor color) {
  const auto palette = KitPalette();
  QColor best;
  long bestDistance = -1;
  for (int i = 0; i < 256; ++i) {
    if (i == KitWhiteIndex) continue;
    const long dr = color.red() - palette[i].rgbRed, dg = color.green() - palette[i].rgbGreen,
               db = color.blue() - palette[i].rgbBlue;
    // The weights let an error in green count most and one in blue least. Only a smaller distance
    // replaces the best, so on a tie the lower index wins.
    const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = QColor(palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue);
    }
  }
  return best;
}

// Pixels take one of three ways: transparent ones get the given index, exact palette colours keep
// their entry, and the rest are dithered and matched. KitWhiteIndex is left out of both searches,
// so it can only appear when passed as transparentIndex.
TDib8 KitPictureFromImage(const QImage& source, int transparentIndex) {
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  const auto palette = KitPalette();
  // For a colour that occurs twice in the palette, emplace keeps the first index.
  std::unordered_map<QRgb, BYTE> exact;
  for (int i = 0; i < 256; ++i)
    if (i != KitWhiteIndex) exact.emplace(qRgb(palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue), BYTE(i));
  // Nearest entries of dithered colours, by 5-bit levels per channel (weighted for the eye).
  std::vector<std::int16_t> nearest(32 * 32 * 32, -1);
  auto lookup = [&](int r, int g, int b) {
    // The upper five bits of each channel form the key: (200, 100, 50) gives levels 25, 12 and 6,
    // and 25 * 1024 + 12 * 32 + 6 = 25990.
    const int key = (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
    if (nearest[std::size_t(key)] < 0) {
      // The middle of the cell is matched rather than the colour asked for, here (204, 100, 52),
      // so that the stored entry does not depend on which pixel came first. An entry of -1 has not
      // been searched yet.
      const int cr = (r & ~7) + 4, cg = (g & ~7) + 4, cb = (b & ~7) + 4;
      long best = -1;
      for (int i = 0; i < 256; ++i) {
        if (i == KitWhiteIndex) continue;
        const long dr = cr - palette[i].rgbRed, dg = cg - palette[i].rgbGreen, db = cb - palette[i].rgbBlue;
        const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (best < 0 || d < best) {
          best = d;
          nearest[std::size_t(key)] = std::int16_t(i);
        }
      }
    }
    return BYTE(nearest[std::size_t(key)]);
  };
  TDib8 result{image.width(), image.height(), {palette.begin(), palette.end()}, {}};
  result.pixels.resize(std::size_t(image.width()) * std::size_t(image.height()));
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = line[x];
      BYTE& out = result.pixels[std::size_t(y) * std::size_t(image.width()) + std::size_t(x)];
      // An index outside 0 to 255, such as -1, turns transparency off, and the pixel is then
      // matched by its colour alone.
      if (transparentIndex >= 0 && transparentIndex < 256 && qAlpha(pixel) < 128) {
        out = BYTE(transparentIndex);
        continue;
      }
      // The keys were built with full alpha, so the pixel's own alpha is overwritten before the
      // search. Exact colours skip the dither, which would speckle flat areas.
      const auto found = exact.find(pixel | 0xFF000000u);
      if (found != exact.end()) {
        out = found->second;
        continue;
      }
      // At most about 6.6 levels either way. All three channels get the same offset, so the dither
      // changes brightness rather than hue.
      const double d = Dither(x, y) * 14.0;
      auto channel = [d](int v) { return std::clamp(int(std::lround(v + d)), 0, 255); };
      out = lookup(channel(qRed(pixel)), channel(qGreen(pixel)), channel(qBlue(pixel)));
    }
  }
  return result;
}
