// @file The program's icon, painted at any size on a 256-unit grid.
#include "icon.h"

#include "art/theme.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainterPath>

namespace {

// The face in 256 units: oval, hair, brows, eyes, nose and mouth, in ink on ivory.
void PaintFace(QPainter& painter) {
  using namespace KitTheme;
  painter.setPen(QPen(Ink, 5));
  painter.setBrush(Ivory);
  painter.drawEllipse(QRectF(66, 44, 124, 172));
  // Hair over the forehead.
  QPainterPath hair;
  hair.moveTo(62, 118);
  hair.cubicTo(54, 40, 110, 26, 140, 32);
  hair.cubicTo(186, 38, 204, 78, 194, 118);
  hair.cubicTo(180, 84, 150, 70, 120, 74);
  hair.cubicTo(92, 78, 72, 92, 62, 118);
  painter.setBrush(QColor(70, 44, 26));
  painter.drawPath(hair);
  // Brows and eyes.
  painter.setBrush(Qt::NoBrush);
  painter.drawArc(QRectF(86, 100, 34, 14), 20 * 16, 140 * 16);
  painter.drawArc(QRectF(136, 100, 34, 14), 20 * 16, 140 * 16);
  painter.setBrush(Ink);
  painter.drawEllipse(QPointF(104, 122), 6, 5);
  painter.drawEllipse(QPointF(152, 122), 6, 5);
  // Nose and mouth.
  painter.setBrush(Qt::NoBrush);
  QPainterPath nose;
  nose.moveTo(130, 128);
  nose.lineTo(122, 162);
  nose.quadTo(128, 168, 138, 163);
  painter.drawPath(nose);
  QPainterPath mouth;
  mouth.moveTo(106, 184);
  mouth.quadTo(128, 198, 152, 184);
  painter.drawPath(mouth);
}

} // namespace

QImage KitProgramIcon(int size) {
  using namespace KitTheme;
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(size / 256.0, size / 256.0);

  // The plate: steel in a brass rim.
  const QRectF plate(10, 10, 236, 236);
  QLinearGradient rim(plate.topLeft(), plate.bottomRight());
  rim.setColorAt(0, BrassLight);
  rim.setColorAt(0.5, Brass);
  rim.setColorAt(1, BrassDark);
  painter.setPen(Qt::NoPen);
  painter.setBrush(rim);
  painter.drawRoundedRect(plate, 36, 36);
  QLinearGradient steel(plate.topLeft(), plate.bottomRight());
  steel.setColorAt(0, SteelLight);
  steel.setColorAt(1, SteelDark);
  painter.setBrush(steel);
  painter.drawRoundedRect(plate.adjusted(10, 10, -10, -10), 28, 28);

  // The face in four strips, each a little out of line with the others: hair and brow, eyes, nose,
  // mouth and chin.
  struct TStrip {
    double top, bottom, shift;
  };
  constexpr TStrip Strips[] = {{30, 96, -7}, {96, 136, 6}, {136, 172, -4}, {172, 224, 5}};
  for (const TStrip& strip : Strips) {
    painter.save();
    painter.setClipRect(QRectF(0, strip.top, 256, strip.bottom - strip.top));
    painter.translate(strip.shift, 0);
    PaintFace(painter);
    painter.restore();
  }
  // The seams between the strips.
  painter.setPen(QPen(SteelShadow, 2));
  for (std::size_t i = 1; i < std::size(Strips); ++i)
    painter.drawLine(QPointF(52, Strips[i].top), QPointF(204, Strips[i].top));
  painter.end();
  return image;
}

std::vector<std::uint8_t> KitProgramIconPng() {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  KitProgramIcon().save(&buffer, "PNG");
  return {bytes.begin(), bytes.end()};
}
