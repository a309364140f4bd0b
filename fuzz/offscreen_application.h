// @file The Qt application of the fuzz targets that draw or measure text: offscreen, made before the
// first input, and ended before the font cache that it empties is torn down.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>

#include <cstdlib>

// Qt keeps the fonts it loads in a cache that it empties when the application ends. The cache is a static
// made at the first use of a font, so a static application, made before it, would end after it was torn
// down and leave every font behind for the leak check at exit. Here the cache is made at once and the
// application is ended by an exit handler registered after it, which runs before the cache goes.
inline void StartOffscreenApplication(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QGuiApplication* application = nullptr;
  application = new QGuiApplication(*argc, *argv);
  QFontMetrics(QFont()).height();
  std::atexit([] { delete application; });
}
