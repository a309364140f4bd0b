// @file The help text view on the virtual display: drawing the visible band, scrolling, links, pictures.
#include "help/help_compile.h"
#include "help/help_txt.h"
#include "help_fixtures.h"

#include "images/bmpfile.h"
#include "messages/messages.h"
#include "platform/sys/files.h"
#include "platform/win/virtual_display.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks the help text view by what it shows on a virtual display and by its own counters. SetUp
// writes one help file whose seven pages each serve particular cases, and Open creates a view on
// one of them inside a host window. The tests then scroll, click or press keys, pump the messages
// and compare offsets, record indices and pixel colours. Pixels are judged by palette index, which
// works because text, pictures and background use indices of their own. The last two tests write
// help files of their own, one with extreme fonts and one from the compiler.
constexpr BYTE Page = 200; // the palette entry (172, 208, 176)
constexpr BYTE Ink = 15;   // one-colour runs
constexpr BYTE Blue = 40;  // the pictures and the gradient's bottom
// Many expected numbers follow from the height of 200: page 3, 600 high, scrolls to at most 600 -
// 200 = 400.
constexpr int ViewLeft = 10, ViewTop = 10, ViewWidth = 300, ViewHeight = 200;

// The greys stop at 127 and never equal the three named colours, so red, blue and the page colour
// can each be traced to one index.
std::vector<PALETTEENTRY> Entries() {
  std::vector<PALETTEENTRY> entries(256);
  for (int i = 0; i < 256; ++i)
    entries[std::size_t(i)] = {BYTE(i / 2), BYTE(i / 2), BYTE(i / 2), 0};
  entries[Page] = {172, 208, 176, 0};
  entries[Ink] = {255, 0, 0, 0};
  entries[Blue] = {0, 0, 255, 0};
  return entries;
}

// Equal top and bottom colours make a one-colour run; different ones make a gradient with a
// shadow.
FFONTDEF Font(int height, int top, int bottom) {
  FFONTDEF f;
  f.Height = std::int16_t(height);
  f.ColorTop = std::int16_t(top);
  f.ColorBottom = std::int16_t(bottom);
  f.FaceName = "Arial";
  return f;
}

// Runs every 20 pixels, 16 high, from `first` on.
std::vector<THelpRecord> Runs(int count, int first = 0) {
  // With first at 0, run k covers 20k to 20k + 16, so run 9 lies at 180 to 196. The gap of 4 rows
  // lets a test ask for one run without touching the next.
  std::vector<THelpRecord> runs;
  for (int k = 0; k < count; ++k)
    runs.push_back(TextRun(0, 4, first + 20 * k, 100, first + 20 * k + 16, "Line " + std::to_string(k)));
  return runs;
}

class THost : public THelpHost {
public:
  // The host is a visible popup larger than the view's rectangle, so the view is shown whole.
  THost() : THelpHost(nullptr) {
    Attr.Style = WS_POPUP | WS_VISIBLE;
    Attr.W = 640;
    Attr.H = 480;
  }
  const std::string& PicturePrefix() const override { return prefix; }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    // Hints are kept by the id they carry and go no further; a test compares the last one with the
    // view's own id.
    if (msg == PM_HINT) {
      hints.push_back(wParam);
      return 1;
    }
    return TWindow::WindowProc(msg, wParam, lParam);
  }
  std::string prefix;
  std::vector<WPARAM> hints;
};

class HelpTxtTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    std::vector<THelpFixturePage> pages;
    // Five runs end at 96 and the page is 150 high, less than the view's 200, so page 1 needs no
    // scroll bar.
    pages.push_back({1, 150, Runs(5)});
    pages.push_back({2, 1000, Runs(50)});
    auto three = Runs(16);
    // The anchor goes in as record 15, right before the run whose top is also 300. That run and
    // the end of the page move up by one index: the last record is 16, not 15.
    three.insert(three.begin() + 15, AnchorAt(3, 300));
    pages.push_back({3, 600, three});
    // The boxes cover a small picture, a large one, a slot number too high for the cache and a
    // file that does not exist.
    pages.push_back({4,
                     150,
                     {PictureBox(1, 10, 10, 130, 90, "small.bmp"), PictureBox(2, 140, 10, 260, 130, "large.bmp"),
                      PictureBox(150, 10, 135, 40, 165, "small.bmp"), PictureBox(3, 200, 140, 230, 170, "none.bmp")}});
    // The links lead to an anchor that exists, to one that page 3 lacks and to a page that the
    // file lacks. The plain run below them must not react.
    pages.push_back({5,
                     150,
                     {LinkRun(0, 4, 0, 60, 16, 3, 3, "anchor"), LinkRun(0, 4, 20, 60, 36, 3, 9, "lacking"),
                      LinkRun(0, 4, 40, 60, 56, 77, 0, "nowhere"), TextRun(0, 4, 60, 60, 76, "plain")}});
    // Nine runs end at 176. The tenth has its bottom exactly at 200, the view's height, and the
    // eleventh would fit but comes after it, which shows that drawing stops at the tenth.
    auto six = Runs(9);
    six.push_back(TextRun(0, 4, 180, 100, 200, "reaches the bottom"));
    six.push_back(TextRun(0, 120, 182, 200, 198, "would fit"));
    pages.push_back({6, 400, six});
    // The order of the fonts matters: 2, 1, 0, 0, 3, 0. Runs 2 and 3 share a font, while the last
    // run returns to font 0 after another one was in use.
    pages.push_back({7,
                     150,
                     {TextRun(2, 4, 0, 200, 20, "Shadowless"), TextRun(1, 4, 40, 200, 60, "Gradient"),
                      TextRun(0, 4, 80, 200, 100, "A"), TextRun(0, 4, 100, 200, 120, "B"),
                      TextRun(3, 4, 120, 200, 140, "C"), TextRun(0, 4, 140, 200, 160, "D")}});
    const auto bytes =
        HelpFileBytes({Font(14, Ink, Ink), Font(-18, Ink, Blue), Font(-18, Ink, Ink), Font(18, Ink, Ink)}, pages);
    ASSERT_TRUE(WriteFileAtomically(Path("help.hlp"), bytes));
    TDib8 picture{120, 80, {}, {}};
    for (const auto& e : Entries())
      picture.colors.push_back({e.peBlue, e.peGreen, e.peRed, 0});
    // The pictures are one solid colour, so a single pixel is enough to tell whether one was
    // drawn.
    picture.pixels.assign(120 * 80, Blue);
    ASSERT_TRUE(WriteBmpFile(Path("small.bmp"), picture));
    picture.height = 120;
    picture.pixels.assign(120 * 120, Blue);
    ASSERT_TRUE(WriteBmpFile(Path("large.bmp"), picture));
    // The pages name their pictures without a directory; the host's prefix supplies it.
    host_.prefix = dir_.path().toStdString() + "/";
  }

  // The view is made before its host has a window, and creating the host creates the view with it.
  // So call this once per test and use ShowPage for further pages. The check inside is EXPECT
  // because ASSERT cannot be used in a function that returns a value.
  THelpTxt& Open(int page, int anchor = 0, const std::string& file = "help.hlp") {
    view_ = std::make_unique<THelpTxt>(&host_, TRect{ViewLeft, ViewTop, ViewLeft + ViewWidth, ViewTop + ViewHeight},
                                       Path(file), palette_, page, anchor);
    EXPECT_TRUE(host_.Create());
    display_.Pump();
    return *view_;
  }

  std::string Path(const std::string& name) const { return dir_.filePath(QString::fromStdString(name)).toStdString(); }

  // The view's pixels (hardware indices), row by row.
  std::vector<BYTE> ViewPixels() const {
    // A copy of the whole screen, from which the view's 200 rows of 300 pixels are cut.
    const TBitmap screen = display_.Screen();
    std::vector<BYTE> pixels;
    for (int y = 0; y < ViewHeight; ++y)
      pixels.insert(pixels.end(), screen.Pixels() + (ViewTop + y) * screen.Width() + ViewLeft,
                    screen.Pixels() + (ViewTop + y) * screen.Width() + ViewLeft + ViewWidth);
    return pixels;
  }
  // How many pixels of the view's rectangle (view coordinates) show the index.
  int Count(const TRect& rect, BYTE index) const {
    const std::vector<BYTE> pixels = ViewPixels();
    int count = 0;
    // The rectangle is clipped to the view and excludes its right and bottom edges, so parts
    // outside count as nothing. Pixel (5, 2) is element 2 * 300 + 5 = 605.
    for (int y = std::max(0, rect.top); y < std::min(ViewHeight, rect.bottom); ++y)
      for (int x = std::max(0, rect.left); x < std::min(ViewWidth, rect.right); ++x)
        count += pixels[std::size_t(y * ViewWidth + x)] == index;
    return count;
  }
  // The 17 columns on the right are left out because the scroll bar may stand there; 300 - 17 =
  // 283 remain for the text.
  bool Inked(int top, int bottom) const { return Count({0, top, ViewWidth - 17, bottom}, Ink) > 0; }

  void Scroll(WPARAM code, int thumb = 0) {
    // The thumb position travels in the low word of lParam, not in the high word of wParam as in
    // Win32.
    view_->SendMessage(WM_VSCROLL, code, MAKELPARAM(WORD(thumb), 0));
    display_.Pump();
  }

  // Members are destroyed from the last to the first: the view goes before its host, and the
  // display outlives both.
  TVirtualDisplay display_;
  TPalette palette_{Entries()};
  QTemporaryDir dir_;
  THost host_;
  std::unique_ptr<THelpTxt> view_;
};

