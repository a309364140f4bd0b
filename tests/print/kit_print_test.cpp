// @file likoton-kit print: portraits of the demo kit into a PDF file, one page each, each at the page's
// rectangle as the program places it; without a printer a clear refusal.
#include "processes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// The tool's rendered portraits must have exactly this size, and the print tests take the
// proportions of the rectangle on the page, 345 high to 272 wide, from it.
constexpr int CanvasWidth = 272, CanvasHeight = 345;
constexpr int Dpi = 100; // the pages as images; the PDF is made at 300 dpi

// Runs the kit tool as a separate process and waits for its result. The path comes from the build
// as a string literal, which QStringLiteral needs. Callers pass the environment so that one test
// can change it for the tool without touching the test process.
TProcessRun RunKitTool(const QStringList& arguments, const QProcessEnvironment& environment) {
  return RunProcess(QStringLiteral(LIKOTON_KIT_TOOL), arguments, environment);
}

// The largest difference in a single colour channel, not the sum of the three; alpha is left out.
// Colours (10, 20, 30) and (12, 20, 18) differ by 12, which the caller still accepts because it
// counts only values above 12.
int Difference(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// Compares two independent paths to the same picture: the tool's render command gives the expected
// pixels, and its print command gives a PDF that pdftoppm turns back into images. The rectangle is
// computed here from the paper size, so a shift or a wrong scale in the print shows up as
// differing pixels.
TEST(KitPrint, PortraitsGoIntoAPdfOnePageEachAtTheRectangleOfThePage) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) {
    // FAIL returns from the test, so the skip below is reached only outside CI. A CI machine
    // without the tool would otherwise pass without testing anything.
    if (UnderCi()) FAIL() << "pdftoppm is not installed";
    GTEST_SKIP() << "pdftoppm is not installed";
  }
  // The directory and everything written into it are removed when this object goes out of scope,
  // also when an ASSERT leaves the test early.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString kit = QStringLiteral(LIKOTON_KIT_DIR);
  const QStringList portraits{kit + QStringLiteral("/collag/v00001.por"), kit + QStringLiteral("/collag/v00002.por")};
  const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();

  // What the canvas shows of each portrait.
  std::vector<QImage> expected;
  for (int i = 0; i < 2; ++i) {
    const QString png = dir.filePath(QStringLiteral("expected%1.png").arg(i));
    const TProcessRun render = RunKitTool(
        {QStringLiteral("render"), portraits[i], QStringLiteral("--kit"), kit, QStringLiteral("-o"), png}, environment);
    ASSERT_EQ(render.exitCode, 0) << render.err;
    expected.emplace_back(png);
    // The pixel loops below index by the canvas size, so a picture of another size, or a null one
    // from an unreadable file, must end the test here.
    ASSERT_EQ(expected.back().size(), QSize(CanvasWidth, CanvasHeight));
  }

  const QString pdf = dir.filePath(QStringLiteral("portraits.pdf"));
  const TProcessRun print = RunKitTool(
      {QStringLiteral("print"), portraits[0], portraits[1], QStringLiteral("--kit"), kit, QStringLiteral("-o"), pdf},
      environment);
  ASSERT_EQ(print.exitCode, 0) << print.err;
  // The tool reports its progress on the error stream, so this text is there even when the exit
  // code is 0.
  EXPECT_NE(print.err.find("page 2 of 2"), std::string::npos) << print.err;

  QProcess pdftoppm;
  // The last argument is only a root for the names: pdftoppm adds the page number and the
  // extension, which gives page-1.png and page-2.png. With fewer than ten pages the number has no
  // leading zero.
  pdftoppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(Dpi), QStringLiteral("-png"), pdf,
                                              dir.filePath(QStringLiteral("page"))});
  // False after 30 seconds or when the program could not be started; the exit code below means
  // something only once this holds.
  ASSERT_TRUE(pdftoppm.waitForFinished(30000));
  ASSERT_EQ(pdftoppm.exitCode(), 0);
  // The whole A4 paper is printable: at 300 dpi the rectangle is 0.4 inch from the left and 0.2 inch from
  // the top, 0.6 inch narrower than the paper, as high as the portrait's proportions make it.
  const QRect paper = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()).fullRectPixels(300);
  // All in 300-dpi pixels: 120 is 0.4 inch, 60 is 0.2 inch, and 180 is the left margin plus 60 on
  // the right. A paper 2480 wide would give a width of 2300 and a height of 2300 * 345 / 272 =
  // 2917, the fraction cut off.
  const int left = 120, top = 60, width = paper.width() - 180, height = int(float(width) * 345.0f / 272.0f);
  for (int i = 0; i < 2; ++i) {
    const QImage page(dir.filePath(QStringLiteral("page-%1.png").arg(i + 1)));
    ASSERT_FALSE(page.isNull()) << "page " << i + 1;
    // Going from 300 to 100 dpi divides by three, and the two programs may round the paper's width
    // differently, hence the tolerance of two pixels.
    EXPECT_NEAR(page.width(), paper.width() * Dpi / 300, 2);
    // Every portrait pixel whose neighbours share its colour is on the page at its place.
    int checked = 0, wrong = 0;
    // The outermost rows and columns are left out because the neighbour test below reads one pixel
    // in each direction. Pixels at a colour edge are left out too, since scaling may blend them
    // with their neighbours.
    for (int y = 1; y < CanvasHeight - 1; ++y)
      for (int x = 1; x < CanvasWidth - 1; ++x) {
        const QRgb c = expected[std::size_t(i)].pixel(x, y);
        bool uniform = true;
        // Looks at the 3 by 3 block around the pixel; both loop conditions include the flag, so
        // the search ends at the first neighbour of another colour.
        for (int dy = -1; dy <= 1 && uniform; ++dy)
          for (int dx = -1; dx <= 1 && uniform; ++dx)
            uniform = expected[std::size_t(i)].pixel(x + dx, y + dy) == c;
        if (!uniform) continue;
        // The half aims at the middle of the enlarged pixel, away from its borders. With a width
        // of 2300, x = 100 lands at 120 + 100.5 * 2300 / 272 = 969.8 on the 300-dpi page, and a
        // third of that is column 323 of the image.
        const int px = int((left + (x + 0.5) * width / CanvasWidth) * Dpi / 300);
        const int py = int((top + (y + 0.5) * height / CanvasHeight) * Dpi / 300);
        ++checked;
        // The comparison adds 0 or 1. A channel may be off by up to 12, which leaves room for the
        // colour changes of rasterising.
        wrong += Difference(page.pixel(px, py), c) > 12;
      }
    // Keeps the next check from passing on too few samples: more than 23460 of the 93840 canvas
    // pixels must have been compared.
    EXPECT_GT(checked, CanvasWidth * CanvasHeight / 4);
    EXPECT_LE(wrong, checked / 100) << "page " << i + 1 << ": " << wrong << " of " << checked << " pixels differ";
  }
  // A QImage of a file that does not exist is null, so this shows that pdftoppm found no third
  // page.
  EXPECT_TRUE(QImage(dir.filePath(QStringLiteral("page-3.png"))).isNull()) << "one page per portrait";
}

