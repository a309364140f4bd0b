// @file Printer DCs: the job escapes on a recorded document, and the print service behind them (Qt
// Print Support: CUPS queues, or a PDF file for the tools).
#include "platform/sys/printer.h"

#include "platform/gdi/cp1251.h"
#include "platform/sys/printer_internal.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <filesystem>

namespace {

constexpr COLORREF Paper = RGB(255, 255, 255);

std::function<std::unique_ptr<TPrinterDevice>()> g_defaultOverride;

// The rows of an 8-bit BI_RGB DIB as given to a transfer: row r (counted from the bottom) lies in
// `bits` when startScan <= r < startScan + numScans.
struct TDibSource {
  const BYTE* bits = nullptr;
  std::size_t bitsSize = 0;
  const RGBQUAD* colors = nullptr;
  std::size_t colorCount = 0;
  int width = 0, height = 0, startScan = 0, numScans = 0;
  std::size_t rowBytes = 0;

  COLORREF Pixel(int x, int rowFromBottom) const {
    if (x < 0 || x >= width || rowFromBottom < startScan || rowFromBottom >= startScan + numScans) return Paper;
    const std::size_t at = std::size_t(rowFromBottom - startScan) * rowBytes + std::size_t(x);
    if (at >= bitsSize) return Paper;
    const BYTE index = bits[at];
    if (index >= colorCount) return Paper;
    const RGBQUAD& c = colors[index];
    return RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
  }
};

// ---- The print service ---------------------------------------------------------------------

class TQtPrinterDevice : public TPrinterDevice {
public:
  // `finalPath`: a PDF file that the document replaces only once it is complete.
  TQtPrinterDevice(std::unique_ptr<QPrinter> printer, std::string finalPath = {})
      : printer_(std::move(printer)), finalPath_(std::move(finalPath)) {}

  int Caps(int index) const override {
    switch (index) {
    case HORZRES:
      return printer_->width();
    case VERTRES:
      return printer_->height();
    case LOGPIXELSX:
      return printer_->logicalDpiX();
    case LOGPIXELSY:
      return printer_->logicalDpiY();
    case BITSPIXEL:
      return 24;
    case PLANES:
      return 1;
    case NUMCOLORS:
      return -1;
    case RASTERCAPS: {
      constexpr int RC_DIBTODEV = 0x0200, RC_STRETCHDIB = 0x2000;
      return RC_DIBTODEV | RC_STRETCHDIB;
    }
    default:
      return 0;
    }
  }

  bool Print(const TPrintedDocument& document) override {
    printer_->setDocName(QString::fromStdU16String(Cp1251ToUtf16(document.name)));
    QPainter painter;
    if (!painter.begin(printer_.get())) return false;
    for (std::size_t i = 0; i < document.pages.size(); ++i) {
      if (i > 0) printer_->newPage();
      for (const TPrintedBlock& block : document.pages[i].blocks) {
        QImage image(block.width, block.height, QImage::Format_RGB32);
        for (int y = 0; y < block.height; ++y) {
          auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
          for (int x = 0; x < block.width; ++x) {
            const COLORREF c = block.pixels[std::size_t(y) * std::size_t(block.width) + std::size_t(x)];
            row[x] = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
          }
        }
        const TRect& d = block.destination;
        painter.drawImage(QRect(d.left, d.top, d.Width(), d.Height()), image);
      }
    }
    const bool done = painter.end() && printer_->printerState() != QPrinter::Error;
    if (finalPath_.empty()) return done;
    const std::string written = printer_->outputFileName().toStdString();
    std::error_code error;
    if (done) std::filesystem::rename(written, finalPath_, error);
    if (!done || error) std::filesystem::remove(written, error);
    return done && !error;
  }

private:
  std::unique_ptr<QPrinter> printer_;
  std::string finalPath_;
};

std::unique_ptr<TPrinterDevice> QueueDevice(const QPrinterInfo& info) {
  if (info.isNull() || !QCoreApplication::instance()) return nullptr;
  return std::make_unique<TQtPrinterDevice>(std::make_unique<QPrinter>(info, QPrinter::HighResolution));
}

} // namespace

void SetDefaultPrinterOverride(std::function<std::unique_ptr<TPrinterDevice>()> make) {
  g_defaultOverride = std::move(make);
}

// ---- Pages ---------------------------------------------------------------------------------

COLORREF TPrintedBlock::PixelAt(int x, int y) const {
  if (!destination.Contains({x, y}) || width <= 0 || height <= 0) return Paper;
  const long long sx = (long long)(x - destination.left) * width / destination.Width();
  const long long sy = (long long)(y - destination.top) * height / destination.Height();
  return pixels[std::size_t(sy) * std::size_t(width) + std::size_t(sx)];
}

