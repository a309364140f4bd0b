// @file The help screen on the virtual display: opening, the radio group, closing, dragging and painting.
#include "help/help.h"
#include "help_fixtures.h"

#include "images/bmpfile.h"
#include "messages/messages.h"
#include "platform/sys/files.h"
#include "platform/win/virtual_display.h"
#include "scenes/string_table.h"
#include "stand_in_frame.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Opens the help screen on a virtual display, over a frame that records messages, and checks it by
// clicks, sent commands and painted pixels. SetUp writes the bitmaps, button scripts, help file
// and description into a temporary directory before the frame is created; Open then passes that
// directory to OpenHelpScreen and pumps the messages. The open screen is reached through
// HelpScreen(), which outlives a single call, so TearDown closes it while the frame and display
// still exist. The last test reads a description from memory and needs no window.
constexpr BYTE Page = 200, Sheet = 90, Strip = 60;
constexpr int HintId = 7;

// Red equals the index, which keeps the entries apart, so a pixel's index tells which colour was
// meant. Entry 0 would come out green (0, 255, 0) by the formula and is set to black.
std::vector<PALETTEENTRY> Entries() {
  std::vector<PALETTEENTRY> entries(256);
  for (int i = 0; i < 256; ++i)
    entries[std::size_t(i)] = {BYTE(i), BYTE(255 - i), BYTE(i / 3), 0};
  entries[0] = {0, 0, 0, 0};
  entries[Page] = {172, 208, 176, 0};
  return entries;
}

// The bitmap carries the same 256 colours as the screen's palette, in blue, green, red order, so
// that a picture filled with index 30 can be looked for as 30 on the painted surface.
TDib8 Solid(int width, int height, BYTE index) {
  TDib8 image{width, height, {}, std::vector<BYTE>(std::size_t(width * height), index)};
  for (const auto& e : Entries())
    image.colors.push_back({e.peBlue, e.peGreen, e.peRed, 0});
  return image;
}

// The main frame as far as the help screen sees it: it keeps the messages it gets.
class TFrame : public TStandInFrame {
public:
  // The three recorded messages end here with the answer 1 and are not passed on. The frame
  // therefore does not act on a close request, and the tests can see that the screen stays open
  // until someone else closes it.
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == PM_HELPCLOSED || msg == PM_HINT || msg == WM_SYSCOMMAND) {
      received.push_back({msg, wParam});
      return 1;
    }
    return TStandInFrame::WindowProc(msg, wParam, lParam);
  }
  // Both the message and its wParam must match: a PM_HINT with another id is not counted under
  // HintId.
  int Count(UINT msg, WPARAM wParam) const {
    return int(std::count_if(received.begin(), received.end(),
                             [&](const auto& m) { return m.first == msg && m.second == wParam; }));
  }
  std::vector<std::pair<UINT, WPARAM>> received;
};

class HelpScreenTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    RegisterProgramStrings(1);
    base_ = dir_.path().toStdString() + "/";
    std::filesystem::create_directories(base_ + "help");
    // The background is 300 rows high and the window 347, so the rows below 300 show the fill
    // colour instead of the bitmap.
    ASSERT_TRUE(WriteBmpFile(base_ + "help/back.bmp", Solid(554, 300, 30)));
    ASSERT_TRUE(WriteBmpFile(base_ + "help/sheet.bmp", Solid(60, 60, Sheet)));
    ASSERT_TRUE(WriteBmpFile(base_ + "help/strip.bmp", Solid(120, 30, Strip)));
    for (int i = 1; i <= 3; ++i) {
      // The buttons' left edges are 10 + 40 * i, that is 50, 90 and 130, at y 300. The clicks at
      // (100, 310) and (140, 310) in the tests depend on this to hit buttons 2 and 3.
      Write("help/page" + std::to_string(i) + ".scr",
            base_ + "help/strip.bmp\n" + std::to_string(10 + 40 * i) + ", 300\n30, 30\n0, 0\n30, 0\n60, 0\n");
    }
    std::vector<THelpFixturePage> pages;
    for (int n = 1; n <= 3; ++n) {
      std::vector<THelpRecord> runs;
      // Thirty runs end at 20 * 29 + 16 = 596, inside the page height of 600. The text view is 240
      // high (40 to 280), so each page has to scroll.
      for (int k = 0; k < 30; ++k)
        runs.push_back(TextRun(0, 4, 20 * k, 100, 20 * k + 16, "page " + std::to_string(n)));
      pages.push_back({n, 600, runs});
    }
    FFONTDEF font;
    font.Height = 14;
    font.ColorTop = font.ColorBottom = 15;
    font.FaceName = "Arial";
    ASSERT_TRUE(WriteFileAtomically(base_ + "help/help.hlp", HelpFileBytes({font}, pages)));
    // The lines are told apart by their order alone, not counting the comment: drag rectangle,
    // background, button bitmap, picture prefix, close button, three page buttons, text rectangle,
    // one line given as NUL, help file. Adding or dropping a line shifts the meaning of those
    // after it.
    description_ = "; the help screen\n"
                   "0, 0, 554, 24\n"
                   "help\\back.bmp\n"
                   "help\\sheet.bmp\n" +
                   base_ +
                   "help/\n"
                   "500, 4, 20, 20, 0, 0, 20, 0, 40, 0, 0, 20\n" +
                   base_ + "help/page1.scr\n" + base_ + "help/page2.scr\n" + base_ +
                   "help/page3.scr\n"
                   "90, 40, 540, 280\n"
                   "NUL\n" +
                   base_ + "help/help.hlp\n";
    Write("help/Help.scr", description_);
    frame_.Create();
  }
  // Also runs after tests that have closed the screen themselves, so closing must be allowed when
  // none is open.
  void TearDown() override { CloseHelpScreen(); }

  void Write(const std::string& name, const std::string& text) {
    ASSERT_TRUE(WriteFileAtomically(base_ + name, std::vector<std::uint8_t>(text.begin(), text.end())));
  }
  // Pumping lets the queued messages and the first paint finish before a test looks at the screen.
  // The reference is good only until CloseHelpScreen.
  THelp& Open(int page = 1) {
    OpenHelpScreen(&frame_, 42, 42, 556, 347, HintId, palette_, page, 1, base_);
    display_.Pump();
    return *HelpScreen();
  }
  // A point of the help screen's client area on the screen.
  TPoint At(int x, int y) const { return HelpScreen()->ClientToScreen({x, y}); }

  // Members are destroyed in reverse order, so the display, declared first, outlives the frame and
  // its windows.
  TVirtualDisplay display_;
  QTemporaryDir dir_;
  std::string base_, description_;
  TPalette palette_{Entries()};
  TFrame frame_;
};

TEST_F(HelpScreenTest, OpeningTwiceBringsTheOpenScreenToTheTop) {
  const HWND first = OpenHelpScreen(&frame_, 42, 42, 556, 347, HintId, palette_, 1, 1, base_);
  THelp* help = HelpScreen();
  ASSERT_NE(help, nullptr);
  // A different rectangle and page are asked for, to show that the second call changes neither the
  // window nor its place.
  const HWND second = OpenHelpScreen(&frame_, 10, 10, 100, 100, HintId, palette_, 2, 0, base_);
  EXPECT_EQ(first, second);
  EXPECT_EQ(HelpScreen(), help);
  const TRect rect = help->GetWindowRect();
  EXPECT_EQ(rect, (TRect{42, 42, 42 + 556, 42 + 347}));
  ASSERT_NE(help->TextView(), nullptr);
  // The 90, 40 of the description's text rectangle are client coordinates of the help screen.
  EXPECT_EQ(help->TextView()->GetWindowRect().left, help->ClientToScreen({90, 40}).x);
  CloseHelpScreen();
  EXPECT_EQ(HelpScreen(), nullptr);
  EXPECT_FALSE(IsWindow(first));
  // Closing with nothing open must do no harm.
  CloseHelpScreen();
}