bool HaveTool(const char* name) { return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty(); }

// Brings both pictures to one format, so that pixel() values can be compared directly whatever
// format each PNG was stored in. Alpha reads as opaque in this format and cannot cause a
// difference.
QImage Rgb(const QString& path) { return QImage(path).convertToFormat(QImage::Format_RGB32); }

// The page carries the portrait losslessly: the picture embedded in the PDF is the renderer's, pixel for
// pixel, and no JPEG is in it.
TEST(KitPrint, ThePdfCarriesTheRenderedPortraitPixelForPixel) {
  if (!HaveTool("pdfimages")) {
    if (UnderCi()) FAIL() << "pdfimages is not installed";
    GTEST_SKIP() << "pdfimages is not installed";
  }
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString kit = QStringLiteral(LIKOTON_KIT_DIR);
  const QString portrait = kit + QStringLiteral("/collag/v00003.por");
  const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  const QString rendered = dir.filePath(QStringLiteral("rendered.png")), pdf = dir.filePath(QStringLiteral("p.pdf"));
  const TProcessRun render = RunKitTool(
      {QStringLiteral("render"), portrait, QStringLiteral("--kit"), kit, QStringLiteral("-o"), rendered}, environment);
  ASSERT_EQ(render.exitCode, 0) << render.err;
  const TProcessRun print = RunKitTool(
      {QStringLiteral("print"), portrait, QStringLiteral("--kit"), kit, QStringLiteral("-o"), pdf}, environment);
  ASSERT_EQ(print.exitCode, 0) << print.err;

  QProcess list;
  // The listing names the encoding of each embedded image, and "jpeg" is its word for the lossy
  // one. It is also printed when a later check on the picture fails.
  list.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
  ASSERT_TRUE(list.waitForFinished(30000));
  const QString listing = QString::fromLocal8Bit(list.readAllStandardOutput());
  EXPECT_FALSE(listing.contains(QStringLiteral("jpeg"))) << listing.toStdString();
  QProcess extract;
  // The pictures are extracted at their stored resolution, not as drawn on the page, so no scaling
  // lies between them and the renderer's output. The files are numbered from 000 after the given
  // root.
  extract.start(QStringLiteral("pdfimages"), {QStringLiteral("-png"), pdf, dir.filePath(QStringLiteral("embedded"))});
  ASSERT_TRUE(extract.waitForFinished(30000));
  ASSERT_EQ(extract.exitCode(), 0) << extract.readAllStandardError().toStdString();
  const QImage embedded = Rgb(dir.filePath(QStringLiteral("embedded-000.png")));
  const QImage expected = Rgb(rendered);
  // Besides checking that the picture was not resampled, this guards the loop below, which reads
  // both images over the full canvas.
  ASSERT_EQ(embedded.size(), QSize(CanvasWidth, CanvasHeight)) << listing.toStdString();
  int differing = 0;
  for (int y = 0; y < CanvasHeight; ++y)
    for (int x = 0; x < CanvasWidth; ++x)
      differing += embedded.pixel(x, y) != expected.pixel(x, y);
  // No tolerance here, unlike the test through pdftoppm: one changed pixel is a failure.
  EXPECT_EQ(differing, 0);
}

