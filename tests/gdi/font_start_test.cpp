// @file Registering a font file leaves the font system unstarted until text is first used: the program
// registers its fonts before its first frame, which draws no text. A test program of its own, so that no
// other test has started the font system before it.
#include "gdi_test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Whether anything has opened a file in the watched directory since the last call.
bool Opened(int watch) {
  bool opened = false;
  alignas(inotify_event) char events[4096];
  while (read(watch, events, sizeof events) > 0)
    opened = true;
  return opened;
}

TEST(FontStart, TheFontSystemStartsAtTheFirstTextNotAtRegistration) {
  // The font system reads its configuration from here when it starts: the system's own, included.
  QTemporaryDir dir;
  const QString configuration = QDir(dir.path()).filePath(QStringLiteral("fonts.conf"));
  QFile file(configuration);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<?xml version=\"1.0\"?>\n<fontconfig><include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>"
             "</fontconfig>\n");
  file.close();
  ASSERT_EQ(setenv("FONTCONFIG_FILE", QFile::encodeName(configuration).constData(), 1), 0);
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(dir.path()).constData(), IN_OPEN), 0);

  const std::string regular = "/usr/share/fonts/truetype/paratype/PTF55F.ttf";
  ASSERT_TRUE(AddFontResource(regular, "Baltica"));
  EXPECT_FALSE(Opened(watch));

  TCanvas c(160, 30);
  LOGFONT baltica;
  baltica.lfHeight = -20;
  baltica.lfFaceName = "Baltica";
  c.dc.SelectObject(TFont(baltica));
  c.dc.SetTextColor(PALETTEINDEX(255));
  EXPECT_TRUE(c.dc.TextOut(0, 0, "\xCF\xEE\xEC\xEE\xF9\xFC")); // "Помощь"
  EXPECT_TRUE(Opened(watch));
  EXPECT_TRUE(RemoveFontResource(regular));
  close(watch);
  unsetenv("FONTCONFIG_FILE");
}

} // namespace