TEST_F(HelpScreenTest, PageButtonsWorkAsARadioGroup) {
  THelp& help = Open(1);
  ASSERT_TRUE(help.Button(1) && help.Button(2) && help.Button(3));
  EXPECT_EQ(help.Button(1)->State(), 1);
  EXPECT_EQ(help.Button(2)->State(), 0);
  // The frame sends this after opening: page 1 from its top.
  help.SendMessage(PM_COMMAND, 201, 0);
  EXPECT_EQ(help.TextView()->CurrentPage(), 1);
  EXPECT_EQ(help.TextView()->ScrollOffset(), 0);

  display_.Click(At(100, 310));
  display_.Pump();
  EXPECT_EQ(help.Button(2)->State(), 1);
  EXPECT_EQ(help.Button(1)->State(), 0);
  EXPECT_EQ(help.Button(3)->State(), 0);
  EXPECT_EQ(help.TextView()->CurrentPage(), 2);
  // The page is scrolled first so that a reload would show: if the next click showed page 2 again,
  // the offset would fall back to 0.
  help.TextView()->SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
  const int scrolled = help.TextView()->ScrollOffset();
  EXPECT_GT(scrolled, 0);
  display_.Click(At(100, 310)); // sticky and on: nothing
  display_.Pump();
  EXPECT_EQ(help.TextView()->ScrollOffset(), scrolled);
  EXPECT_EQ(help.Button(2)->State(), 1);

  display_.Click(At(140, 310));
  display_.Pump();
  EXPECT_EQ(help.Button(3)->State(), 1);
  EXPECT_EQ(help.Button(2)->State(), 0);
  EXPECT_EQ(help.TextView()->CurrentPage(), 3);
  EXPECT_EQ(help.TextView()->ScrollOffset(), 0);
  // Commands with source 1 (the buttons switched off by the program) change nothing.
  help.SendMessage(PM_COMMAND, 201, MAKELPARAM(1, 0));
  EXPECT_EQ(help.TextView()->CurrentPage(), 3);
}

TEST_F(HelpScreenTest, InitialPageTwoSwitchesItsButtonOnAndPageThreeNone) {
  THelp& two = Open(2);
  EXPECT_EQ(two.Button(2)->State(), 1);
  EXPECT_EQ(two.Button(1)->State(), 0);
  // Without this close the next Open would get the same screen back, still set up for page 2.
  CloseHelpScreen();
  THelp& three = Open(3);
  for (int i = 1; i <= 3; ++i)
    EXPECT_EQ(three.Button(i)->State(), 0);
}

TEST_F(HelpScreenTest, TheCloseButtonAndSystemCloseGoThroughTheFrame) {
  THelp& help = Open();
  ASSERT_NE(help.Button(0), nullptr);
  // The close button is described as 20 by 20 at (500, 4), which makes this its centre.
  display_.Click(At(510, 14));
  display_.Pump();
  EXPECT_EQ(frame_.Count(PM_HELPCLOSED, HintId), 1);
  EXPECT_EQ(HelpScreen(), &help); // the frame closes it

  help.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  display_.Pump();
  EXPECT_EQ(frame_.Count(WM_SYSCOMMAND, SC_CLOSE), 1);
  EXPECT_TRUE(IsWindow(help.GetHandle()));
}

TEST_F(HelpScreenTest, APressInTheDragRectangleMovesTheWindow) {
  Open();
  // The drag rectangle is 0, 0, 554, 24: y 10 lies inside it, and y 30 below it. The request count
  // is a running total, so it stays at 1 after the second press.
  display_.MouseDown(At(300, 10));
  display_.MouseUp(At(300, 10));
  EXPECT_EQ(display_.SystemMoveRequests(), 1);
  display_.MouseDown(At(300, 30));
  display_.MouseUp(At(300, 30));
  EXPECT_EQ(display_.SystemMoveRequests(), 1);
}

