// @file The virtual printer: a printer device with fixed capabilities that keeps what it is sent.
#include "platform/sys/virtual_printer.h"

#include "platform/sys/printer_internal.h"

#include <algorithm>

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
    case BITSPIXEL:
      return 24;
    case PLANES:
      return 1;
    case NUMCOLORS:
      return -1;
    case RASTERCAPS:
      return 0x0200 | 0x2000; // RC_DIBTODEV | RC_STRETCHDIB
    default:
      return 0;
    }
  }
  int BandHeight() const override { return printer_.setup_.bandHeight; }
  void Working() override {
    if (printer_.whileWorking) printer_.whileWorking();
  }
  bool Print(const TPrintedDocument& document) override {
    printer_.printed_.push_back(document);
    return true;
  }
  void Escaped(int escape, int result) override { printer_.escapes_.emplace_back(escape, result); }

private:
  TVirtualPrinter& printer_;
};

TVirtualPrinter::TVirtualPrinter(const TVirtualPrinterSetup& setup) : setup_(setup) {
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
