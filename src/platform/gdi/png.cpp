// @file PNG files: of 8-bit pictures, and of the platform layer's own pictures, through Qt's encoder.
#include "gdi/gdi.h"
#include "gdi/png_file.h"
#include "sys/files.h"

#include <QBuffer>

#include <algorithm>

namespace {

std::optional<QByteArray> EncodePng(const QImage& picture) {
  QByteArray encoded;
  QBuffer buffer(&encoded);
  buffer.open(QIODevice::WriteOnly);
  if (!picture.save(&buffer, "PNG")) return std::nullopt;
  return encoded;
}

} // namespace

std::optional<std::vector<BYTE>> EncodeIndexedPng(int width, int height, std::span<const BYTE> pixels,
                                                  std::span<const RGBQUAD> colors) {
  if (width <= 0 || height <= 0 || pixels.size() < std::size_t(width) * std::size_t(height)) return std::nullopt;
  // The pixels as they are, not copied: Qt only reads them.
  QImage picture(pixels.data(), width, height, width, QImage::Format_Indexed8);
  if (picture.isNull()) return std::nullopt;
  QList<QRgb> table;
  for (const RGBQUAD& c : colors.first(std::min<std::size_t>(colors.size(), 256)))
    table.push_back(qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue));
  // Every index a pixel can hold has a colour, black past the table's end.
  const BYTE highest = *std::max_element(pixels.begin(), pixels.begin() + std::ptrdiff_t(width) * height);
  while (table.size() <= highest)
    table.push_back(qRgb(0, 0, 0));
  picture.setColorTable(table);
  const std::optional<QByteArray> encoded = EncodePng(picture);
  if (!encoded) return std::nullopt;
  return std::vector<BYTE>(encoded->begin(), encoded->end());
}

bool WritePngFile(const std::string& path, const QImage& picture) {
  const std::optional<QByteArray> encoded = EncodePng(picture);
  return encoded && WriteFileAtomically(path, std::span(reinterpret_cast<const std::uint8_t*>(encoded->constData()),
                                                        std::size_t(encoded->size())));
}
