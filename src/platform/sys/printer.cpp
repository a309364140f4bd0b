// @file Printer DCs: the job escapes on a recorded document, handed to the print service (see
// print_service.h).
#include "platform/sys/printer.h"

#include "platform/sys/platform_module.h"
#include "platform/sys/print_service.h"
#include "platform/sys/printer_internal.h"

#include <algorithm>
#include <functional>

namespace {

// The colour of a page where nothing is drawn. Missing bitmap bytes or colours also read as this,
// so a short buffer leaves white areas instead of failing the transfer.
constexpr COLORREF Paper = RGB(255, 255, 255);

// While this is set, PrintDlg takes its device from here and leaves the print service alone;
// CreatePrinterDC and DefaultPrinterName do not look at it.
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

  // The row test must come before the subtraction, since a row below `startScan` would wrap to a
  // huge unsigned offset. With rows of 8 bytes and startScan 2, pixel x = 4 of row 3 is byte (3 -
  // 2) * 8 + 4 = 12.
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

} // namespace

// An empty function gives PrintDlg back the system's default printer.
void SetDefaultPrinterOverride(std::function<std::unique_ptr<TPrinterDevice>()> make) {
  g_defaultOverride = std::move(make);
}

// ---- Pages ---------------------------------------------------------------------------------

COLORREF TPrintedBlock::PixelAt(int x, int y) const {
  // These tests also keep the divisions and the index below valid. A source 4 pixels wide on a
  // destination 8 wide from left = 100 shows, at x = 105, source column 5 * 4 / 8 = 2.
  if (!destination.Contains({x, y}) || width <= 0 || height <= 0) return Paper;
  const long long sx = (long long)(x - destination.left) * width / destination.Width();
  const long long sy = (long long)(y - destination.top) * height / destination.Height();
  return pixels[std::size_t(sy) * std::size_t(width) + std::size_t(sx)];
}

COLORREF TPrintedPage::PixelAt(int x, int y) const {
  // Searched from the newest block back, because a later transfer covers an earlier one.
  for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
    if (it->destination.Contains({x, y})) return it->PixelAt(x, y);
  return Paper;
}

// ---- The printer DC ------------------------------------------------------------------------

TPrintDC::TPrintDC(std::unique_ptr<TPrinterDevice> device) : device_(std::move(device)) {}

// A DC deleted in the middle of a document drops it, as the print service does.
TPrintDC::~TPrintDC() {
  // In any other state the device has no document left to drop: it was never begun, was already
  // abandoned, or went to Finish.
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
    // Banding is announced by the same test of BandHeight that NextBand and QueryEscSupport use,
    // so the three agree.
    return RC_DIBTODEV | RC_STRETCHDIB | (device_->BandHeight() > 0 ? RC_BANDING : 0);
  default:
    return device_->Caps(index);
  }
}

// Every escape returns through here, so the device sees the result after the work is done and the
// caller gets the same value.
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
    // The device is told of the query itself, not of the escape asked about.
    return Escaped(QUERYESCSUPPORT, 1);
  case NEXTBAND:
  case BANDINFO:
    return Escaped(QUERYESCSUPPORT, device_->BandHeight() > 0 ? 1 : 0);
  default:
    return Escaped(QUERYESCSUPPORT, 0);
  }
}

int TPrintDC::SetAbortProc(ABORTPROC proc) {
  // Kept across documents, since StartDoc does not reset it; null means that GoOn lets the job
  // continue without asking.
  abortProc_ = proc;
  return Escaped(SETABORTPROC, 1);
}

