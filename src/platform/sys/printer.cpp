// @file Printer DCs: the job escapes on a recorded document, and the print service behind them (Qt
// Print Support: CUPS queues, or a PDF file for the tools).
#include "platform/sys/printer.h"

#include "platform/gdi/cp1251.h"
#include "platform/sys/printer_internal.h"

#include "platform/sys/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <cups/cups.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <span>
#include <unistd.h>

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

// The PDF's bytes go straight to a file through `write`; the first failure is kept (a full disk), so that
// no later write or flush can hide it.
class TWriteDevice : public QIODevice {
public:
  explicit TWriteDevice(std::function<bool(std::span<const std::uint8_t>)> write) : write_(std::move(write)) {
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  }
  bool Failed() const { return failed_; }

protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 length) override {
    if (failed_) return -1;
    failed_ = !write_({reinterpret_cast<const std::uint8_t*>(data), std::size_t(length)});
    return failed_ ? -1 : length;
  }

private:
  std::function<bool(std::span<const std::uint8_t>)> write_;
  bool failed_ = false;
};

// All of `bytes` to the spool file; false with the system's reason.
bool WriteSpool(int descriptor, std::span<const std::uint8_t> bytes, std::string& reason) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(descriptor, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      reason = std::strerror(n == 0 ? ENOSPC : errno);
      return false;
    }
    done += std::size_t(n);
  }
  return true;
}

// The page as PDF, written as it is made: into the output file for a PDF target, else into a spool file
// that goes to the CUPS queue when the document is complete. Pictures are embedded losslessly, pixel for
// pixel as they were given.
class TQtPrinterDevice : public TPrinterDevice {
public:
  // `queue` empty: the document is the PDF file `pdfFile`.
  TQtPrinterDevice(const QPageLayout& layout, int resolution, std::string queue, std::string pdfFile)
      : layout_(layout), resolution_(resolution), queue_(std::move(queue)), pdfFile_(std::move(pdfFile)) {}
  ~TQtPrinterDevice() override { Abandon(); }

  int Caps(int index) const override {
    const QRect paint = layout_.paintRectPixels(resolution_);
    switch (index) {
    case HORZRES:
      return paint.width();
    case VERTRES:
      return paint.height();
    case LOGPIXELSX:
    case LOGPIXELSY:
      return resolution_;
    default:
      return 0;
    }
  }

  bool Begin(const std::string& documentName) override {
    Abandon();
    problem_.clear();
    if (queue_.empty()) {
      output_ = TOutputFile::Create(pdfFile_);
      if (!output_) return Fail("cannot write '" + pdfFile_ + "': " + LastFileError());
      file_ = std::make_unique<TWriteDevice>([this](std::span<const std::uint8_t> bytes) {
        if (output_->Write(bytes)) return true;
        writeError_ = LastFileError();
        return false;
      });
    } else {
      spool_ = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/likoton-print-XXXXXX.pdf"));
      if (!spool_->open()) return Fail("cannot make a spool file: " + spool_->errorString().toStdString());
      file_ = std::make_unique<TWriteDevice>(
          [this, descriptor = int(spool_->handle())](std::span<const std::uint8_t> bytes) {
            return WriteSpool(descriptor, bytes, writeError_);
          });
    }
    writer_ = std::make_unique<QPdfWriter>(file_.get());
    writer_->setPageLayout(layout_);
    writer_->setResolution(resolution_);
    title_ = QString::fromStdU16String(Cp1251ToUtf16(documentName));
    writer_->setTitle(title_);
    writer_->setCreator(QStringLiteral("Likoton"));
    pages_ = 0;
    return true;
  }

  bool AddPage(const TPrintedPage& page) override {
    if (!writer_) return Fail("no document");
    if (pages_ == 0) {
      if (!painter_.begin(writer_.get())) return Fail("the PDF cannot be started");
      painter_.setRenderHint(QPainter::LosslessImageRendering);
    } else if (!writer_->newPage()) {
      return Fail("the PDF cannot take another page");
    }
    ++pages_;
    for (const TPrintedBlock& block : page.blocks) {
      QImage image(block.width, block.height, QImage::Format_RGB32);
      for (int y = 0; y < block.height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < block.width; ++x) {
          const COLORREF c = block.pixels[std::size_t(y) * std::size_t(block.width) + std::size_t(x)];
          row[x] = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
        }
      }
      const TRect& d = block.destination;
      painter_.drawImage(QRect(d.left, d.top, d.Width(), d.Height()), image);
    }
    return Written();
  }

  bool Finish() override {
    if (!writer_) return Fail("no document");
    // A document without pages is one blank page, as the print service prints it.
    if (pages_ == 0 && !painter_.begin(writer_.get())) return Fail("the PDF cannot be started");
    const bool ended = painter_.end();
    const bool written = ended && Written();
    writer_.reset();
    file_.reset();
    if (!written) {
      Abandon();
      return problem_.empty() ? Fail("the PDF cannot be completed") : false;
    }
    if (queue_.empty()) {
      const bool committed = output_->Commit();
      output_.reset();
      if (!committed) return Fail("cannot write '" + pdfFile_ + "': " + LastFileError());
      return true;
    }
    const QByteArray path = spool_->fileName().toLocal8Bit();
    const QByteArray title = title_.toUtf8();
    // The paper the page was made for, so that the queue does not fit it onto its own default paper.
    const QByteArray media = layout_.pageSize().key().toUtf8();
    cups_option_t* options = nullptr;
    const int optionCount = cupsAddOption("media", media.constData(), 0, &options);
    const int job =
        cupsPrintFile2(CUPS_HTTP_DEFAULT, queue_.c_str(), path.constData(), title.constData(), optionCount, options);
    cupsFreeOptions(optionCount, options);
    spool_.reset();
    if (job <= 0) return Fail("the print queue '" + queue_ + "' refused the job: " + cupsLastErrorString());
    return true;
  }

  void Abandon() override {
    if (painter_.isActive()) painter_.end();
    writer_.reset();
    file_.reset();
    output_.reset(); // the target stays as it was
    spool_.reset();  // nothing reaches the queue
  }

  std::string Problem() const override { return problem_; }