// A print that cannot be completed is an error and leaves the old file as it was: onto a directory, a
// portrait whose drawings the kit lacks. A link is followed and the file it names replaced.
TEST(KitPrint, AFailedPrintSaysSoAndKeepsTheOldFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString kit = QStringLiteral(LIKOTON_KIT_DIR);
  const QString portrait = kit + QStringLiteral("/collag/v00001.por");
  const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();

  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
  const TProcessRun onDirectory = RunKitTool({QStringLiteral("print"), portrait, QStringLiteral("--kit"), kit,
                                              QStringLiteral("-o"), dir.filePath(QStringLiteral("folder"))},
                                             environment);
  EXPECT_EQ(onDirectory.exitCode, 2);
  EXPECT_NE(onDirectory.err.find("is a directory"), std::string::npos) << onDirectory.err;
  // A refused print must not also report success.
  EXPECT_EQ(onDirectory.err.find("printed"), std::string::npos) << onDirectory.err;

  // A kit with its palette and none of the drawings.
  const QString bare = dir.filePath(QStringLiteral("bare"));
  ASSERT_TRUE(QDir().mkpath(bare + QStringLiteral("/interfac")));
  // With the palette in place, the tool gets past it and fails on the drawings, which is the case
  // wanted here.
  ASSERT_TRUE(
      QFile::copy(kit + QStringLiteral("/interfac/caption.bmp"), bare + QStringLiteral("/interfac/caption.bmp")));
  const QString old = dir.filePath(QStringLiteral("old.pdf"));
  {
    // The inner block closes the file, which writes its buffered text to disk before the tool is
    // started.
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the old print");
  }
  const TProcessRun lacking = RunKitTool(
      {QStringLiteral("print"), portrait, QStringLiteral("--kit"), bare, QStringLiteral("-o"), old}, environment);
  EXPECT_EQ(lacking.exitCode, 2);
  EXPECT_NE(lacking.err.find("cannot be loaded"), std::string::npos) << lacking.err;
  QFile kept(old);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("the old print"));
  // Only files are counted, so the two folders made above do not matter. Hidden files are included
  // because a temporary file may have a name that starts with a dot. The one expected file is
  // old.pdf, so the link may be made only after this count.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "a temporary file was left";

  const QString link = dir.filePath(QStringLiteral("link.pdf"));
  // The target is a relative name, which the system resolves from the link's own directory and not
  // from the working directory.
  ASSERT_TRUE(QFile::link(QStringLiteral("old.pdf"), link));
  const TProcessRun linked = RunKitTool(
      {QStringLiteral("print"), portrait, QStringLiteral("--kit"), kit, QStringLiteral("-o"), link}, environment);
  EXPECT_EQ(linked.exitCode, 0) << linked.err;
  // Together with the check of old.pdf below, this shows that the print wrote through the link and
  // did not put a regular file in its place.
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  QFile replaced(old);
  ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
  EXPECT_TRUE(replaced.readAll().startsWith("%PDF"));
}

