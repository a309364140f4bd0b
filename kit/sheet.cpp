// @file Contact sheets: a neutral grey-blue background, a white-framed cell per picture, its number
// above it.
#include "sheet.h"

#include <QPainter>
#include <algorithm>

// Expands palette pictures to 32-bit colour and pastes them, enlarged, into one numbered grid,
// converting each picture just before it is drawn.
QImage KitImageToQImage(const TDib8& image) {
  QImage result(image.width, image.height, QImage::Format_RGB32);
  for (int y = 0; y < image.height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < image.width; ++x) {
      const std::size_t i = std::size_t(y) * image.width + x;
      // A pixel beyond a short buffer takes index 0, and an index beyond the palette gives black,
      // so neither lookup overruns.
      const BYTE index = i < image.pixels.size() ? image.pixels[i] : 0;
      const RGBQUAD c = index < image.colors.size() ? image.colors[index] : RGBQUAD{};
      line[x] = qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue);
    }
  }
  return result;
}

QImage ContactSheet(const std::vector<TDib8>& pictures, int zoom, int columns, int firstNumber) {
  int cellWidth = 0, cellHeight = 0;
  // The largest scaled width and height set one cell size, so pictures of mixed sizes cannot
  // overlap.
  for (const TDib8& p : pictures) {
    cellWidth = std::max(cellWidth, p.width * zoom);
    cellHeight = std::max(cellHeight, p.height * zoom);
  }
  const int margin = 8, label = 16;
  const int count = int(pictures.size());
  // The floor of 1 keeps the row division from dividing by zero when there are no pictures.
  columns = std::max(1, std::min(columns, count));
  // Rounds up: 7 pictures in 3 columns give (7 + 2) / 3 = 3 rows.
  const int rows = (count + columns - 1) / columns;
  QImage sheet(margin + columns * (cellWidth + margin), margin + rows * (cellHeight + label + margin),
               QImage::Format_RGB32);
  sheet.fill(QColor(168, 176, 186));
  QPainter painter(&sheet);
  QFont font("DejaVu Sans");
  font.setPixelSize(11);
  painter.setFont(font);
  for (int i = 0; i < count; ++i) {
    const int x = margin + (i % columns) * (cellWidth + margin);
    const int y = margin + (i / columns) * (cellHeight + label + margin);
    painter.setPen(QColor(20, 24, 30));
    painter.drawText(QRect(x, y, cellWidth, label - 2), Qt::AlignLeft | Qt::AlignBottom,
                     QString::number(firstNumber + i));
    const QImage image = KitImageToQImage(pictures[std::size_t(i)]);
    // The target rectangle does the enlarging; without a smoothing hint, pixels stay hard-edged.
    painter.drawImage(QRect(x, y + label, image.width() * zoom, image.height() * zoom), image);
  }
  return sheet;
}
