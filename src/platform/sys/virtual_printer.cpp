// @file The virtual printer: a printer device with fixed capabilities that keeps what it is sent.
#include "platform/sys/virtual_printer.h"

#include "platform/sys/printer_internal.h"

#include "platform/gdi/png_file.h"

#include <QImage>

#include <algorithm>

// Stands between the printing code and the TVirtualPrinter that made it, to which it holds a
// reference, so the printer must outlive it. Pages gather in the device's own document and reach
// the printer's record only at Finish; an abandoned document leaves none there. Escapes go
// straight to the record, so they stay even when the document is dropped.
class TVirtualPrinterDevice : public TPrinterDevice {
public:
  explicit TVirtualPrinterDevice(TVirtualPrinter& printer) : printer_(printer) {}

  int Caps(int index) const override {
    const TVirtualPrinterSetup& s = printer_.setup_;
    switch (index) {
    case HORZRES:
      return s.horzRes;
    case VERTRES:
      return s.vertRes;
    case LOGPIXELSX:
      return s.dpiX;
    case LOGPIXELSY:
      return s.dpiY;
    default:
      return 0;
    }
  }
  int BandHeight() const override { return printer_.setup_.bandHeight; }
  void Working() override {
    if (printer_.whileWorking) printer_.whileWorking();
  }
  bool Begin(const std::string& documentName) override {
    // Starts with no pages, discarding whatever an unfinished document had gathered.
    document_ = TPrintedDocument{documentName, {}};
    return true;
  }
  bool AddPage(const TPrintedPage& page) override {
    document_.pages.push_back(page);
    return true;
  }
  bool Finish() override {
    printer_.printed_.push_back(std::move(document_));
    // A moved-from document has no certain contents, so it is reset before the device is used
    // again.
    document_ = {};
    return true;
  }
  void Abandon() override { document_ = {}; }
  void Escaped(int escape, int result) override { printer_.escapes_.emplace_back(escape, result); }

private:
  TVirtualPrinter& printer_;
  TPrintedDocument document_;
};

TVirtualPrinter::TVirtualPrinter(const TVirtualPrinterSetup& setup) : setup_(setup) {
  // The callback keeps `this`, so the object must stay at its address and the destructor has to
  // clear the override. It reads the setup at each call, and a call that finds no printer is not
  // counted.
  SetDefaultPrinterOverride([this]() -> std::unique_ptr<TPrinterDevice> {
    if (!setup_.present) return nullptr;
    ++dcsMade_;
    return std::make_unique<TVirtualPrinterDevice>(*this);
  });
}

TVirtualPrinter::~TVirtualPrinter() { SetDefaultPrinterOverride(nullptr); }

bool TVirtualPrinter::Sent(int escape) const {
  return std::any_of(escapes_.begin(), escapes_.end(), [escape](const auto& e) { return e.first == escape; });
}

bool TVirtualPrinter::SaveLastPage(const std::string& pngPath) const {
  const TPrintedPage* last = nullptr;
  for (const TPrintedDocument& document : printed_)
    if (!document.pages.empty()) last = &document.pages.back();
  if (!last) return false;
  QImage image(setup_.horzRes, setup_.vertRes, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (const TPrintedBlock& block : last->blocks) {
    // Cut to the paper, since scanLine and row[x] must stay inside the image: on a page 2400 wide,
    // a block reaching 2500 stops at 2400. Where blocks overlap, the later one shows.
    const TRect area = block.destination.Intersect({0, 0, setup_.horzRes, setup_.vertRes});
    for (int y = area.top; y < area.bottom; ++y) {
      auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = area.left; x < area.right; ++x) {
        const COLORREF c = block.PixelAt(x, y);
        // COLORREF keeps red in its low byte and QRgb keeps blue there, so the channels are
        // repacked: 0x0000FF becomes 0xFFFF0000.
        row[x] = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
      }
    }
  }
  return WritePngFile(pngPath, image);
}
