// @file Portrait printing on the virtual display and the virtual printer: the page's rectangle, the
// picture on it, the progress box and its percentages, aborting, and the cases that print nothing.
#include "help/print.h"

#include "quadrant_canvas.h"
#include "stand_in_frame.h"

#include "platform/sys/virtual_printer.h"
#include "platform/win/dialog.h"
#include "platform/win/virtual_display.h"
#include "scenes/string_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int CanvasWidth = TQuadrantCanvas::Width, CanvasHeight = TQuadrantCanvas::Height;
const char* const DocumentName = "Likoton";

// A window of one colour, over the canvas.
class TCover : public TWindow {
public:
  TCover() : TWindow(nullptr) {
    Attr.Style = WS_POPUP | WS_VISIBLE;
    Attr.X = 0;
    Attr.Y = 0;
    Attr.W = 400;
    Attr.H = 400;
  }
  ~TCover() override { Destroy(); }
  void Paint(TDC& dc, bool, const TRect&) override { dc.FillRect({0, 0, 400, 400}, TBrush(PALETTEINDEX(0))); }
};

// What the user sees of the progress box while the printer works.
struct TWatch {
  std::vector<std::string> percentages;
  bool canvasDisabled = false;
  HWND box = 0, owner = 0;
  std::string caption, label, button;
};

struct PrintFixture : ::testing::Test {
  TVirtualDisplay display;
  TStandInFrame frame;
  TQuadrantCanvas canvas{&frame};

  void SetUp() override {
    RegisterProgramStrings(ProgramModule);
    ASSERT_TRUE(frame.Create());
    display.Advance(0);
  }
  // The progress box: the owner of the focus while a job runs.
  static HWND ProgressBox() {
    const HWND focus = GetFocus();
    return focus ? GetParent(focus) : 0;
  }
  void Watch(TVirtualPrinter& printer, TWatch& watch) {
    printer.whileWorking = [this, &watch] {
      watch.box = ProgressBox();
      watch.owner = GetParent(watch.box);
      watch.caption = GetWindowText(watch.box);
      watch.label = GetWindowText(GetDlgItem(watch.box, -1));
      watch.button = GetWindowText(GetDlgItem(watch.box, IDCANCEL));
      watch.percentages.push_back(GetWindowText(GetDlgItem(watch.box, 100)));
      watch.canvasDisabled = !IsWindowEnabled(canvas.GetHandle());
    };
  }
  TBitmap picture = TQuadrantCanvas::Picture();
  ~PrintFixture() override { DeleteObject(picture); }
  void Print() { PrintPortrait(canvas.GetHandle(), 1, picture, DocumentName); }
};

TEST(PrintDestination, FillsThePageWidthWithMarginsAndKeepsTheScreenProportions) {
  TVirtualDisplay display;
  struct TCase {
    TVirtualPrinterSetup page;
    TRect expected;
  };
  const TCase cases[] = {
      // A 300-dpi portrait page.
      {{true, 2400, 3300, 300, 300, 0}, {120, 60, 2340, 2875}},
      // Landscape: one inch less across; the height that follows from the width (to 3636) passes the
      // page, so the rectangle ends at the page's bottom, as wide as the proportions allow.
      {{true, 3300, 2400, 300, 300, 0}, {120, 60, 120 + 2820 * 2340 / 3576, 2400}},
      // 600 dpi across, 300 down: the screen's square pixels stay square on the page.
      {{true, 4800, 3300, 600, 300, 0}, {240, 60, 240 + 3840, 60 + int(3840.0f * (345 * 3.125f) / (272 * 6.25f))}},
  };
  for (const TCase& c : cases) {
    TVirtualPrinter printer(c.page);
    PRINTDLG pd;
    pd.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    ASSERT_TRUE(PrintDlg(pd));
    EXPECT_EQ(PrintDestination(CanvasWidth, CanvasHeight, TScreenDC(), *pd.hDC), c.expected)
        << c.page.horzRes << " x " << c.page.vertRes;
  }
}

TEST(PrintDestination, ProgressTextIsThreeDigitsAPercentSignAndDone) {
  EXPECT_EQ(ProgressText(42), " 42% done");
  EXPECT_EQ(ProgressText(100), "100% done");
  EXPECT_EQ(ProgressText(5), "  5% done");
}