TEST_F(HelpTxtTest, APageThatFitsHasNoScrollBarAndIgnoresTheKeys) {
  THelpTxt& view = Open(1);
  ASSERT_TRUE(view.PageLoaded());
  EXPECT_EQ(view.ScrollBar(), nullptr);
  // The view becomes the host's focus child even when there is nothing to scroll.
  EXPECT_EQ(host_.FocusChild, view.GetHandle());
  EXPECT_EQ(display_.ScreenPixel(ViewLeft + 250, ViewTop + 190), Page);
  EXPECT_TRUE(Inked(0, 16));
  EXPECT_TRUE(Inked(80, 96));
  // An index, not a count: the fifth run is number 4.
  EXPECT_EQ(view.LastVisible(), 4);
  for (WPARAM key : {VK_END, VK_NEXT, VK_DOWN}) {
    display_.KeyDown(key);
    EXPECT_EQ(view.ScrollOffset(), 0);
  }
}

TEST_F(HelpTxtTest, ARunReachingTheViewsBottomEndsThePass) {
  THelpTxt& view = Open(6);
  // Record 8 is the last of the regular runs, at 160 to 176.
  EXPECT_EQ(view.LastVisible(), 8);
  EXPECT_TRUE(Inked(160, 176));
  EXPECT_FALSE(Inked(177, 200)); // neither the run whose bottom is the view's height nor the one after it
}

TEST_F(HelpTxtTest, ARunOnePixelAboveTheTopIsNotDrawn) {
  THelpTxt& view = Open(2);
  // Run 0 now starts at -1 and is left out as a whole, though 15 of its rows would still be in
  // view. Run 1 covers 19 to 35, so the rows above 19 stay empty.
  Scroll(SB_THUMBPOSITION, 1);
  EXPECT_EQ(view.ScrollOffset(), 1);
  EXPECT_EQ(view.FirstVisible(), 1);
  EXPECT_FALSE(Inked(0, 18));
  EXPECT_TRUE(Inked(19, 35));
}

TEST_F(HelpTxtTest, PageTwosScrollRangeIsTheWholePageHeight) {
  THelpTxt& view = Open(1);
  view.ShowPage(2, 0);
  ASSERT_NE(view.ScrollBar(), nullptr);
  int low = -1, high = -1;
  view.ScrollBar()->GetRange(low, high);
  // Page 2 scrolls to its full height of 1000, where page 3 below stops at its height less the
  // view's.
  EXPECT_EQ(high, 1000);
  Scroll(SB_THUMBPOSITION, 990);
  EXPECT_EQ(view.ScrollOffset(), 990);
  // The last run starts at 980, so at offset 990 its top is at -10 and it is not drawn.
  EXPECT_FALSE(Inked(0, ViewHeight));
  view.ShowPage(3, 0);
  view.ScrollBar()->GetRange(low, high);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 400);
  // Changing the page starts the new one from its top, whatever the old offset was.
  EXPECT_EQ(view.ScrollOffset(), 0);
  EXPECT_EQ(view.ScrollBar()->GetPosition(), 0);
  view.ShowPage(1, 0);
  EXPECT_EQ(view.ScrollBar(), nullptr);
}