COLORREF TPrintedPage::PixelAt(int x, int y) const {
  for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
    if (it->destination.Contains({x, y})) return it->PixelAt(x, y);
  return Paper;
}

// ---- The printer DC ------------------------------------------------------------------------

TPrintDC::TPrintDC(std::unique_ptr<TPrinterDevice> device) : device_(std::move(device)) {}

// A DC deleted in the middle of a document drops it, as the print service does.
TPrintDC::~TPrintDC() = default;

int TPrintDC::GetDeviceCaps(int index) const {
  if (index == RASTERCAPS && device_->BandHeight() > 0) return device_->Caps(index) | RC_BANDING;
  return device_->Caps(index);
}

int TPrintDC::Escaped(int escape, int result) const {
  device_->Escaped(escape, result);
  return result;
}

int TPrintDC::QueryEscSupport(int escape) const {
  switch (escape) {
  case QUERYESCSUPPORT:
  case SETABORTPROC:
  case STARTDOC:
  case NEWFRAME:
  case ENDDOC:
  case ABORTDOC:
    return Escaped(QUERYESCSUPPORT, 1);
  case NEXTBAND:
  case BANDINFO:
    return Escaped(QUERYESCSUPPORT, device_->BandHeight() > 0 ? 1 : 0);
  default:
    return Escaped(QUERYESCSUPPORT, 0);
  }
}

int TPrintDC::SetAbortProc(ABORTPROC proc) {
  abortProc_ = proc;
  return Escaped(SETABORTPROC, 1);
}

int TPrintDC::StartDoc(std::string_view documentName) {
  if (job_ == TJob::Started) return Escaped(STARTDOC, SP_ERROR);
  job_ = TJob::Started;
  document_ = TPrintedDocument{std::string(documentName), {}};
  pageOpen_ = false;
  nextBandTop_ = 0;
  return Escaped(STARTDOC, 1);
}

bool TPrintDC::GoOn(int code) {
  device_->Working();
  if (!abortProc_ || abortProc_(*this, code)) return true;
  Drop();
  return false;
}

void TPrintDC::Drop() {
  job_ = TJob::Aborted;
  document_ = TPrintedDocument{};
  pageOpen_ = false;
}

TPrintedPage& TPrintDC::Page() {
  if (!pageOpen_) {
    document_.pages.emplace_back();
    pageOpen_ = true;
    nextBandTop_ = 0;
  }
  return document_.pages.back();
}

int TPrintDC::NextBand(TRect& band) {
  band = {};
  const int bandHeight = device_->BandHeight();
  if (job_ != TJob::Started || bandHeight <= 0) return Escaped(NEXTBAND, SP_ERROR);
  if (!GoOn(0)) return Escaped(NEXTBAND, SP_APPABORT);
  Page();
  const int pageHeight = device_->Caps(VERTRES);
  if (nextBandTop_ >= pageHeight) {
    pageOpen_ = false; // the empty band ends the page
    return Escaped(NEXTBAND, 1);
  }
  band = {0, nextBandTop_, device_->Caps(HORZRES), std::min(nextBandTop_ + bandHeight, pageHeight)};
  nextBandTop_ = band.bottom;
  return Escaped(NEXTBAND, 1);
}

int TPrintDC::BandInfo(BANDINFOSTRUCT& info) {
  if (job_ != TJob::Started || device_->BandHeight() <= 0) return Escaped(BANDINFO, SP_ERROR);
  // Every band takes graphics and text; the bounding box asked about stays as given.
  info.fGraphicsFlag = TRUE;
  info.fTextFlag = TRUE;
  return Escaped(BANDINFO, 1);
}

int TPrintDC::EndPage() {
  if (job_ != TJob::Started) return Escaped(NEWFRAME, SP_ERROR);
  Page();
  if (!GoOn(0)) return Escaped(NEWFRAME, SP_APPABORT);
  pageOpen_ = false;
  return Escaped(NEWFRAME, 1);
}

int TPrintDC::EndDoc() {
  if (job_ != TJob::Started) return Escaped(ENDDOC, SP_ERROR);
  job_ = TJob::Ended;
  pageOpen_ = false;
  const bool printed = device_->Print(document_);
  document_ = TPrintedDocument{};
  return Escaped(ENDDOC, printed ? 1 : SP_ERROR);
}

int TPrintDC::AbortDoc() {
  if (job_ != TJob::Started) return Escaped(ABORTDOC, SP_ERROR);
  Drop();
  return Escaped(ABORTDOC, 1);
}