TEST_F(PrintFixture, ThePagePrintsThePortraitInTheScreensColoursInTheRectangle) {
  TVirtualPrinter printer;
  TWatch watch;
  Watch(printer, watch);
  Print();

  ASSERT_EQ(printer.Printed().size(), 1u);
  const TPrintedDocument& document = printer.Printed()[0];
  EXPECT_EQ(document.name, DocumentName);
  ASSERT_EQ(document.pages.size(), 1u);
  const TPrintedPage& page = document.pages[0];
  const TRect d{120, 60, 2340, 2875};
  // Corners and each quadrant: the screen's colours at the place the rectangle gives.
  EXPECT_EQ(page.PixelAt(d.left, d.top), TQuadrantCanvas::ColorAt(0, 0));
  EXPECT_EQ(page.PixelAt(d.right - 1, d.bottom - 1), TQuadrantCanvas::ColorAt(CanvasWidth - 1, CanvasHeight - 1));
  EXPECT_EQ(page.PixelAt(d.left - 1, d.top), RGB(255, 255, 255));
  EXPECT_EQ(page.PixelAt(d.right, d.bottom - 1), RGB(255, 255, 255));
  EXPECT_EQ(page.PixelAt(d.left, d.bottom), RGB(255, 255, 255));
  for (const TPoint p :
       {TPoint{50, 75}, TPoint{50, 300}, TPoint{200, 75}, TPoint{200, 300}, TPoint{99, 149}, TPoint{100, 150}}) {
    const int x = d.left + (p.x * d.Width() + d.Width() / 2) / CanvasWidth;
    const int y = d.top + (p.y * d.Height() + d.Height() / 2) / CanvasHeight;
    EXPECT_EQ(page.PixelAt(x, y), TQuadrantCanvas::ColorAt(p.x, p.y)) << p.x << "," << p.y;
  }

  // The job: the escapes in order, the document ended; the box showed the start and then 100 percent.
  std::vector<int> escapes;
  for (const auto& [escape, result] : printer.Escapes()) {
    escapes.push_back(escape);
    if (escape != QUERYESCSUPPORT) {
      EXPECT_GT(result, 0) << escape;
    }
  }
  EXPECT_EQ(escapes, (std::vector<int>{QUERYESCSUPPORT, SETABORTPROC, STARTDOC, NEWFRAME, ENDDOC}));
  EXPECT_EQ(watch.percentages, std::vector<std::string>{"100% done"});
  EXPECT_TRUE(watch.canvasDisabled);
  EXPECT_TRUE(IsWindowEnabled(canvas.GetHandle()));
  // The box was the progress box, owned by the canvas, and is gone.
  EXPECT_EQ(watch.caption, "\xCF\xE5\xF7\xE0\xF2\xFC");               // "Печать"
  EXPECT_EQ(watch.label, "\xCE\xF2\xEF\xE5\xF7\xE0\xF2\xE0\xED\xEE"); // "Отпечатано"
  EXPECT_EQ(watch.button, "\xCF\xF0\xE5\xF0\xE2\xE0\xF2\xFC");        // "Прервать"
  EXPECT_EQ(watch.owner, canvas.GetHandle());
  EXPECT_FALSE(IsWindow(watch.box));
}

TEST_F(PrintFixture, InBandsTheBoxCountsFromTheFirstBandToOneHundredAndThePageIsTheSame) {
  TVirtualPrinterSetup setup;
  setup.bandHeight = 500;
  TVirtualPrinter printer(setup);
  TWatch watch;
  Watch(printer, watch);
  Print();

  // Seen before each band: the box's first text, then each band's percentage of the rectangle's
  // bottom (2875): 500 -> 17, 1000 -> 35, ..., the last band -> 100.
  ASSERT_GE(watch.percentages.size(), 3u);
  EXPECT_EQ(watch.percentages[0], "  0% ");
  EXPECT_EQ(watch.percentages[1], ProgressText(MulDiv(500, 100, 2875)));
  EXPECT_EQ(watch.percentages.back(), "100% done");
  EXPECT_TRUE(printer.Sent(NEXTBAND));
  EXPECT_FALSE(printer.Sent(NEWFRAME));
  ASSERT_EQ(printer.Printed().size(), 1u);
  ASSERT_EQ(printer.Printed()[0].pages.size(), 1u);
  const TPrintedPage& page = printer.Printed()[0].pages[0];
  for (const TPoint p :
       {TPoint{121, 61}, TPoint{2339, 2874}, TPoint{1000, 499}, TPoint{1000, 501}, TPoint{500, 2000}}) {
    const int x = (p.x - 120) * CanvasWidth / 2220, y = (p.y - 60) * CanvasHeight / 2815;
    EXPECT_EQ(page.PixelAt(p.x, p.y), TQuadrantCanvas::ColorAt(x, y)) << p.x << "," << p.y;
  }
}