TEST_F(HelpTxtTest, LinksShowTheirPageAtTheAnchorOrFromItsTop) {
  THelpTxt& view = Open(5);
  // Inside the first link, which covers x 4 to 60 and y 0 to 16; the second point, at y 68, is in
  // the plain run.
  display_.MouseMove({ViewLeft + 20, ViewTop + 8});
  EXPECT_EQ(display_.ShownCursor(), LoadCursor(HINSTANCE{1}, HANDCURS));
  EXPECT_FALSE(host_.hints.empty());
  EXPECT_EQ(host_.hints.back(), WPARAM(view.Attr.Id));
  display_.MouseMove({ViewLeft + 20, ViewTop + 68});
  EXPECT_EQ(display_.ShownCursor(), LoadCursor(0, IDC_ARROW));

  display_.Click({ViewLeft + 20, ViewTop + 8});
  EXPECT_EQ(view.CurrentPage(), 3);
  // The anchor's top becomes the scroll offset; at 300 it is within the limit of 400.
  EXPECT_EQ(view.ScrollOffset(), 300);
  EXPECT_EQ(view.ScrollBar()->GetPosition(), 300);
  EXPECT_EQ(view.FirstVisible(), 16); // the run at the anchor is the first drawn, at the view's top
  EXPECT_TRUE(Inked(0, 16));

  view.ShowPage(5, 0);
  display_.Click({ViewLeft + 20, ViewTop + 28}); // anchor 9, which page 3 lacks
  EXPECT_EQ(view.CurrentPage(), 3);
  EXPECT_EQ(view.ScrollOffset(), 0);
  // An anchor that is not found is dropped, so that it cannot move the view at a later paint.
  EXPECT_EQ(view.PendingAnchor(), 0);
  EXPECT_TRUE(Inked(0, 16));

  view.ShowPage(5, 0);
  display_.Click({ViewLeft + 20, ViewTop + 48}); // page 77, which the file lacks
  EXPECT_EQ(view.CurrentPage(), 5);
  display_.Click({ViewLeft + 20, ViewTop + 68}); // plain text
  EXPECT_EQ(view.CurrentPage(), 5);
}

TEST_F(HelpTxtTest, TheInitialAnchorIsResolvedByTheFirstPaint) {
  THelpTxt& view = Open(3, 3);
  // Open has pumped the first paint already, so the anchor is used up by now and reads 0.
  EXPECT_EQ(view.PendingAnchor(), 0);
  EXPECT_EQ(view.ScrollOffset(), 300);
  EXPECT_EQ(view.ScrollBar()->GetPosition(), 300);
}