TEST_F(HelpScreenTest, HintsOfTheScreenReachTheFrameAndThoseOfItsChildrenDoNot) {
  THelp& help = Open();
  // Messages received during opening would spoil the count.
  frame_.received.clear();
  // This point is left of the first page button, which starts at x 50, and so belongs to the
  // screen itself.
  display_.MouseMove(At(40, 320));
  EXPECT_EQ(frame_.Count(PM_HINT, HintId), 1);
  display_.MouseMove(At(200, 100)); // over the text view
  display_.MouseMove(At(100, 310)); // over a page button
  EXPECT_EQ(frame_.Count(PM_HINT, HintId), 1);
  // The screen answers a child's hint with 1 itself.
  EXPECT_EQ(help.SendMessage(PM_HINT, 202, 0), 1);
}

TEST_F(HelpScreenTest, PaintsBackgroundFillFrameLinesAndTitle) {
  THelp& help = Open();
  const TBitmap& surface = help.Surface();
  const TRect client = help.GetClientRect();
  EXPECT_EQ(surface.Pixel(40, 100), 30);   // the background bitmap
  EXPECT_EQ(surface.Pixel(40, 320), Page); // below it
  EXPECT_EQ(surface.Pixel(80, 26), 0);     // the frame lines, corners included
  EXPECT_EQ(surface.Pixel(client.right - 3, 26), 0);
  EXPECT_EQ(surface.Pixel(client.right - 3, client.bottom - 3), 0);
  EXPECT_EQ(surface.Pixel(80, client.bottom - 3), 0);
  EXPECT_EQ(surface.Pixel(80, 200), 0);
  // One pixel left of the line, which pins its left edge to x 80.
  EXPECT_NE(surface.Pixel(79, 200), 0);
  int title = 0; // the title label's box in its background colour
  // Where the label's box ends depends on the font, so the whole title strip right of x 23 is
  // searched and one pixel of the label's colour is enough.
  for (int x = 23; x < 554; ++x)
    for (int y = 0; y < 24; ++y)
      title += surface.Pixel(x, y) == palette_.HardwareIndex(199);
  EXPECT_GT(title, 0);
}

TEST_F(HelpScreenTest, WithoutADescriptionTheScreenHasNoButtonsAndAnEmptyView) {
  // The file must go before Open, which is when the description is read.
  std::filesystem::remove(base_ + "help/Help.scr");
  THelp& help = Open();
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(help.Button(i), nullptr);
  ASSERT_NE(help.TextView(), nullptr);
  EXPECT_FALSE(help.TextView()->PageLoaded());
  // A page command must be harmless when there is no file to show.
  help.SendMessage(PM_COMMAND, 202, 0);
  // The same point is 30 in the painting test; with no background named, the fill shows.
  EXPECT_EQ(help.Surface().Pixel(40, 100), Page);
}

TEST(HelpDescription, LinesAreReadByTheirNumberAndNulMeansNone) {
  const std::string text = "\n; comment\n 1, 2, 3, 4\nNUL\nb.bmp\n" + std::string(90, 'p') +
                           "\nnul\nNUL\n  s2.scr  \nNUL\n5,6,7\nanything\n" + std::string(85, 'f') + "\nignored\n";
  const auto script =
      TScriptFile::FromBytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  const THelpDescription d = ReadHelpDescription(*script);
  EXPECT_EQ(d.drag[0], 1);
  EXPECT_EQ(d.drag[3], 4);
  EXPECT_EQ(d.background, "");
  EXPECT_EQ(d.buttonBitmap, "b.bmp");
  // Names are cut to 79 characters: 90 went in.
  EXPECT_EQ(d.picturePrefix, std::string(79, 'p'));
  EXPECT_FALSE(d.closeButton);
  EXPECT_EQ(d.pageButtonScript[0], "");
  EXPECT_EQ(d.pageButtonScript[1], "s2.scr");
  EXPECT_EQ(d.pageButtonScript[2], "");
  EXPECT_EQ(d.text[2], 7);
  EXPECT_EQ(d.text[3], 0);
  EXPECT_EQ(d.textFile, std::string(79, 'f'));
}

} // namespace