int TPrintDC::StartDoc(std::string_view documentName) {
  // A second STARTDOC fails but leaves the running document as it was. After an ended or aborted
  // one, the same DC can start again.
  if (job_ == TJob::Started) return Escaped(STARTDOC, SP_ERROR);
  page_ = {};
  pageOpen_ = false;
  nextBandTop_ = 0;
  if (!device_->Begin(std::string(documentName))) {
    // Called directly, because Drop abandons the device only for a started job.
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

// May be called in any state: the device is abandoned at most once per started job, and the
// unfinished page goes with it.
void TPrintDC::Drop() {
  if (job_ == TJob::Started) device_->Abandon();
  job_ = TJob::Aborted;
  page_ = {};
  pageOpen_ = false;
}

// Opens a page on first need, be it a band, a transfer or a NEWFRAME with nothing drawn, which
// thus gives a blank page.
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
  // Frees the page's pixels at once, so that only the page being drawn is held in memory.
  page_ = {};
  if (!kept) Drop();
  return kept;
}

int TPrintDC::NextBand(TRect& band) {
  // Cleared first, so a failed call also leaves an empty band; the caller must tell it from the
  // end of the page by the result.
  band = {};
  const int bandHeight = device_->BandHeight();
  if (job_ != TJob::Started || bandHeight <= 0) return Escaped(NEXTBAND, SP_ERROR);
  if (!GoOn(0)) return Escaped(NEXTBAND, SP_APPABORT);
  // Must precede the test of `nextBandTop_`: after a finished page that still stands at the page's
  // bottom, and opening the next page sets it to 0.
  Page();
  const int pageHeight = device_->Caps(VERTRES);
  if (nextBandTop_ >= pageHeight) {
    // The empty band ends the page.
    return Escaped(NEXTBAND, FinishPage() ? 1 : SP_ERROR);
  }
  // The last band is cut to the page. A height of 1000 with bands of 400 gives 0-400, 400-800 and
  // 800-1000; the fourth call returns the empty band.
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
  // Set before Finish and kept even if it fails, so the destructor does not abandon the document
  // afterwards and Aborted() stays false.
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
  // The limits bound the memory of one block, which stores every source pixel: 8000 x 8000 passes,
  // 9000 x 9000 is over 2^26 and is refused.
  constexpr int MaxSide = 32767;
  constexpr long long MaxPixels = 1LL << 26;
  if (job_ != TJob::Started || usage != DIB_RGB_COLORS || header.biBitCount != 8 || header.biCompression != BI_RGB ||
      header.biHeight <= 0 || header.biWidth <= 0 || header.biWidth > MaxSide || header.biHeight > MaxSide)
    return 0;
  if (destination.IsEmpty() || sw <= 0 || sh <= 0 || sw > MaxSide || sh > MaxSide || (long long)sw * sh > MaxPixels)
    return 0;
  // A null pointer gets size 0, so Pixel answers white before it would read through it. Rows are
  // padded to 4 bytes: a width of 5 gives (5 + 3) / 4 * 4 = 8.
  TDibSource dib{bits,
                 bits ? bitsSize : 0,
                 colors,
                 colors ? colorCount : 0,
                 int(header.biWidth),
                 int(header.biHeight),
                 startScan,
                 std::max(numScans, 0),
                 (std::size_t(header.biWidth) + 3) / 4 * 4};
  // The block holds its own top-down copy of the pixels, so the caller's buffer is not needed
  // after the return. With sy = 2 and sh = 3, its rows 0, 1, 2 come from bitmap rows 4, 3, 2.
  TPrintedBlock block;
  block.destination = destination;
  block.width = sw;
  block.height = sh;
  block.pixels.resize(std::size_t(sw) * std::size_t(sh));
  // Top row of the source rectangle, counted from the bottom: sy + sh - 1.
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < sw; ++x)
      block.pixels[std::size_t(y) * std::size_t(sw) + std::size_t(x)] = dib.Pixel(sx + x, sy + sh - 1 - y);
  // The page is opened only here, so a refused transfer does not add a blank page to the document.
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
  // The buffer is taken to start at the bottom row and to hold the whole picture, hence scans 0 to
  // biHeight.
  return Transfer({x, y, x + width, y + height}, sx, sy, sw, sh, 0, int(header.biHeight), bits, bitsSize, header,
                  colors, colorCount, usage);
}

// ---- Choosing a printer --------------------------------------------------------------------

bool PrintDlg(PRINTDLG& pd) {
  // Released before anything else: a failed call leaves no DC, and a document still running on the
  // old one is dropped.
  pd.hDC.reset();
  if ((pd.Flags & (PD_RETURNDEFAULT | PD_RETURNDC)) != (PD_RETURNDEFAULT | PD_RETURNDC)) return false;
  const TPrintService* service = g_defaultOverride ? nullptr : PrintService();
  std::unique_ptr<TPrinterDevice> device = g_defaultOverride ? g_defaultOverride()
                                           : service         ? service->queueDevice(std::string())
                                                             : nullptr;
  if (!device) return false;
  pd.hDC = std::make_unique<TPrintDC>(std::move(device));
  return true;
}

std::unique_ptr<TPrintDC> CreatePrinterDC(const TPrinterChoice& choice) {
  const TPrintService* service = PrintService();
  if (!service) return nullptr;
  // A PDF file takes precedence over a queue name; paper and resolution count only for the PDF.
  std::unique_ptr<TPrinterDevice> device = choice.pdfFile.empty()
                                               ? service->queueDevice(choice.queue)
                                               : service->pdfDevice(choice.pdfFile, choice.letter, choice.resolution);
  return device ? std::make_unique<TPrintDC>(std::move(device)) : nullptr;
}

std::string DefaultPrinterName() {
  const TPrintService* service = PrintService();
  return service ? service->defaultPrinterName() : std::string();
}

const TPrintService* PrintService() {
  // Looked up once per process, and a failure is kept too: after a null, later calls return null
  // without trying the module again.
  static const TPrintService* const service =
      ModuleEntry<decltype(LikotonPrintService)>("likoton_print", "LikotonPrintService");
  return service;
}
