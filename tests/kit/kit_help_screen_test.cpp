// @file The kit's help screen in the program's help window on the virtual display: it opens with its
// background, buttons and first page, and the page buttons show the other pages.
#include "help/help.h"
#include "messages/messages.h"
#include "palette.h"
#include "platform/gdi/gdi.h"
#include "platform/win/virtual_display.h"
#include "scenes/string_table.h"
#include "shell/startup.h"
#include "stand_in_frame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {
const std::string KitDir = std::string(LIKOTON_KIT_DIR) + "/";

class KitHelpScreen : public testing::Test {
protected:
  void SetUp() override {
    // The description's names are relative to the program directory, which is current.
    std::filesystem::current_path(KitDir);
    RegisterProgramStrings(1);
    for (const char* font : {"baltica.TTF", "baltica0.TTF"})
      ASSERT_TRUE(AddFontResource(KitDir + font, std::string(ProgramFontFace)));
    frame_.Create();
    OpenHelpScreen(&frame_, 42, 42, 556, 347, 7, palette_, 1, 1, KitDir);
    ASSERT_NE(HelpScreen(), nullptr);
    ::SendMessage(HelpScreen()->GetHandle(), PM_COMMAND, 201, 0);
    display_.Pump();
  }
  void TearDown() override { CloseHelpScreen(); }

  TPoint At(int x, int y) const { return HelpScreen()->ClientToScreen({x, y}); }
  // The colours in a rectangle of the help screen's client area.
  std::vector<BYTE> Pixels(int left, int top, int right, int bottom) const {
    const TBitmap screen = display_.Screen();
    const TPoint origin = At(0, 0);
    std::vector<BYTE> pixels;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        pixels.push_back(screen.Pixel(origin.x + x, origin.y + y));
    return pixels;
  }
  std::set<BYTE> Colours(int left, int top, int right, int bottom) const {
    const std::vector<BYTE> pixels = Pixels(left, top, right, bottom);
    return {pixels.begin(), pixels.end()};
  }
  // The pictures of the three page buttons after one more tick of the animator.
  std::vector<std::vector<BYTE>> PageButtonsAfterATick() {
    std::vector<std::vector<BYTE>> pictures;
    for (int k = 1; k <= 3; ++k) {
      const TMyButton* button = HelpScreen()->Button(k);
      ::SendMessage(button->GetHandle(), PM_ANIMATE, 0, 0);
      display_.Pump();
      const TRect place = button->GetWindowRect();
      const TPoint origin = At(0, 0);
      pictures.push_back(
          Pixels(place.left - origin.x, place.top - origin.y, place.right - origin.x, place.bottom - origin.y));
    }
    return pictures;
  }
  // The text view's place inside the page frame.
  std::vector<BYTE> PageArea() const { return Pixels(81, 27, 551, 342); }

  TVirtualDisplay display_;
  TPalette palette_{[] {
    const auto entries = KitPaletteEntries();
    return std::vector<PALETTEENTRY>(entries.begin(), entries.end());
  }()};
  TStandInFrame frame_;
};

TEST_F(KitHelpScreen, OpensWithItsPicturesAndTheFirstPage) {
  THelp& help = *HelpScreen();
  for (int k = 0; k <= 3; ++k)
    EXPECT_NE(help.Button(k), nullptr) << k;
  // The close button and the page buttons show their pictures (brass and ivory, many colours).
  EXPECT_GT(Colours(2, 2, 22, 22).size(), 8u);
  EXPECT_GT(Colours(10, 40, 70, 100).size(), 20u);
  // The page shows text on its background.
  const std::vector<BYTE> page = PageArea();
  const auto background = std::count(page.begin(), page.end(), BYTE(KitHelpBackgroundIndex));
  EXPECT_GT(background, long(page.size()) * 6 / 10);
  EXPECT_LT(background, long(page.size()) * 97 / 100);
}

TEST_F(KitHelpScreen, PageButtonsShowTheirPages) {
  std::vector<std::vector<BYTE>> shown = {PageArea()};
  for (int k = 2; k <= 3; ++k) {
    const TMyButton* button = HelpScreen()->Button(k);
    ASSERT_NE(button, nullptr);
    const TRect place = button->GetWindowRect();
    display_.Click({(place.left + place.right) / 2, (place.top + place.bottom) / 2});
    display_.Pump();
    EXPECT_EQ(HelpScreen()->Button(k)->State(), 1);
    shown.push_back(PageArea());
    EXPECT_NE(shown.back(), shown[shown.size() - 2]) << "page " << k;
  }
}
// The open page's button moves at every tick of its animation; the others keep still, those never
// opened at their picture at rest, one that was open on the frame where it stopped.
TEST_F(KitHelpScreen, OnlyTheOpenPagesButtonMoves) {
  std::vector<std::vector<BYTE>> before = PageButtonsAfterATick();
  const std::vector<std::vector<BYTE>> first = before;
  for (int open : {1, 2}) {
    if (open == 2) {
      const TRect place = HelpScreen()->Button(2)->GetWindowRect();
      display_.Click({(place.left + place.right) / 2, (place.top + place.bottom) / 2});
      display_.Pump();
      before = PageButtonsAfterATick();
    }
    for (int tick = 0; tick < 12; ++tick) {
      const std::vector<std::vector<BYTE>> after = PageButtonsAfterATick();
      for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(after[std::size_t(k - 1)] != before[std::size_t(k - 1)], k == open)
            << "page " << open << " open, button " << k << ", tick " << tick;
      before = after;
    }
  }
  EXPECT_EQ(before[2], first[2]); // page 3 never opened: still at rest
}
} // namespace
