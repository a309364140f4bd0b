// @file The part picker: grid layouts of the catalogue, the page image, scrolling limits, picks with their
// margins and the last-cell rule, and what the canvas makes of a pick.
#include "editor/face_part.h"
#include "editor_scene.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives the part picker over a scratch kit and checks its grid, its scrolling and what a
// double-click puts on the canvas. A picker takes its category from CurrentCategory when its
// window is created, publishes its layout and page in the Picker globals, and the canvas turns a
// picked cell into an entry of PortraitParts. Drawings are recognised by the colour that
// DrawingColor gives them. Tests write the drawings before they open the picker, since a drawing
// that can't be loaded leaves a white cell.
constexpr int Eyes = 0, Nose = 1, Hair = 4, Beard = 8, Glasses = 10;

const PARTDEF& Part(int category) { return PortraitParts[std::size_t(category)]; }

// CurrentCategory has to be set before Create, which is when the picker reads it. The picker hangs
// on the scene's frame, so the result must not outlive the scene.
std::unique_ptr<TFacePart> OpenPicker(TEditorScene& s, int category) {
  CurrentCategory = category;
  auto picker = std::make_unique<TFacePart>(&s.frame, s.palette, s.kit.BaseDir(), "");
  picker->Create();
  s.display.Pump();
  return picker;
}

// Cells count from 0 on the visible page, left to right and then down, and the grid's origin plays
// no part. For beards, 140 wide in two columns, cell 1 is read at (160, 20). The default offset of
// 20 clears the white edge of the test drawings.
BYTE PagePixel(const TFacePart& picker, int cell, int dx = 20, int dy = 20) {
  const TPartCategory& info = PartCategories[std::size_t(picker.Category())];
  return picker.PageImage().Pixel(info.width * (cell % PickerColumns) + dx, info.height * (cell / PickerColumns) + dy);
}

// The scroll code travels in wParam and the thumb position in the low word of lParam.
void Scroll(TFacePart& picker, WPARAM code, int thumb = 0) {
  picker.SendMessage(WM_VSCROLL, code, MAKELPARAM(WORD(thumb), 0));
}

TEST(Picker, GridLayoutsOfTheCatalogue) {
  struct TCase {
    int category;
    int columns, rows, visibleRows;
    TPoint origin;
  };
  // Rows are the drawings divided by the columns, rounded up: 9 beards in 2 columns make 5 rows.
  // The origin centres the grid in 296 x 250: two beards side by side take 280 x 130, which leaves
  // 8 at the left and 60 at the top.
  for (const TCase& c : std::vector<TCase>{{Eyes, 2, 39, 4, {0, 5}},
                                           {Hair, 1, 74, 1, {36, 12}},
                                           {Beard, 2, 5, 1, {8, 60}},
                                           {Glasses, 1, 14, 2, {63, 35}},
                                           {Nose, 4, 19, 3, {28, 5}}}) {
    // A new scene for each case clears the layout globals left by the case before.
    TEditorScene s;
    const auto picker = OpenPicker(s, c.category);
    EXPECT_EQ(PickerColumns, c.columns) << c.category;
    EXPECT_EQ(PickerRows, c.rows) << c.category;
    EXPECT_EQ(PickerVisibleRows, c.visibleRows) << c.category;
    EXPECT_EQ(PickerPageCells, c.columns * c.visibleRows) << c.category;
    EXPECT_EQ(picker->GridOrigin(), c.origin) << c.category;
    int low = -1, high = -1;
    picker->GetScrollRange(SB_VERT, low, high);
    EXPECT_EQ(low, 0);
    // The last position still fills the page with rows: 5 beard rows with 1 visible give 4.
    EXPECT_EQ(high, c.rows - c.visibleRows) << c.category;
    const TPartCategory& info = PartCategories[std::size_t(c.category)];
    EXPECT_EQ(picker->PageImage().Width(), info.width * c.columns);
    EXPECT_EQ(picker->PageImage().Height(), info.height * c.visibleRows);
    // The canvas ignores a pick when this global is empty, so it must refer to the page the picker
    // shows.
    EXPECT_EQ(PickerPageImage, picker->PageImage());
  }
}

