// @file The clipboard: the bitmap handed over goes to the desktop's clipboard as an image when the
// clipboard is closed.
#include "platform/sys/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

namespace {

struct TClipboardState {
  bool open = false;
  bool emptied = false;
  TBitmap bitmap;
};

TClipboardState& State() {
  static TClipboardState state;
  return state;
}

TBitmap CopyOf(const TBitmap& bitmap) {
  if (!bitmap) return {};
  TBitmap copy(bitmap.Width(), bitmap.Height(), bitmap.BitsPixel());
  if (copy) std::copy_n(bitmap.Pixels(), std::size_t(bitmap.Width()) * std::size_t(bitmap.Height()), copy.Pixels());
  return copy;
}

// The picture in the colours it shows: each 8-bit pixel is a hardware slot, a monochrome pixel black or white.
QImage ImageOf(const TBitmap& bitmap) {
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
  const auto& hardware = HardwarePalette();
  const bool mono = bitmap.BitsPixel() == 1;
  for (int y = 0; y < bitmap.Height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < bitmap.Width(); ++x) {
      const BYTE p = bitmap.Pixel(x, y);
      if (mono) {
        row[x] = p ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
      } else {
        const PALETTEENTRY& e = hardware[p];
        row[x] = qRgb(e.peRed, e.peGreen, e.peBlue);
      }
    }
  }
  return image;
}

} // namespace

bool OpenClipboard(HWND) {
  TClipboardState& s = State();
  if (s.open) return false;
  s = TClipboardState{};
  s.open = true;
  return true;
}

bool EmptyClipboard() {
  TClipboardState& s = State();
  if (!s.open) return false;
  s.emptied = true;
  s.bitmap = TBitmap();
  return true;
}

bool SetClipboardData(UINT format, const TBitmap& bitmap) {
  TClipboardState& s = State();
  if (!s.open || format != CF_BITMAP || !bitmap) return false;
  s.bitmap = CopyOf(bitmap);
  return bool(s.bitmap);
}

// The image goes out in the colours it shows, so the palette that travelled with a Windows bitmap adds
// nothing here; it is accepted as Windows accepts it.
bool SetClipboardData(UINT format, const TPalette& palette) {
  return State().open && format == CF_PALETTE && bool(palette);
}

bool CloseClipboard() {
  TClipboardState& s = State();
  if (!s.open) return false;
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    if (s.bitmap)
      QGuiApplication::clipboard()->setImage(ImageOf(s.bitmap));
    else if (s.emptied)
      QGuiApplication::clipboard()->clear();
  }
  s = TClipboardState{};
  return true;
}
