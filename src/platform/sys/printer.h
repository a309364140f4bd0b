// @file Printing: printer device contexts on the system's print service (CUPS through Qt Print
// Support), the print job escapes and the transfer of device-independent bitmaps to the page.
//
// A printer DC has the printer's own capabilities. The job runs as under Windows 3.1: SETABORTPROC,
// STARTDOC, the page (NEXTBAND where the device bands, else the drawing and NEWFRAME), ENDDOC. Each
// finished page is written out at once; ENDDOC hands the document to the print service, so an aborted
// document (the abort procedure answered FALSE, or ABORTDOC) never reaches it: nothing of it is printed.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/win/window.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Escapes.
inline constexpr int NEWFRAME = 1;
inline constexpr int ABORTDOC = 2;
inline constexpr int NEXTBAND = 3;
inline constexpr int QUERYESCSUPPORT = 8;
inline constexpr int SETABORTPROC = 9;
inline constexpr int STARTDOC = 10;
inline constexpr int ENDDOC = 11;
inline constexpr int BANDINFO = 24;

// Escape results.
inline constexpr int SP_ERROR = -1;
inline constexpr int SP_APPABORT = -2;
inline constexpr int SP_USERABORT = -3;

// RASTERCAPS bit of a device that prints in bands.
inline constexpr int RC_BANDING = 0x0002;

class TPrintDC;
// The abort procedure: called by the device while it works, with the DC and an error code (0, or an
// SP_* code when the device failed). TRUE lets the job go on; FALSE cancels it.
using ABORTPROC = BOOL (*)(TPrintDC& dc, int code);

// BANDINFO's structure: whether the band takes graphics and text, and the graphics' bounding box.
struct BANDINFOSTRUCT {
  BOOL fGraphicsFlag = FALSE;
  BOOL fTextFlag = FALSE;
  TRect GraphicsRect;
};

// What a page holds: each transfer as its destination rectangle (device units) and the source pixels
// it was given, top-down, as RGB.
struct TPrintedBlock {
  TRect destination;
  int width = 0, height = 0;
  std::vector<COLORREF> pixels;
  // The colour the page shows at a device point inside the destination (nearest neighbour).
  COLORREF PixelAt(int x, int y) const;
};
struct TPrintedPage {
  std::vector<TPrintedBlock> blocks;
  // The colour at a device point: the last block drawn there, white where none is.
  COLORREF PixelAt(int x, int y) const;
};
struct TPrintedDocument {
  std::string name; // code page 1251
  std::vector<TPrintedPage> pages;
};

// What a printer DC prints on: its capabilities, and the document as it is made. Each page goes to the
// device as soon as it is complete, so a job holds one page at a time whatever its length; the print
// service is handed the document only at its end, so an abandoned one never reaches it.
class TPrinterDevice {
public:
  virtual ~TPrinterDevice() = default;
  // The page's size (HORZRES, VERTRES) and resolution (LOGPIXELSX, LOGPIXELSY); 0 for any other index.
  virtual int Caps(int index) const = 0;
  // The height of the bands of NEXTBAND; 0: the device does not band.
  virtual int BandHeight() const { return 0; }
  // Called while the device works (before each band and at each NEWFRAME), before the abort procedure.
  virtual void Working() {}
  // STARTDOC: a document begins. False when it cannot (Problem says why).
  virtual bool Begin(const std::string& documentName) = 0;
  // A page is complete. False when it cannot be kept (Problem says why).
  virtual bool AddPage(const TPrintedPage& page) = 0;
  // ENDDOC: the document is complete: print it. False when the print service refused it.
  virtual bool Finish() = 0;
  // The document is dropped (aborted, failed, or its DC deleted): nothing of it is printed.
  virtual void Abandon() = 0;
  // Why the last Begin, AddPage or Finish failed, for a message; empty when it does not say.
  virtual std::string Problem() const { return {}; }
  // An escape was sent, with its result (the virtual printer records them).
  virtual void Escaped(int /*escape*/, int /*result*/) {}
};

// A printer device context.
class TPrintDC : public TDC {
public:
  explicit TPrintDC(std::unique_ptr<TPrinterDevice> device);
  ~TPrintDC() override;

  int GetDeviceCaps(int index) const override;

