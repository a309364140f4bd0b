// @file The program's string table in each language: the same ids, labels that parse, and captions that
// fit their buttons, and hints the hint line, when drawn in the kit's font.
#include "messages/string_ids.h"
#include "platform/gdi/gdi.h"
#include "platform/win/virtual_display.h"
#include "scenes/button_table.h"
#include "scenes/label.h"
#include "scenes/string_table.h"
#include "shell/frame.h"
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Checks the program's texts against the places they are drawn in, once for each language. The
// fixture registers one language's table under the program's module and loads the kit's two font
// files under the program's face name, both of which have to happen before a text is loaded or
// measured. The tests then read the strings by id, build the same label fonts the program asks for
// and compare the measured extents with the button and the hint line.
const std::string KitDir = std::string(LIKOTON_KIT_DIR) + "/";
constexpr TLanguage Languages[] = {TLanguage::Russian, TLanguage::English};

// Gathered in a set, the ids of two tables compare equal whatever the order of their rows.
std::set<UINT> Ids(TLanguage language) {
  std::set<UINT> ids;
  for (const TStringResource& resource : ProgramStringTable(language))
    ids.insert(resource.id);
  return ids;
}

class ProgramStrings : public testing::TestWithParam<TLanguage> {
protected:
  void SetUp() override {
    RegisterStringTable(ProgramModule, ProgramStringTable(GetParam()));
    for (const char* font : {"baltica.TTF", "baltica0.TTF"})
      ASSERT_TRUE(AddFontResource(KitDir + font, std::string(ProgramFontFace)));
  }
  void TearDown() override { RegisterStringTable(ProgramModule, {}); }
  TVirtualDisplay display_;
};

TEST(ProgramStringTables, BothLanguagesHoldTheSameIds) {
  EXPECT_EQ(Ids(TLanguage::Russian), Ids(TLanguage::English));
  // Equal sets could both lack the same id, so the ids used outside the buttons are looked up by
  // name; one language is enough after the comparison above.
  for (UINT id : {SaveQuestionStringId, MessageCaptionStringId, BackgroundHintStringId, PrintCaptionStringId,
                  PrintProgressStringId, PrintCancelStringId, SaveFailedStringId, NotAPortraitStringId,
                  PortraitFilesStringId, BitmapFilesStringId, PngFilesStringId})
    EXPECT_TRUE(Ids(TLanguage::Russian).contains(id)) << id;
}

TEST_P(ProgramStrings, EveryTextIsThereAndEveryCaptionFitsItsButton) {
  for (UINT id : Ids(GetParam())) {
    char text[200] = {};
    // LoadString returns the number of characters copied, so 0 means a missing or an empty text.
    EXPECT_GT(LoadString(ProgramModule, id, text, int(sizeof text)), 0) << id;
  }
  TMemoryDC dc;
  for (const BTNDEF& button : ProgramButtons) {
    if (!button.CaptionId) continue;
    FONTDEF label;
    LoadFontDef(ProgramModule, UINT(button.CaptionId), label);
    EXPECT_EQ(label.FaceName, "Baltica") << button.CaptionId;
    const TFont font = CreateLabelFont(label);
    const TFont old = dc.SelectObject(font);
    const TSize extent = dc.GetTextExtent(label.Text);
    // The old font goes back in before `font` leaves scope at the end of the round.
    dc.SelectObject(old);
    // A few pixels of the face stay free on each side, clear of the button's rim.
    EXPECT_LE(extent.cx, button.W - 8) << label.Text;
    EXPECT_LE(extent.cy, button.H - 8) << label.Text;
  }
}

TEST_P(ProgramStrings, EveryHintFitsTheHintLine) {
  TMemoryDC dc;
  const TRect line = TMyFrameWindow::HintRect;
  for (const TStringResource& resource : ProgramStringTable(GetParam())) {
    // The hints of the commands and the categories.
    if (resource.id < 100 || resource.id > 126) continue;
    char text[200] = {};
    LoadString(ProgramModule, resource.id, text, int(sizeof text));
    const FONTDEF label = TMyFrameWindow::HintLabel(text);
    const TFont font = CreateLabelFont(label);
    const TFont old = dc.SelectObject(font);
    const TSize extent = dc.GetTextExtent(label.Text);
    dc.SelectObject(old);
    EXPECT_LE(extent.cx, line.Width()) << text;
    EXPECT_LE(extent.cy, line.Height()) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, ProgramStrings, testing::ValuesIn(Languages),
                         [](const testing::TestParamInfo<TLanguage>& param) {
                           // The names become part of the test names, where only letters, digits
                           // and underscores may stand.
                           return param.param == TLanguage::Russian ? "Russian" : "English";
                         });

} // namespace
