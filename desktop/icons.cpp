// @file likoton-icons: writes the program's icon at the sizes of the desktop's icon theme, for the
// installation (DIR/NxN/likoton.png). Usage: likoton-icons DIR SIZE...
#include "icon.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: likoton-icons DIR SIZE...\n", stderr);
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication application(argc, argv);
  const QString out = QString::fromLocal8Bit(argv[1]);
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    const QString dir = QStringLiteral("%1/%2x%2").arg(out).arg(size);
    if (size <= 0 || !QDir().mkpath(dir) || !KitProgramIcon(size).save(dir + QStringLiteral("/likoton.png"))) {
      std::fprintf(stderr, "likoton-icons: cannot write the %s px icon into %s\n", argv[i], argv[1]);
      return 1;
    }
  }
  return 0;
}