// On a full disk (a small file system of its own, as root) the print fails and the old file stays.
TEST(KitPrint, OnAFullDiskThePrintFailsAndTheOldFileStays) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string disk = dir.filePath(QStringLiteral("disk")).toStdString();
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(disk)));
  // The order of the conditions matters: mount is tried only as root, and either a missing right
  // or a failed mount skips the test. The 64 KB limit is what makes the print run out of space.
  if (::geteuid() != 0 || ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "needs root to mount a small tmpfs";
  const QString old = QString::fromStdString(disk) + QStringLiteral("/old.pdf");
  {
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the old print");
  }
  const QString kit = QStringLiteral(LIKOTON_KIT_DIR);
  QStringList arguments{QStringLiteral("print")};
  // Forty pages make a PDF too large for the disk. The names cycle through nine portraits, padded
  // to five digits: i = 0 gives v00001.por, i = 8 gives v00009.por and i = 9 gives v00001.por
  // again.
  for (int i = 0; i < 40; ++i)
    arguments << kit + QStringLiteral("/collag/v%1.por").arg(i % 9 + 1, 5, 10, QLatin1Char('0'));
  arguments << QStringLiteral("--kit") << kit << QStringLiteral("-o") << old;
  const TProcessRun run = RunKitTool(arguments, QProcessEnvironment::systemEnvironment());
  EXPECT_EQ(run.exitCode, 2);
  // The system's own text for the error, so the user learns the cause and not just that the print
  // failed.
  EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
  QFile kept(old);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("the old print"));
  // A partly written file left behind would go on filling the disk; only old.pdf may remain.
  EXPECT_EQ(QDir(QString::fromStdString(disk)).entryList(QDir::Files | QDir::Hidden).size(), 1);
  ::umount(disk.c_str());
}

TEST(KitPrint, WithoutADefaultPrinterOrFileItSaysSoAndPrintsNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // CUPS takes a server name that starts with a slash as a local socket, and no such socket
  // exists. Printers set up on the test machine therefore stay out of reach, and nothing can
  // really be printed. Only the tool's copy of the environment is changed.
  environment.insert(QStringLiteral("CUPS_SERVER"), dir.filePath(QStringLiteral("no-such-server")));
  const QString kit = QStringLiteral(LIKOTON_KIT_DIR);
  const TProcessRun run = RunKitTool(
      {QStringLiteral("print"), kit + QStringLiteral("/collag/v00001.por"), QStringLiteral("--kit"), kit}, environment);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("no default printer"), std::string::npos) << run.err;
  // Naming a queue leads to a different message from having no default printer, and the message
  // must repeat the name given.
  const TProcessRun named =
      RunKitTool({QStringLiteral("print"), kit + QStringLiteral("/collag/v00001.por"), QStringLiteral("--kit"), kit,
                  QStringLiteral("--printer"), QStringLiteral("nowhere")},
                 environment);
  EXPECT_EQ(named.exitCode, 2);
  EXPECT_NE(named.err.find("no print queue 'nowhere'"), std::string::npos) << named.err;
}

} // namespace
