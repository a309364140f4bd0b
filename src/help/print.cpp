// @file Portrait printing: the picture in the screen's colours, the destination rectangle, the job with its escapes,
// bands and abort procedure, and the progress box.
#include "help/print.h"

#include "images/bmpfile.h"
#include "messages/messages.h"
#include "messages/string_ids.h"
#include "platform/sys/printer.h"
#include "platform/sys/strings.h"
#include "platform/win/dialog.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr int ProgressItem = 100;

// The print state: one job at a time.
struct TPrintState {
  std::string documentName;
  HINSTANCE instance = 0;
  HWND owner = 0;
  HWND progressBox = 0;
  bool abort = false;
};
// Global because the dialog procedure and the abort callback receive no pointer to the job.
// PrintPortrait fills in the name, instance and owner before RunPrintJob uses them.
TPrintState PrintState;

std::string LoadText(HINSTANCE instance, UINT id) {
  // Zeroed, so a string missing from the table yields an empty text.
  char text[100] = {};
  LoadString(instance, id, text, int(sizeof text));
  return text;
}

// The dialog resource PRINTDLG, its texts from the module's string table.
DLGTEMPLATE ProgressBoxTemplate(HINSTANCE instance) {
  return DLGTEMPLATE{
      WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
      49,
      38,
      101,
      53,
      LoadText(instance, PrintCaptionStringId),
      {
          {"static", LoadText(instance, PrintProgressStringId), -1, -29, 4, 158, 8, SS_CENTER | WS_VISIBLE | WS_GROUP},
          {"static", "  0% ", ProgressItem, -29, 19, 158, 8, SS_CENTER | WS_VISIBLE | WS_GROUP},
          {"button", LoadText(instance, PrintCancelStringId), IDCANCEL, 26, 34, 48, 14,
           BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE},
      }};
}

BOOL ProgressDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
  case WM_INITDIALOG:
    SetFocus(dialog);
    return TRUE;
  case WM_COMMAND:
    // Every command counts as cancel, which is how Enter and Escape work as well as the button.
    PrintState.abort = true;
    return TRUE;
  case PM_PRINTPROGRESS:
    SetDlgItemText(dialog, ProgressItem, ProgressText(int(wParam)));
    return TRUE;
  default:
    return FALSE;
  }
}

// Called by the printer while it works: keeps the program answering (the progress box first) until the
// job is aborted.
BOOL JobAbortCallback(TPrintDC&, int code) {
  // A code other than 0 reports a printing error.
  if (code != 0) PrintState.abort = true;
  MSG msg;
  // The flag is tested on each turn because dispatching a message may itself set it, through the
  // cancel button.
  while (!PrintState.abort && PeekMessage(msg, 0, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // The program is ending: the job goes, and the loop that ends the program gets its message back.
      PrintState.abort = true;
      PostQuitMessage(int(msg.wParam));
      break;
    }
    // Gives the modeless box its keyboard handling; messages it does not take are dispatched as
    // usual.
    if (!PrintState.progressBox || !IsDialogMessage(PrintState.progressBox, msg)) {
      TranslateMessage(msg);
      DispatchMessage(msg);
    }
  }
  return PrintState.abort ? FALSE : TRUE;
}

std::unique_ptr<TPrintDC> DefaultPrinterDC() {
  PRINTDLG pd;
  // Asks for the default printer's context without showing the dialog. The caller owns the result,
  // which is null on failure.
  pd.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
  if (!PrintDlg(pd)) return nullptr;
  return std::move(pd.hDC);
}

// The picture as a packed 8-bit bitmap: the system palette's indices and colours, the colours the
// screen shows it in.
std::optional<TDibBlock> PictureBlock(const TBitmap& picture) {
  if (!picture || picture.Width() <= 0 || picture.Height() <= 0) return std::nullopt;
  TPalette palette = MakeSystemMirrorPalette();
  std::optional<TDibBlock> block = BlockFromDeviceBitmap(picture, BI_RGB, 8, palette);
  // Can go now, because BlockFromDeviceBitmap has already put the screen's previous palette back.
  DeleteObject(palette);
  return block;
}

// Prints the part of destination d that falls in the band, by mapping that part back to picture
// pixels. For a picture 300 high printed from 0 to 1500, the scale is 5, so a band from 500 to
// 1000 takes picture rows 100 to 200.
void PrintStripe(TPrintDC& dc, const TDibBlock& block, const TRect& d, const TRect& band, BOOL graphics) {
  if (!graphics) return;
  const int width = block.header.biWidth, height = block.header.biHeight;
  const double kx = double(d.right - d.left) / width, ky = double(d.bottom - d.top) / height;
  const TRect c = d.Intersect(band);
  if (c.IsEmpty()) return;
  const int sx0 = int((c.left - d.left) / kx + 0.5), sy0 = int((c.top - d.top) / ky + 0.5);
  const int sx1 = int(sx0 + (c.right - c.left) / kx + 0.5), sy1 = int(sy0 + (c.bottom - c.top) / ky + 0.5);
  // When source and target have equal size the pixels are copied one to one; otherwise they are
  // stretched. The source row is given as height - sy1 because the bitmap's rows count from the
  // bottom.
  if (c.Width() == sx1 - sx0 && c.Height() == sy1 - sy0)
    dc.SetDIBitsToDevice(c.left, c.top, c.Width(), c.Height(), sx0, height - sy1, 0, height, block.pixels.data(),
                         block.pixels.size(), block.header, block.colors.data(), block.colors.size(), DIB_RGB_COLORS);
  else
    dc.StretchDIBits(c.left, c.top, c.Width(), c.Height(), sx0, height - sy1, sx1 - sx0, sy1 - sy0, block.pixels.data(),
                     block.pixels.size(), block.header, block.colors.data(), block.colors.size(), DIB_RGB_COLORS,
                     SRCCOPY);
  // Measured by how far down the destination this stripe ends: 1000 of 1500 shows 67 percent, and
  // the last stripe shows 100.
  SendMessage(PrintState.progressBox, PM_PRINTPROGRESS, WPARAM(MulDiv(c.bottom, 100, d.bottom)), 0);
}