private:
  bool Fail(std::string problem) {
    problem_ = std::move(problem);
    return false;
  }
  // False, with the system's reason, once a write of the PDF has failed (a full disk).
  bool Written() {
    if (!file_->Failed()) return true;
    return Fail((queue_.empty() ? "cannot write '" + pdfFile_ + "': " : std::string("cannot spool the job: ")) +
                writeError_);
  }

  QPageLayout layout_;
  int resolution_;
  std::string queue_, pdfFile_;
  std::unique_ptr<TOutputFile> output_;
  std::unique_ptr<QTemporaryFile> spool_;
  std::unique_ptr<TWriteDevice> file_;
  std::string writeError_;
  std::unique_ptr<QPdfWriter> writer_;
  QPainter painter_;
  QString title_;
  int pages_ = 0;
  std::string problem_;
};

std::unique_ptr<TPrinterDevice> QueueDevice(const QPrinterInfo& info) {
  if (info.isNull() || !QCoreApplication::instance()) return nullptr;
  // The queue's own page, margins and resolution; the page itself is made here.
  const QPrinter printer(info, QPrinter::HighResolution);
  return std::make_unique<TQtPrinterDevice>(printer.pageLayout(), printer.resolution(),
                                            info.printerName().toStdString(), std::string());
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
TPrintDC::~TPrintDC() {
  if (job_ == TJob::Started) device_->Abandon();
}

// Every printer takes 24-bit pictures and stretches DIBs itself; the page and its resolution are the device's.
int TPrintDC::GetDeviceCaps(int index) const {
  constexpr int RC_DIBTODEV = 0x0200, RC_STRETCHDIB = 0x2000;
  switch (index) {
  case BITSPIXEL:
    return 24;
  case PLANES:
    return 1;
  case NUMCOLORS:
    return -1;
  case RASTERCAPS:
    return RC_DIBTODEV | RC_STRETCHDIB | (device_->BandHeight() > 0 ? RC_BANDING : 0);
  default:
    return device_->Caps(index);
  }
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
  page_ = {};
  pageOpen_ = false;
  nextBandTop_ = 0;
  if (!device_->Begin(std::string(documentName))) {
    device_->Abandon();
    job_ = TJob::Aborted;
    return Escaped(STARTDOC, SP_ERROR);
  }
  job_ = TJob::Started;
  return Escaped(STARTDOC, 1);
}

bool TPrintDC::GoOn(int code) {
  device_->Working();
  if (!abortProc_ || abortProc_(*this, code)) return true;
  Drop();
  return false;
}

void TPrintDC::Drop() {
  if (job_ == TJob::Started) device_->Abandon();
  job_ = TJob::Aborted;
  page_ = {};
  pageOpen_ = false;
}

TPrintedPage& TPrintDC::Page() {
  if (!pageOpen_) {
    page_ = {};
    pageOpen_ = true;
    nextBandTop_ = 0;
  }
  return page_;
}

bool TPrintDC::FinishPage() {
  pageOpen_ = false;
  const bool kept = device_->AddPage(page_);
  page_ = {};
  if (!kept) Drop();
  return kept;
}

int TPrintDC::NextBand(TRect& band) {
  band = {};
  const int bandHeight = device_->BandHeight();
  if (job_ != TJob::Started || bandHeight <= 0) return Escaped(NEXTBAND, SP_ERROR);
  if (!GoOn(0)) return Escaped(NEXTBAND, SP_APPABORT);
  Page();
  const int pageHeight = device_->Caps(VERTRES);
  if (nextBandTop_ >= pageHeight) {
    // The empty band ends the page.
    return Escaped(NEXTBAND, FinishPage() ? 1 : SP_ERROR);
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
  return Escaped(NEWFRAME, FinishPage() ? 1 : SP_ERROR);
}

int TPrintDC::EndDoc() {
  if (job_ != TJob::Started) return Escaped(ENDDOC, SP_ERROR);
  // A page drawn without its NEWFRAME is part of the document too.
  if (pageOpen_ && !FinishPage()) return Escaped(ENDDOC, SP_ERROR);
  job_ = TJob::Ended;
  const bool printed = device_->Finish();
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
  // The whole paper is the printable area.
  const QPageLayout layout(QPageSize(choice.letter ? QPageSize::Letter : QPageSize::A4), QPageLayout::Portrait,
                           QMarginsF(), QPageLayout::Point, QMarginsF());
  return std::make_unique<TPrintDC>(
      std::make_unique<TQtPrinterDevice>(layout, choice.resolution, std::string(), choice.pdfFile));
}

std::string DefaultPrinterName() {
  if (!QCoreApplication::instance()) return {};
  return QPrinterInfo::defaultPrinterName().toStdString();
}
