// @file Printing for real: the program's print path on the system's default printer, a CUPS queue that
// writes PDF files (scripts/start-print-server.sh starts one; CI does), and the page read back as an image.
#include "help/print.h"

#include "processes.h"
#include "quadrant_canvas.h"
#include "stand_in_frame.h"

#include "platform/sys/printer.h"
#include "platform/win/virtual_display.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int CanvasWidth = TQuadrantCanvas::Width, CanvasHeight = TQuadrantCanvas::Height;
constexpr int Dpi = 100; // the page as an image

// The queue's output once the job is complete: a PDF behind a PJL header, ending in %%EOF.
QByteArray WaitForPdf(const QString& path, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
      const QByteArray bytes = file.readAll();
      const qsizetype start = bytes.indexOf("%PDF");
      if (start >= 0 && bytes.lastIndexOf("%%EOF") > start) return bytes.mid(start);
    }
    QThread::msleep(50); // an outside service finishing its work: there is no clock of ours to advance
  }
  return {};
}

bool Near(QRgb got, COLORREF want) {
  return std::abs(qRed(got) - int(GetRValue(want))) <= 12 && std::abs(qGreen(got) - int(GetGValue(want))) <= 12 &&
         std::abs(qBlue(got) - int(GetBValue(want))) <= 12;
}

TEST(RealPrinter, ThePortraitLandsOnThePrintedPageAtItsRectangle) {
  const char* output = std::getenv("LIKOTON_PRINT_OUTPUT");
  if (!output || !std::getenv("CUPS_SERVER")) {
    if (UnderCi()) FAIL() << "no test print server under CI (scripts/start-print-server.sh)";
    GTEST_SKIP() << "no test print server: eval \"$(scripts/start-print-server.sh)\" starts one";
  }
  if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) {
    if (UnderCi()) FAIL() << "pdftoppm is not installed";
    GTEST_SKIP() << "pdftoppm is not installed";
  }
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  ASSERT_FALSE(info.isNull()) << "the test print server has no default queue";
  std::error_code ignored;
  std::filesystem::remove(output, ignored);

  TVirtualDisplay display;
  TStandInFrame frame;
  TQuadrantCanvas canvas(&frame);
  ASSERT_TRUE(frame.Create());
  display.Advance(0);

  // Where the picture must land: the rectangle in the printable area, the printable area on the paper.
  PRINTDLG pd;
  pd.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
  ASSERT_TRUE(PrintDlg(pd));
  const TRect rect = PrintDestination(CanvasWidth, CanvasHeight, TScreenDC(), *pd.hDC);
  const int printerDpi = pd.hDC->GetDeviceCaps(LOGPIXELSX);
  QPrinter reference(info, QPrinter::HighResolution);
  const QRect paper = reference.pageLayout().fullRectPixels(reference.resolution());
  const QRect printable = reference.pageLayout().paintRectPixels(reference.resolution());
  pd.hDC.reset();

  // The canvas's picture, as the canvas paints it.
  TBitmap picture = TQuadrantCanvas::Picture();
  PrintPortrait(canvas.GetHandle(), 1, picture, "Likoton");
  DeleteObject(picture);

  const QByteArray pdf = WaitForPdf(QString::fromLocal8Bit(output), 30000);
  ASSERT_FALSE(pdf.isEmpty()) << "the queue wrote no PDF file to " << output;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile pdfFile(dir.filePath(QStringLiteral("page.pdf")));
  ASSERT_TRUE(pdfFile.open(QIODevice::WriteOnly));
  pdfFile.write(pdf);
  pdfFile.close();
  QProcess pdftoppm;
  pdftoppm.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QString::number(Dpi), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                  pdfFile.fileName(), dir.filePath(QStringLiteral("page"))});
  ASSERT_TRUE(pdftoppm.waitForFinished(30000));
  ASSERT_EQ(pdftoppm.exitCode(), 0) << pdftoppm.readAllStandardError().toStdString();
  const QImage page(dir.filePath(QStringLiteral("page.png")));
  ASSERT_FALSE(page.isNull());
  EXPECT_NEAR(page.width(), paper.width() * Dpi / reference.resolution(), 2);

  // The picture's edges: the box around everything that is not white paper.
  QRect found;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (!Near(page.pixel(x, y), RGB(255, 255, 255))) found |= QRect(x, y, 1, 1);
  auto onPage = [&](double deviceX, double deviceY) {
    return QPointF((printable.left() - paper.left() + deviceX * reference.resolution() / printerDpi) * Dpi /
                       reference.resolution(),
                   (printable.top() - paper.top() + deviceY * reference.resolution() / printerDpi) * Dpi /
                       reference.resolution());
  };
  const QPointF topLeft = onPage(rect.left, rect.top), bottomRight = onPage(rect.right, rect.bottom);
  EXPECT_NEAR(found.left(), topLeft.x(), 2);
  EXPECT_NEAR(found.top(), topLeft.y(), 2);
  EXPECT_NEAR(found.right() + 1, bottomRight.x(), 2);
  EXPECT_NEAR(found.bottom() + 1, bottomRight.y(), 2);

  // The picture itself: each quadrant's colour at its middle.
  struct TProbe {
    int x, y;
    BYTE index;
  };
  for (const TProbe p : {TProbe{50, 75, 249}, TProbe{50, 250, 250}, TProbe{186, 75, 252}, TProbe{186, 250, 251}}) {
    const QPointF at = onPage(rect.left + double(p.x) * rect.Width() / CanvasWidth,
                              rect.top + double(p.y) * rect.Height() / CanvasHeight);
    const PALETTEENTRY& e = HardwarePalette()[p.index];
    EXPECT_TRUE(Near(page.pixel(at.toPoint()), RGB(e.peRed, e.peGreen, e.peBlue)))
        << "at " << p.x << "," << p.y << ": " << std::hex << page.pixel(at.toPoint());
  }

  // The picture reaches the queue losslessly: the PDF's image is the canvas, pixel for pixel, no JPEG.
  if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty()) {
    if (UnderCi()) FAIL() << "pdfimages is not installed";
    return;
  }
  QProcess list;
  list.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdfFile.fileName()});
  ASSERT_TRUE(list.waitForFinished(30000));
  const std::string listing = list.readAllStandardOutput().toStdString();
  EXPECT_EQ(listing.find("jpeg"), std::string::npos) << listing;
  QProcess extract;
  extract.start(QStringLiteral("pdfimages"),
                {QStringLiteral("-png"), pdfFile.fileName(), dir.filePath(QStringLiteral("embedded"))});
  ASSERT_TRUE(extract.waitForFinished(30000));
  const QImage embedded =
      QImage(dir.filePath(QStringLiteral("embedded-000.png"))).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(embedded.size(), QSize(CanvasWidth, CanvasHeight)) << listing;
  int differing = 0;
  for (int y = 0; y < CanvasHeight; ++y)
    for (int x = 0; x < CanvasWidth; ++x) {
      const COLORREF want = TQuadrantCanvas::ColorAt(x, y);
      differing += embedded.pixel(x, y) != qRgb(GetRValue(want), GetGValue(want), GetBValue(want));
    }
  EXPECT_EQ(differing, 0);
}

} // namespace