TEST(Picker, BeardPagesScrollWithinTheirLimits) {
  TEditorScene s;
  s.kit.WriteCategory(Beard);
  const auto picker = OpenPicker(s, Beard);
  EXPECT_EQ(PagePixel(*picker, 0), DrawingColor(Beard, 1));
  EXPECT_EQ(PagePixel(*picker, 1), DrawingColor(Beard, 2));
  // The window shows the page at the grid's origin.
  EXPECT_EQ(picker->Surface().Pixel(8 + 20, 60 + 20), DrawingColor(Beard, 1));

  Scroll(*picker, SB_LINEUP); // already at the top
  EXPECT_EQ(picker->FirstRow(), 0);
  Scroll(*picker, SB_THUMBTRACK, 4);
  EXPECT_EQ(picker->FirstRow(), 4);
  // The first drawing on a page is row times columns plus 1: row 4 gives 4 * 2 + 1 = 9, and row 3
  // below gives 7.
  EXPECT_EQ(PagePixel(*picker, 0), DrawingColor(Beard, 9));
  EXPECT_EQ(PagePixel(*picker, 1), White); // no drawing 10
  Scroll(*picker, SB_PAGEDOWN);            // on the last page: stays
  EXPECT_EQ(picker->FirstRow(), 4);
  EXPECT_EQ(picker->GetScrollPos(SB_VERT), 4);
  Scroll(*picker, SB_LINEUP);
  EXPECT_EQ(picker->FirstRow(), 3);
  EXPECT_EQ(PagePixel(*picker, 0), DrawingColor(Beard, 7));
  Scroll(*picker, SB_THUMBPOSITION, 40); // beyond the range: clamped to the last page
  EXPECT_EQ(picker->FirstRow(), 4);
  // The end of a scroll carries no movement of its own and must leave the row alone.
  Scroll(*picker, SB_ENDSCROLL);
  EXPECT_EQ(picker->FirstRow(), 4);
  s.display.Pump();
  EXPECT_EQ(picker->Surface().Pixel(8 + 20, 60 + 20), DrawingColor(Beard, 9));
}

TEST(Picker, TheWheelScrollsARowANotchOverTheGridAndTheMargins) {
  TEditorScene s;
  s.kit.WriteCategory(Beard);
  const auto picker = OpenPicker(s, Beard);
  // The first point is in the grid, the second above and to the left of it; the wheel has to work
  // over both.
  const TPoint overCell = s.PickerScreen({8 + 20, 60 + 20}), overMargin = s.PickerScreen({2, 2});
  s.display.Wheel(overCell, -WHEEL_DELTA);
  EXPECT_EQ(picker->FirstRow(), 1);
  s.display.Wheel(overMargin, -2 * WHEEL_DELTA);
  EXPECT_EQ(picker->FirstRow(), 3);
  s.display.Wheel(overCell, -3 * WHEEL_DELTA); // stops at the last page
  EXPECT_EQ(picker->FirstRow(), 4);
  s.display.Wheel(overCell, WHEEL_DELTA);
  EXPECT_EQ(picker->FirstRow(), 3);
  s.display.Pump();
  EXPECT_EQ(picker->Surface().Pixel(8 + 20, 60 + 20), DrawingColor(Beard, 7));
}

TEST(Picker, TheMarginsAroundTheGridAreWhite) {
  TEditorScene s;
  s.kit.WriteCategory(Beard);
  const auto picker = OpenPicker(s, Beard); // the grid lies at (8, 60), 280 x 130
  // One point each above, below and to the left of the grid: it starts at x 8 and covers y 60 to
  // 189.
  for (const TPoint at : {TPoint{100, 10}, TPoint{100, 220}, TPoint{3, 100}}) {
    EXPECT_EQ(picker->Surface().Pixel(at.x, at.y), White) << at.x << ", " << at.y;
  }
  EXPECT_EQ(picker->Surface().Pixel(8 + 20, 60 + 20), DrawingColor(Beard, 1));
}

TEST(Picker, DrawingsThatCannotBeLoadedLeaveTheirCellWhite) {
  TEditorScene s;
  s.kit.WriteDrawing(Nose, 2);
  const auto picker = OpenPicker(s, Nose);
  // Cell 0 stands for drawing 1, which was never written; the miss doesn't shift drawing 2 from
  // its own cell.
  EXPECT_EQ(PagePixel(*picker, 0), White);
  EXPECT_EQ(PagePixel(*picker, 1), DrawingColor(Nose, 2));
}

TEST(Picker, TheCellAfterTheLastDrawingPicksTheLastAndTheMarginPicksNothing) {
  TEditorScene s;
  s.kit.WriteCategory(Beard);
  const auto picker = OpenPicker(s, Beard);
  Scroll(*picker, SB_THUMBPOSITION, 4);
  s.display.DoubleClick(s.PickerScreen({5, 100}));  // left margin: x0 is 8
  s.display.DoubleClick(s.PickerScreen({100, 50})); // top margin: y0 is 60
  // Priority still 0 means that neither click put a beard in the portrait.
  EXPECT_EQ(Part(Beard).priority, 0);
  s.Settle();
  // x 200 falls in column 1, since (200 - 8) / 140 is 1, so row 4 would give drawing 4 * 2 + 1 + 1
  // = 10; the pick is held to the last one, 9.
  s.display.DoubleClick(s.PickerScreen({200, 100})); // the white cell beside drawing 9
  EXPECT_EQ(PickerFirstRow, 4);
  EXPECT_EQ(Part(Beard), (PARTDEF{72, 160, 140, 130, 8, 9}));
  EXPECT_EQ(s.CanvasPixel({140, 220}), DrawingColor(Beard, 9));
}