TEST_F(HelpTxtTest, LineAndPageScrollingAtBothEnds) {
  THelpTxt& view = Open(1);
  view.ShowPage(3, 0);
  // At offset 0 run 9 ends at 196; run 10 would end at 216, below the view.
  EXPECT_EQ(view.LastVisible(), 9);
  Scroll(SB_LINEUP);
  EXPECT_EQ(view.ScrollOffset(), 0);
  Scroll(SB_LINEDOWN); // the next run comes fully into view at the bottom
  // At offset 20, run 10 covers 180 to 196, the place run 9 had before.
  EXPECT_EQ(view.ScrollOffset(), 20);
  EXPECT_EQ(view.ScrollBar()->GetPosition(), 20);
  EXPECT_TRUE(Inked(180, 196));
  Scroll(SB_PAGEDOWN); // the next run becomes the first
  // Run 10 was the last in view, so run 11, with its top at 220, comes to the view's top.
  EXPECT_EQ(view.ScrollOffset(), 220);
  Scroll(SB_LINEUP);
  EXPECT_EQ(view.ScrollOffset(), 200);
  Scroll(SB_PAGEUP);
  // Page up goes back by the view's height: 200 - 200 = 0. From 10 it would be -190, which is why
  // the next steps check the stop at 0.
  EXPECT_EQ(view.ScrollOffset(), 0);
  Scroll(SB_THUMBPOSITION, 10);
  Scroll(SB_PAGEUP); // stops at 0
  EXPECT_EQ(view.ScrollOffset(), 0);
  Scroll(SB_THUMBPOSITION, 10);
  Scroll(SB_LINEUP); // no run above the first one: to the top
  EXPECT_EQ(view.ScrollOffset(), 0);

  // The last run in view and more page below it: the keys leave it, the bar goes to the bottom.
  Scroll(SB_THUMBPOSITION, 150);
  // Run 15 is record 16 because of the anchor before it. At offset 150 it covers 150 to 166, with
  // no run after it.
  EXPECT_EQ(view.LastVisible(), 16);
  display_.KeyDown(VK_DOWN);
  EXPECT_EQ(view.ScrollOffset(), 150);
  display_.KeyDown(VK_NEXT);
  EXPECT_EQ(view.ScrollOffset(), 150);
  Scroll(SB_PAGEDOWN);
  EXPECT_EQ(view.ScrollOffset(), 150);
  Scroll(SB_LINEDOWN);
  EXPECT_EQ(view.ScrollOffset(), 400);
  EXPECT_EQ(view.ScrollBar()->GetPosition(), 400);
  // The last run ends at 316, so at offset 400 nothing is left to draw.
  EXPECT_FALSE(Inked(0, ViewHeight));

  display_.KeyDown(VK_HOME);
  EXPECT_EQ(view.ScrollOffset(), 0);
  display_.KeyDown(VK_END);
  EXPECT_EQ(view.ScrollOffset(), 400);
  display_.KeyDown(VK_PRIOR);
  // 400 - 200 = 200, where run 10 is the first; the next step up brings in run 9 with its top at
  // 180.
  EXPECT_EQ(view.ScrollOffset(), 200);
  display_.KeyDown(VK_UP);
  EXPECT_EQ(view.ScrollOffset(), 180);
  Scroll(SB_TOP);
  EXPECT_EQ(view.ScrollOffset(), 0);
  Scroll(SB_BOTTOM);
  EXPECT_EQ(view.ScrollOffset(), 400);
  Scroll(SB_THUMBTRACK, 7);
  // Only the final thumb position moves the view; tracking is ignored.
  EXPECT_EQ(view.ScrollOffset(), 400);
}

TEST_F(HelpTxtTest, TheWheelScrollsThreeLinesANotchAsTheScrollBarsArrowsDo) {
  THelpTxt& byBar = Open(1);
  byBar.ShowPage(3, 0);
  display_.Pump();
  // Recording the bar's own steps first makes them the measure for the wheel, so the test does not
  // depend on how far one step goes.
  std::vector<int> lines; // the offsets that SB_LINEDOWN and SB_LINEUP go through
  for (int i = 0; i < 6; ++i) {
    Scroll(SB_LINEDOWN);
    display_.Pump();
    lines.push_back(byBar.ScrollOffset());
  }
  // Both notches must really move the view. If the offsets had already stopped at an end, the
  // comparisons below would prove nothing.
  ASSERT_GT(lines[5], lines[2]);
  ASSERT_GT(lines[2], 0);
  Scroll(SB_TOP);
  display_.Pump();
  const TPoint inView{ViewLeft + 20, ViewTop + 20};
  display_.Wheel(inView, -WHEEL_DELTA);
  EXPECT_EQ(byBar.ScrollOffset(), lines[2]);
  display_.Wheel(inView, -WHEEL_DELTA);
  EXPECT_EQ(byBar.ScrollOffset(), lines[5]);
  // Two notches up undo the six lines, and the pointer is over the bar to show that the wheel
  // works there as well.
  display_.Wheel({byBar.GetWindowRect().right - 3, ViewTop + 20}, 2 * WHEEL_DELTA); // over its scroll bar
  EXPECT_EQ(byBar.ScrollOffset(), 0);
}

