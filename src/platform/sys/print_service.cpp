// @file The print service (the module likoton_print): each page as PDF, written as it is made into the
// output file for a PDF target, else into a spool file that goes to the CUPS queue when the document is
// complete.
#include "platform/sys/print_service.h"

#include "platform/gdi/cp1251.h"
#include "platform/sys/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <cups/cups.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <span>
#include <unistd.h>

namespace {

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

std::unique_ptr<TPrinterDevice> QueueDeviceNamed(const std::string& queue) {
  if (!QCoreApplication::instance()) return nullptr;
  return QueueDevice(queue.empty() ? QPrinterInfo::defaultPrinter()
                                   : QPrinterInfo::printerInfo(QString::fromStdString(queue)));
}

std::unique_ptr<TPrinterDevice> PdfDevice(const std::string& file, bool letter, int resolution) {
  if (!QCoreApplication::instance()) return nullptr;
  const QPageLayout layout(QPageSize(letter ? QPageSize::Letter : QPageSize::A4), QPageLayout::Portrait, QMarginsF(),
                           QPageLayout::Point, QMarginsF());
  return std::make_unique<TQtPrinterDevice>(layout, resolution, std::string(), file);
}

std::string DefaultQueueName() {
  if (!QCoreApplication::instance()) return {};
  return QPrinterInfo::defaultPrinterName().toStdString();
}

} // namespace

extern "C" __attribute__((visibility("default"))) const TPrintService* LikotonPrintService() {
  static const TPrintService service{QueueDeviceNamed, PdfDevice, DefaultQueueName};
  return &service;
}