TEST(Picker, HairShowsOneCellAndTheScrollPositionGivesTheDrawing) {
  TEditorScene s;
  s.kit.WriteDrawing(Hair, 6);
  const auto picker = OpenPicker(s, Hair);
  Scroll(*picker, SB_LINEDOWN);
  Scroll(*picker, SB_PAGEDOWN);
  Scroll(*picker, SB_THUMBTRACK, 5);
  // With one cell to a page the drawing is the position plus 1, here 5 + 1. Only drawing 6 is in
  // the kit, so any other position would show white.
  EXPECT_EQ(PagePixel(*picker, 0), DrawingColor(Hair, 6));
  s.display.DoubleClick(s.PickerScreen({36 + 100, 12 + 100}));
  EXPECT_EQ(Part(Hair).drawing, 6);
  EXPECT_EQ(s.CanvasPixel({100, 100}), DrawingColor(Hair, 6));
}

TEST(Picker, ANewCategoryGoesToItsDefaultPlaceAndAPresentOneKeepsItsPlace) {
  TEditorScene s;
  s.kit.WriteCategory(Nose);
  const auto picker = OpenPicker(s, Nose);
  // The middle of a nose cell: cells are 60 x 80, four to a row, from (28, 5). Cell 5 is column 1
  // of row 1, at (118, 125), and holds drawing 6 while the page is unscrolled.
  const auto cellPoint = [](int cell) { return TPoint{28 + 60 * (cell % 4) + 30, 5 + 80 * (cell / 4) + 40}; };
  s.display.DoubleClick(s.PickerScreen(cellPoint(5)));
  EXPECT_EQ(Part(Nose), (PARTDEF{114, 138, 60, 80, 4, 6}));
  EXPECT_TRUE(PortraitModified);
  EXPECT_EQ(UndoPart.category, -1); // the category had no drawing: nothing to undo
  EXPECT_EQ(s.CanvasPixel({140, 170}), DrawingColor(Nose, 6));

  s.Settle();
  // Moves the nose by (20, 10), from (114, 138) to (134, 148), the place the next pick has to
  // keep.
  s.Drag({140, 170}, {{160, 180}});
  PortraitParts[Nose].width = 90; // as if stretched
  Scroll(*picker, SB_LINEDOWN);
  s.display.DoubleClick(s.PickerScreen(cellPoint(2)));
  // The place survives but the width returns to the natural 60. One row down skips 4 drawings, so
  // cell 2 is drawing 7.
  EXPECT_EQ(Part(Nose), (PARTDEF{134, 148, 60, 80, 4, 4 + 2 + 1}));
  EXPECT_EQ(UndoPart.category, Nose);
  // The undo record holds the part as it stood just before the pick, stretched width included.
  EXPECT_EQ(UndoPart.part, (PARTDEF{134, 148, 90, 80, 4, 6}));
  EXPECT_EQ(s.CanvasPixel({160, 190}), DrawingColor(Nose, 7));

  // Undo brings drawing 6 back.
  s.Settle();
  // A right double-click on the canvas is what triggers undo; (5, 5) is clear of the nose.
  s.display.DoubleClick(s.Screen({5, 5}), TMouseButton::Right);
  EXPECT_EQ(s.CanvasPixel({160, 190}), DrawingColor(Nose, 6));
  EXPECT_EQ(Part(Nose).drawing, 6);
}

TEST(Picker, TheObjectOutlivesItsWindowAndShowsTheNextCategory) {
  TEditorScene s;
  s.kit.WriteDrawing(Glasses, 1);
  auto picker = OpenPicker(s, Beard);
  Scroll(*picker, SB_LINEDOWN);
  picker->Destroy();
  // Changed while no window exists, so that the next Create picks it up.
  CurrentCategory = Glasses;
  ASSERT_TRUE(picker->Create());
  s.display.Pump();
  EXPECT_EQ(picker->Category(), Glasses);
  EXPECT_EQ(picker->FirstRow(), 0);
  EXPECT_EQ(picker->GetScrollPos(SB_VERT), 0);
  EXPECT_EQ(PickerColumns, 1);
  EXPECT_EQ(PagePixel(*picker, 0), DrawingColor(Glasses, 1));
  EXPECT_EQ(picker->Surface().Pixel(63 + 20, 35 + 20), DrawingColor(Glasses, 1));
}

TEST(Picker, ItsWindowGoesAndThePageImageWithIt) {
  TEditorScene s;
  auto picker = OpenPicker(s, Beard);
  // Without a page here, the check after Destroy would prove nothing.
  ASSERT_TRUE(PickerPageImage);
  picker->Destroy();
  EXPECT_FALSE(PickerPageImage);
  // A pick that arrives without a picker page is ignored.
  ::SendMessage(CanvasWindowHandle, PM_SELECTPART, Beard, 0);
  EXPECT_EQ(Part(Beard).priority, 0);
}

} // namespace