TEST_F(HelpTxtTest, SmallPicturesStayCachedAndLargeOnesAreReadAtEveryPaint) {
  THelpTxt& view = Open(4);
  // One load for each of the four boxes; the missing file counts too.
  EXPECT_EQ(view.PictureLoads(), 4);
  EXPECT_TRUE(view.PictureCached(1));
  EXPECT_FALSE(view.PictureCached(2));
  EXPECT_FALSE(view.PictureCached(3));
  EXPECT_EQ(display_.ScreenPixel(ViewLeft + 11, ViewTop + 11), Blue);
  EXPECT_EQ(display_.ScreenPixel(ViewLeft + 10, ViewTop + 10), Page); // drawn one pixel inside its box
  EXPECT_EQ(display_.ScreenPixel(ViewLeft + 141, ViewTop + 125), Blue);
  EXPECT_EQ(display_.ScreenPixel(ViewLeft + 11, ViewTop + 136), Blue);  // slot 150: drawn, not cached
  EXPECT_EQ(display_.ScreenPixel(ViewLeft + 210, ViewTop + 150), Page); // no such file: the background
  view.Invalidate(false);
  view.UpdateWindow();
  // The second paint adds three: slots 2, 3 and 150 are read again, while slot 1 comes from the
  // cache. 4 + 3 = 7.
  EXPECT_EQ(view.PictureLoads(), 7);
  EXPECT_EQ(display_.ScreenPixel(ViewLeft + 11, ViewTop + 11), Blue);
  view.ShowPage(1, 0);
  // The cache belongs to the page shown and is emptied when another one is shown.
  EXPECT_FALSE(view.PictureCached(1));
}

TEST_F(HelpTxtTest, OneColourRunsHaveNoShadowAndKeepTheirFontWhileItDoesNotChange) {
  THelpTxt& view = Open(7);
  EXPECT_GT(Count({0, 0, 200, 20}, Ink), 0);
  // One row more than the run's box is searched for black, since a shadow could fall just below
  // the text.
  EXPECT_EQ(Count({0, 0, 200, 21}, 0), 0);
  EXPECT_GT(Count({0, 40, 200, 61}, 0), 0); // the gradient run's shadow
  int between = 0;                          // the gradient's colours below its top one
  // Indices 16 to 40 lie between the two colours of font 1 and include the bottom one; finding
  // some of them shows that the run is not drawn in its top colour alone.
  for (int index = Ink + 1; index <= Blue; ++index)
    between += Count({0, 40, 200, 61}, BYTE(index));
  EXPECT_GT(between, 0);
  // Fonts for runs 0 (font 2), 2-3 (font 0), 4 (font 3), 5 (font 0); the gradient run makes its own.
  EXPECT_EQ(view.FontsCreated(), 4);
}

TEST_F(HelpTxtTest, APageThatCannotBeShownLeavesTheViewAsItWas) {
  THelpTxt& view = Open(2);
  Scroll(SB_THUMBPOSITION, 40);
  // The anchor passed along with the missing page must not be left pending either.
  view.ShowPage(77, 1);
  EXPECT_EQ(view.CurrentPage(), 2);
  EXPECT_EQ(view.ScrollOffset(), 40);
  EXPECT_EQ(view.PendingAnchor(), 0);
}

TEST_F(HelpTxtTest, WithoutAFileTheViewPaintsNothingAndHasNoScrollBar) {
  THelpTxt& view = Open(1, 0, "none.hlp");
  EXPECT_FALSE(view.PageLoaded());
  EXPECT_EQ(view.ScrollBar(), nullptr);
  // With no file, showing a page, pressing keys and scrolling must all leave the empty view alone.
  view.ShowPage(2, 0);
  EXPECT_FALSE(view.PageLoaded());
  display_.KeyDown(VK_END);
  Scroll(SB_LINEDOWN);
  EXPECT_EQ(view.ScrollOffset(), 0);
}