int TPrintDC::Transfer(const TRect& destination, int sx, int sy, int sw, int sh, int startScan, int numScans,
                       const BYTE* bits, std::size_t bitsSize, const BITMAPINFOHEADER& header, const RGBQUAD* colors,
                       std::size_t colorCount, UINT usage) {
  constexpr int MaxSide = 32767;
  constexpr long long MaxPixels = 1LL << 26;
  if (job_ != TJob::Started || usage != DIB_RGB_COLORS || header.biBitCount != 8 || header.biCompression != BI_RGB ||
      header.biHeight <= 0 || header.biWidth <= 0 || header.biWidth > MaxSide || header.biHeight > MaxSide)
    return 0;
  if (destination.IsEmpty() || sw <= 0 || sh <= 0 || sw > MaxSide || sh > MaxSide || (long long)sw * sh > MaxPixels)
    return 0;
  TDibSource dib{bits,
                 bits ? bitsSize : 0,
                 colors,
                 colors ? colorCount : 0,
                 int(header.biWidth),
                 int(header.biHeight),
                 startScan,
                 std::max(numScans, 0),
                 (std::size_t(header.biWidth) + 3) / 4 * 4};
  TPrintedBlock block;
  block.destination = destination;
  block.width = sw;
  block.height = sh;
  block.pixels.resize(std::size_t(sw) * std::size_t(sh));
  // Top row of the source rectangle, counted from the bottom: sy + sh - 1.
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < sw; ++x)
      block.pixels[std::size_t(y) * std::size_t(sw) + std::size_t(x)] = dib.Pixel(sx + x, sy + sh - 1 - y);
  Page().blocks.push_back(std::move(block));
  return sh;
}

int TPrintDC::SetDIBitsToDevice(int x, int y, int width, int height, int srcX, int srcY, int startScan, int numScans,
                                const BYTE* bits, std::size_t bitsSize, const BITMAPINFOHEADER& header,
                                const RGBQUAD* colors, std::size_t colorCount, UINT usage) {
  if (width <= 0 || height <= 0) return 0;
  return Transfer({x, y, x + width, y + height}, srcX, srcY, width, height, startScan, numScans, bits, bitsSize, header,
                  colors, colorCount, usage);
}

int TPrintDC::StretchDIBits(int x, int y, int width, int height, int sx, int sy, int sw, int sh, const BYTE* bits,
                            std::size_t bitsSize, const BITMAPINFOHEADER& header, const RGBQUAD* colors,
                            std::size_t colorCount, UINT usage, DWORD rop) {
  if (rop != SRCCOPY || width <= 0 || height <= 0) return 0;
  return Transfer({x, y, x + width, y + height}, sx, sy, sw, sh, 0, int(header.biHeight), bits, bitsSize, header,
                  colors, colorCount, usage);
}

// ---- Choosing a printer --------------------------------------------------------------------

bool PrintDlg(PRINTDLG& pd) {
  pd.hDC.reset();
  if ((pd.Flags & (PD_RETURNDEFAULT | PD_RETURNDC)) != (PD_RETURNDEFAULT | PD_RETURNDC)) return false;
  std::unique_ptr<TPrinterDevice> device =
      g_defaultOverride ? g_defaultOverride() : QueueDevice(QPrinterInfo::defaultPrinter());
  if (!device) return false;
  pd.hDC = std::make_unique<TPrintDC>(std::move(device));
  return true;
}

std::unique_ptr<TPrintDC> CreatePrinterDC(const TPrinterChoice& choice) {
  if (!QCoreApplication::instance()) return nullptr;
  if (choice.pdfFile.empty()) {
    std::unique_ptr<TPrinterDevice> device =
        QueueDevice(choice.queue.empty() ? QPrinterInfo::defaultPrinter()
                                         : QPrinterInfo::printerInfo(QString::fromStdString(choice.queue)));
    return device ? std::make_unique<TPrintDC>(std::move(device)) : nullptr;
  }
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  // Written beside the target and renamed over it once complete.
  const std::filesystem::path target(choice.pdfFile);
  const std::filesystem::path partial = target.parent_path() / ("." + target.filename().string() + ".part");
  printer->setOutputFileName(QString::fromStdString(partial.string()));
  printer->setResolution(choice.resolution);
  printer->setPageSize(QPageSize(choice.letter ? QPageSize::Letter : QPageSize::A4));
  printer->setFullPage(true);
  return std::make_unique<TPrintDC>(std::make_unique<TQtPrinterDevice>(std::move(printer), choice.pdfFile));
}

std::string DefaultPrinterName() {
  if (!QCoreApplication::instance()) return {};
  return QPrinterInfo::defaultPrinterName().toStdString();
}