void PrintInBands(TPrintDC& dc, const TDibBlock& block, const TRect& d) {
  const bool bandInfo = dc.QueryEscSupport(BANDINFO) != 0;
  for (;;) {
    TRect band;
    // An empty band marks the end of the page; a result of 0 or less means an error or an abort.
    if (dc.NextBand(band) <= 0 || band.IsEmpty()) break;
    BOOL graphics = TRUE;
    // A driver that cannot describe its bands gets the picture in all of them.
    if (bandInfo) {
      BANDINFOSTRUCT info{TRUE, TRUE, d};
      dc.BandInfo(info);
      graphics = info.fGraphicsFlag;
    }
    PrintStripe(dc, block, d, band, graphics);
  }
}

void RunPrintJob(TPrintDC& dc, const TDibBlock* block, const TRect& d, bool banding) {
  if (!block) return;
  banding = banding && dc.QueryEscSupport(NEXTBAND) != 0;
  // Drops surplus rows and columns when shrinking instead of combining them, since combined
  // palette indices would give unrelated colours.
  dc.SetStretchBltMode(COLORONCOLOR);
  PrintState.progressBox = CreateDialogIndirect(PrintState.instance, ProgressBoxTemplate(PrintState.instance),
                                                PrintState.owner, ProgressDlgProc);
  // Clears what an earlier aborted job may have left, before the callback can look at it.
  PrintState.abort = false;
  // The abort procedure is set before the document starts, so the box can already answer while the
  // job is being opened.
  if (dc.SetAbortProc(JobAbortCallback) > 0 && dc.StartDoc(PrintState.documentName) > 0) {
    if (banding) {
      PrintInBands(dc, *block, d);
    } else {
      PrintStripe(dc, *block, d, d, TRUE);
      dc.EndPage();
    }
    if (!PrintState.abort) dc.EndDoc();
  }
  // The owner is enabled before the box is destroyed; in the other order Windows would find it
  // disabled and might activate another program's window.
  EnableWindow(PrintState.owner, true);
  DestroyWindow(PrintState.progressBox);
  PrintState.progressBox = 0;
}

} // namespace

std::string ProgressText(int percent) {
  // The number is padded to three places, so 7 gives "  7% done" and the text keeps its length up
  // to 100.
  char text[16];
  std::snprintf(text, sizeof text, "%3d%% done", percent);
  return text;
}

TRect PrintDestination(int width, int height, const TDC& screen, const TDC& printer) {
  const int horzRes = printer.GetDeviceCaps(HORZRES), vertRes = printer.GetDeviceCaps(VERTRES);
  const int px = printer.GetDeviceCaps(LOGPIXELSX), py = printer.GetDeviceCaps(LOGPIXELSY);
  const float fx = float(px) / float(screen.GetDeviceCaps(LOGPIXELSX));
  const float fy = float(py) / float(screen.GetDeviceCaps(LOGPIXELSY));
  const int usable = horzRes > vertRes ? horzRes - px : horzRes;
  TRect r;
  r.top = int(float(py) * 0.2f);
  r.left = int(float(px) * 0.4f);
  const float printedWidth = float(usable) - float(px) * 0.6f;
  r.right = int(printedWidth + float(r.left));
  r.bottom = int(printedWidth * (float(height) * fy) / (float(width) * fx) + float(r.top));
  // For a 200 by 300 picture, a 100 dpi screen and a 300 dpi page of 2400 by 3150, left is 120,
  // top 60, right 2340 and bottom 3390. That is too low, so the width shrinks from 2220 to 2220 *
  // 3090 / 3330 = 2060, which puts right at 2180 and bottom at 3150. The product is formed in 64
  // bits because it can exceed an int.
  if (r.bottom > vertRes && r.bottom > r.top) {
    // The height that follows from the width does not fit: the page's height decides instead.
    const long long fitted = (long long)(r.right - r.left) * (vertRes - r.top) / (r.bottom - r.top);
    r.right = r.left + int(fitted);
    r.bottom = vertRes;
  }
  return r;
}

void PrintPortrait(HWND window, HINSTANCE instance, const TBitmap& picture, std::string_view documentName) {
  PrintState.documentName = std::string(documentName);
  PrintState.instance = instance;
  PrintState.owner = window;
  if (!window) return;
  std::unique_ptr<TPrintDC> printer = DefaultPrinterDC();
  if (!printer) return;
  const std::optional<TDibBlock> block = PictureBlock(picture);
  if (!block) return;
  const TRect destination = PrintDestination(picture.Width(), picture.Height(), TScreenDC(), *printer);
  // Comes after every early return, so the window is never left disabled; RunPrintJob enables it
  // again.
  EnableWindow(window, false);
  RunPrintJob(*printer, &*block, destination, true);
}