// As in a damaged help file: fonts far taller than the screen, in a face the kit gives and in one that
// nothing gives. Every page is shown and scrolled through.
TEST_F(HelpTxtTest, FontsFarTallerThanTheScreenAreDrawn) {
  // -32768 is the lowest 16-bit value and has no positive counterpart in 16 bits, so code that
  // negates a height must use a wider type. Font 2 has an ordinary size, and its run shows that
  // drawing still works beside the others.
  std::vector<FFONTDEF> fonts = {Font(32512, Ink, Ink), Font(-32768, Ink, Blue), Font(15, Ink, Ink)};
  fonts[0].FaceName = "Baltica";
  // Flag values other than 0 and 1, as random bytes would give them.
  fonts[0].Bold = 252;
  fonts[0].Italic = 235;
  fonts[0].Underline = 191;
  fonts[1].FaceName = "DFHSGothic-W5";
  std::vector<THelpFixturePage> pages;
  for (int number = 1; number <= 3; ++number)
    pages.push_back({number,
                     400,
                     {TextRun(0, 4, 0, 280, 16, "Tall"), TextRun(1, 4, 40, 280, 56, "Shadowed"),
                      TextRun(2, 4, 80, 280, 96, "Plain"), TextRun(0, 4, 300, 280, 380, "Below")}});
  ASSERT_TRUE(WriteFileAtomically(Path("tall.hlp"), HelpFileBytes(fonts, pages)));
  THelpTxt& view = Open(1, 0, "tall.hlp");
  for (int number = 1; number <= 3; ++number) {
    view.ShowPage(number, 0);
    display_.Pump();
    ASSERT_TRUE(view.PageLoaded());
    // Looks only at the ordinary run; how the giant glyphs come out is not checked.
    EXPECT_TRUE(Inked(80, 96)) << "page " << number;
    display_.KeyDown(VK_END);
    display_.Pump();
    // The pages are 400 high and the view 200, so the End key has somewhere to go.
    EXPECT_GT(view.ScrollOffset(), 0);
  }
}

TEST_F(HelpTxtTest, ACompiledPageIsDrawnInsideTheRunsThatTheCompilerLaidOut) {
  // The width of 283 is the view's 300 less the 17 columns of the scroll bar. The fonts use colour
  // 15 for top and bottom, the Ink index, so every glyph can be counted as ink and no shadow falls
  // outside the boxes.
  const std::string source = "@width 283\n@margins 6 4 6 4\n"
                             "@font 0 15 0 0 0 15 15 Times New Roman\n@font 1 17 1 0 0 15 15 Arial\n"
                             "@font 2 15 0 1 1 15 15 Times New Roman\n@linkstyle 2\n@page 1\n@style 1\n"
                             "@align center\nA heading\n@style 0\n@align left\n"
                             "Paragraphs are wrapped by the compiler with the fonts of the view, and [links](1) "
                             "stand among the words, so that what the view draws stays inside the boxes.\n";
  std::string error;
  const auto bytes = CompileHelpSource(source, error);
  ASSERT_TRUE(bytes) << error;
  ASSERT_TRUE(WriteFileAtomically(Path("compiled.hlp"), *bytes));
  Open(1, 0, "compiled.hlp");
  // The compiled bytes are parsed again to get the boxes. The view stands at offset 0, so page and
  // view coordinates are the same.
  const auto help = THelpFile::FromBytes(*bytes);
  const auto page = help->ReadPage(help->FindPageOffset(1));
  ASSERT_TRUE(page);
  ASSERT_GT(page->records.size(), 4u);
  // One flag per view pixel, set where ink is allowed.
  std::vector<bool> inside(std::size_t(ViewWidth * ViewHeight));
  for (const auto& r : page->records) {
    // Each run must leave some ink in its own box, so a run that was not drawn is caught here.
    EXPECT_GT(Count({r.left, r.top, r.right, r.bottom}, Ink), 0) << r.text;
    // Glyphs may reach a pixel past their cell.
    for (int y = std::max(0, r.top - 1); y < std::min(ViewHeight, r.bottom + 1); ++y)
      for (int x = std::max(0, r.left - 1); x < std::min(ViewWidth, r.right + 1); ++x)
        inside[std::size_t(y * ViewWidth + x)] = true;
  }
  // The pixels are fetched once for the whole scan, since each fetch copies the screen.
  const std::vector<BYTE> pixels = ViewPixels();
  for (int y = 0; y < ViewHeight; ++y)
    for (int x = 0; x < ViewWidth; ++x)
      EXPECT_TRUE(inside[std::size_t(y * ViewWidth + x)] || pixels[std::size_t(y * ViewWidth + x)] != Ink)
          << x << "," << y;
}

} // namespace