TEST_F(PrintFixture, AbortingFromTheBoxCancelsTheJobWithoutEndingTheDocument) {
  struct TCase {
    const char* how;
    int bandHeight;
  };
  for (const TCase c : {TCase{"button", 0}, TCase{"escape", 0}, TCase{"enter", 0}, TCase{"button", 500}}) {
    TVirtualPrinterSetup setup;
    setup.bandHeight = c.bandHeight;
    TVirtualPrinter printer(setup);
    int calls = 0;
    HWND box = 0;
    printer.whileWorking = [&] {
      if (calls++ > 0) return;
      box = ProgressBox();
      const std::string how = c.how;
      if (how == "escape") {
        display.QueueKey(VK_ESCAPE);
      } else if (how == "enter") {
        display.QueueKey(VK_RETURN);
      } else {
        TRect r;
        GetWindowRect(GetDlgItem(ProgressBox(), IDCANCEL), r);
        display.QueueClick({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
      }
    };
    Print();
    EXPECT_TRUE(printer.Printed().empty()) << c.how;
    EXPECT_FALSE(printer.Sent(ENDDOC)) << c.how;
    EXPECT_EQ(calls, 1) << c.how << ": the job went on after the abort";
    EXPECT_TRUE(IsWindowEnabled(canvas.GetHandle())) << c.how;
    EXPECT_NE(box, 0u) << c.how;
    EXPECT_FALSE(IsWindow(box)) << c.how;
  }
}

TEST_F(PrintFixture, NothingHappensWithoutAWindowWithoutAPrinterOrWithoutAPicture) {
  {
    TVirtualPrinter printer;
    PrintPortrait(0, 1, picture, DocumentName);
    EXPECT_EQ(printer.DCsMade(), 0);
  }
  {
    TVirtualPrinterSetup none;
    none.present = false;
    TVirtualPrinter printer(none);
    bool boxShown = false;
    printer.whileWorking = [&] { boxShown = true; };
    Print();
    EXPECT_TRUE(printer.Escapes().empty());
    EXPECT_FALSE(boxShown);
    EXPECT_TRUE(IsWindowEnabled(canvas.GetHandle()));
  }
  {
    TVirtualPrinter printer;
    PrintPortrait(canvas.GetHandle(), 1, TBitmap(), DocumentName);
    EXPECT_EQ(printer.DCsMade(), 1);
    EXPECT_TRUE(printer.Escapes().empty());
    EXPECT_TRUE(IsWindowEnabled(canvas.GetHandle()));
  }
}

// The page is the portrait, not the screen: a window over the canvas (the help screen), or a canvas
// partly off the screen, leaves the printed picture whole.
TEST_F(PrintFixture, AWindowOverTheCanvasOrTheScreenEdgeDoesNotChangeThePage) {
  for (const bool covered : {true, false}) {
    TVirtualPrinter printer;
    TCover cover;
    if (covered) {
      ASSERT_TRUE(cover.Create());
    } else {
      frame.MoveWindow(-100, 0, 640, 480); // the canvas's first 74 columns lie off the screen
    }
    display.Advance(0);
    Print();
    ASSERT_EQ(printer.Printed().size(), 1u);
    const TPrintedPage& page = printer.Printed()[0].pages[0];
    ASSERT_EQ(page.blocks.size(), 1u);
    EXPECT_EQ(page.blocks[0].width, CanvasWidth);
    EXPECT_EQ(page.blocks[0].height, CanvasHeight);
    EXPECT_EQ(page.PixelAt(121, 61), TQuadrantCanvas::ColorAt(0, 0)) << covered;
    EXPECT_EQ(page.PixelAt(2339, 2874), TQuadrantCanvas::ColorAt(CanvasWidth - 1, CanvasHeight - 1)) << covered;
  }
}

} // namespace