  // The escapes, each with the result Escape gives: > 0 done, <= 0 failed (an SP_* code).
  int QueryEscSupport(int escape) const;       // QUERYESCSUPPORT: non-zero when supported
  int SetAbortProc(ABORTPROC proc);            // SETABORTPROC
  int StartDoc(std::string_view documentName); // STARTDOC
  int NextBand(TRect& band);                   // NEXTBAND: the next band; an empty one ends the page
  int BandInfo(BANDINFOSTRUCT& info);          // BANDINFO: what the band takes, answered in place
  int EndPage();                               // NEWFRAME: the page is complete
  int EndDoc();                                // ENDDOC: the document goes to the print service
  int AbortDoc();                              // ABORTDOC: the document is dropped
  bool Aborted() const { return job_ == TJob::Aborted; }
  // Why the last escape that failed did, for a message ("cannot write 'out.pdf': is a directory"); empty
  // when the device does not say.
  std::string Problem() const { return device_->Problem(); }

  // The DIB is an 8-bit BI_RGB bitmap, rows bottom-up, with `colorCount` colours (DIB_RGB_COLORS);
  // `bits` holds `bitsSize` bytes of its rows, from row `startScan` on (counted from the bottom).
  // Bytes or colours that are missing read as white paper. Source y is counted from the bottom row.
  //
  // SetDIBitsToDevice: the rows `startScan` to `startScan + numScans` are the picture; its part at
  // (srcX, srcY) goes 1:1 to (x, y), width x height. Returns the number of rows set, 0 when nothing
  // was drawn.
  int SetDIBitsToDevice(int x, int y, int width, int height, int srcX, int srcY, int startScan, int numScans,
                        const BYTE* bits, std::size_t bitsSize, const BITMAPINFOHEADER& header, const RGBQUAD* colors,
                        std::size_t colorCount, UINT usage);
  // StretchDIBits: the source rectangle (sx, sy, sw, sh) scaled into the destination rectangle, nearest
  // neighbour (COLORONCOLOR), SRCCOPY. Returns the number of rows of the source, 0 when nothing was
  // drawn (negative extents, another raster operation or kind of DIB).
  int StretchDIBits(int x, int y, int width, int height, int sx, int sy, int sw, int sh, const BYTE* bits,
                    std::size_t bitsSize, const BITMAPINFOHEADER& header, const RGBQUAD* colors, std::size_t colorCount,
                    UINT usage, DWORD rop);

private:
  enum class TJob { Idle, Started, Aborted, Ended };
  bool GoOn(int code); // asks the abort procedure; false aborts the job
  void Drop();
  TPrintedPage& Page();
  bool FinishPage(); // the open page goes to the device; false drops the job
  int Transfer(const TRect& destination, int sx, int sy, int sw, int sh, int startScan, int numScans, const BYTE* bits,
               std::size_t bitsSize, const BITMAPINFOHEADER& header, const RGBQUAD* colors, std::size_t colorCount,
               UINT usage);
  int Escaped(int escape, int result) const;

  std::unique_ptr<TPrinterDevice> device_;
  ABORTPROC abortProc_ = nullptr;
  TJob job_ = TJob::Idle;
  TPrintedPage page_;
  bool pageOpen_ = false;
  int nextBandTop_ = 0;
};

// PrintDlg with PD_RETURNDEFAULT | PD_RETURNDC: no dialog, the default printer's DC, or none when the
// system has no default printer.
inline constexpr DWORD PD_RETURNDC = 0x00000100;
inline constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
struct PRINTDLG {
  DWORD lStructSize = 52;
  HWND hwndOwner = 0;
  DWORD Flags = 0;
  std::unique_ptr<TPrintDC> hDC;
};
bool PrintDlg(PRINTDLG& pd);

// A printer chosen by the tools: a named queue (empty: the default printer), or a PDF file.
struct TPrinterChoice {
  std::string queue;
  std::string pdfFile;  // not empty: print into this PDF file (the whole paper is the printable area)
  bool letter = false;  // PDF: US Letter instead of A4
  int resolution = 300; // PDF: dots per inch
};
// A DC on that printer, or none when there is no such printer.
std::unique_ptr<TPrintDC> CreatePrinterDC(const TPrinterChoice& choice);
// The name of the system's default print queue; empty when there is none.
std::string DefaultPrinterName();
