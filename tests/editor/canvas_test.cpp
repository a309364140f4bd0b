// @file The portrait canvas on the virtual display: picks, the pick cycle, moving with the step limit,
// delete and undo, the resize frame, hints and the composed image.
#include "editor/portrait_compose.h"
#include "editor_scene.h"

#include <gtest/gtest.h>

namespace {

constexpr int Eyes = 0, Nose = 1, Lips = 2, FaceOval = 3, Hair = 4;

const PARTDEF& Part(int category) { return PortraitParts[std::size_t(category)]; }

TEST(Canvas, SmallerPriorityWinsWhateverTheDrawingOrder) {
  TEditorScene s;
  s.Put(FaceOval, 67, 141);                                        // priority 8, drawn after the nose
  s.Put(Nose, 114, 138);                                           // priority 4
  EXPECT_EQ(s.CanvasPixel({130, 160}), DrawingColor(FaceOval, 1)); // the oval lies on top
  EXPECT_EQ(s.canvas.PartAt({130, 160}), Nose);
  EXPECT_EQ(s.canvas.PartAt({80, 250}), FaceOval);
  EXPECT_EQ(s.canvas.PartAt({5, 5}), -1);

  s.Drag({130, 160}, {{140, 165}});
  EXPECT_EQ(Part(Nose).x, 124);
  EXPECT_EQ(Part(Nose).y, 143);
  EXPECT_EQ(Part(FaceOval).x, 67);
  EXPECT_TRUE(PortraitModified);
}

TEST(Canvas, EqualPrioritiesPickTheLowerCategoryThenCycleAfter200Ms) {
  TEditorScene s;
  s.Put(Nose, 114, 138);
  s.Put(Lips, 97, 193); // both priority 4; they overlap from y 193 to 217
  const TPoint overlap{130, 200};
  s.display.Click(s.Screen(overlap));
  EXPECT_EQ(s.canvas.CurrentPart(), Nose);
  s.display.Advance(199);
  EXPECT_EQ(Part(Lips).priority, 4);
  s.frame.hints.clear();
  s.display.Advance(1);
  EXPECT_EQ(s.frame.hints, (std::vector<THint>{CategoryHint(Lips)}));
  EXPECT_EQ(Part(Lips).priority, 3);
  EXPECT_EQ(s.canvas.CurrentPart(), -1);
  EXPECT_FALSE(PortraitModified); // a click without moving changes nothing

  s.Settle();
  s.Drag(overlap, {{135, 200}});
  EXPECT_EQ(Part(Lips).x, 102);
  EXPECT_EQ(Part(Nose).x, 114);
}

TEST(Canvas, AFastMoveIsLimitedTo30PixelsAndThePointerFollows) {
  TEditorScene s;
  s.Put(Nose, 114, 138);
  s.display.MouseDown(s.Screen({130, 160}));
  EXPECT_NE(s.display.ShownCursor(), 0u);
  EXPECT_EQ(s.display.ShownCursor(), LoadCursor(1, "HANDCURS"));
  s.display.MouseMove(s.Screen({230, 160}));
  EXPECT_EQ(GetCursorPos(), s.Screen({160, 160}));
  s.display.MouseMove(s.Screen({160, 200}));
  EXPECT_EQ(GetCursorPos(), s.Screen({160, 190})); // one coordinate per message: y this time
  s.display.MouseUp(s.Screen({160, 190}));
  EXPECT_EQ(s.display.ShownCursor(), LoadCursor(0, IDC_ARROW));
  EXPECT_EQ(Part(Nose).x, 144);
  EXPECT_EQ(Part(Nose).y, 168);
  // The window and the composed image show the part at its new place only.
  EXPECT_EQ(s.CanvasPixel({200, 240}), DrawingColor(Nose, 1));
  EXPECT_EQ(s.CanvasPixel({120, 145}), White);
  EXPECT_EQ(s.ComposedPixel({200, 240}), DrawingColor(Nose, 1));
  EXPECT_EQ(s.ComposedPixel({120, 145}), White);
}

TEST(Canvas, ThePointerIsPulledBackIntoTheCanvas) {
  TEditorScene s;
  s.Put(Nose, 114, 138);
  const TPoint grab{16, 22};
  s.display.MouseDown(s.Screen({130, 160}));
  for (int x = 155; x <= 255; x += 25)
    s.display.MouseMove(s.Screen({x, 160}));
  s.display.MouseMove(s.Screen({280, 160}));
  EXPECT_EQ(GetCursorPos(), s.Screen({271, 160}));
  s.display.MouseMove(s.Screen({300, 160}));
  EXPECT_EQ(GetCursorPos(), s.Screen({271, 160}));
  s.display.MouseMove(s.Screen({200, 400})); // below the canvas: y comes back first
  EXPECT_EQ(GetCursorPos(), s.Screen({241, 344}));
  s.display.MouseMove(s.Screen({271, 344}));
  s.display.MouseUp(s.Screen({271, 344}));
  EXPECT_EQ(Part(Nose).x, 271 - grab.x); // partly outside the canvas
  EXPECT_EQ(Part(Nose).y, 344 - grab.y);
  EXPECT_EQ(s.CanvasPixel({265, 330}), DrawingColor(Nose, 1));
}

TEST(Canvas, ARightClickDeletesAfter200MsAndTheLastDeleteClearsModified) {
  TEditorScene s;
  s.Put(Nose, 114, 138, 5);
  s.Put(Lips, 97, 193);
  PortraitModified = true;
  s.display.Click(s.Screen({130, 160}), TMouseButton::Right);
  s.display.Advance(199);
  EXPECT_EQ(Part(Nose).priority, 4);
  s.display.Advance(1);
  EXPECT_EQ(Part(Nose), (PARTDEF{114, 138, 0, 0, 0, 5})); // place and drawing stay
  EXPECT_FALSE(PartBitmaps[Nose]);
  EXPECT_EQ(s.CanvasPixel({130, 160}), White);
  EXPECT_TRUE(PortraitModified); // the lips are left

  s.Settle();
  s.display.Click(s.Screen({130, 230}), TMouseButton::Right);
  s.display.Advance(200);
  EXPECT_EQ(Part(Lips).priority, 0);
  EXPECT_FALSE(PortraitModified);
}

TEST(Canvas, ARightDoubleClickUndoesInsteadOfDeleting) {
  TEditorScene s;
  s.Put(Nose, 120, 150, 1, 80, 100); // stretched
  s.display.DoubleClick(s.Screen({130, 160}), TMouseButton::Right);
  s.display.Advance(300);
  EXPECT_EQ(Part(Nose).priority, 4); // nothing to undo, and nothing deleted

  s.Settle();
  s.display.Click(s.Screen({130, 160}), TMouseButton::Right);
  s.display.Advance(200);
  ASSERT_EQ(Part(Nose).priority, 0);
  s.Settle();
  PortraitModified = false;
  s.display.DoubleClick(s.Screen({5, 5}), TMouseButton::Right);
  EXPECT_EQ(Part(Nose), (PARTDEF{120, 150, 60, 80, 4, 1})); // old place, natural size
  EXPECT_TRUE(PortraitModified);
  EXPECT_EQ(s.CanvasPixel({150, 190}), DrawingColor(Nose, 1));
  s.display.Advance(300);
  EXPECT_EQ(Part(Nose).priority, 4); // the first click of the pair deleted nothing
}

TEST(Canvas, ADeleteThatComesDueDuringADragEndsTheDrag) {
  TEditorScene s;
  s.Put(Nose, 114, 138);
  s.Put(Lips, 97, 193);
  s.display.Click(s.Screen({110, 230}), TMouseButton::Right); // the lips go 200 ms later
  s.display.MouseDown(s.Screen({130, 160}));
  s.display.MouseMove(s.Screen({140, 160}));
  s.display.Advance(200);
  EXPECT_EQ(Part(Lips).priority, 0);
  EXPECT_EQ(GetCapture(), HWND{0});
  EXPECT_EQ(s.display.ShownCursor(), LoadCursor(0, IDC_ARROW));
  // The nose no longer follows the pointer: no step limit, and it stays where it was.
  s.display.MouseMove(s.Screen({240, 160}));
  EXPECT_EQ(GetCursorPos(), s.Screen({240, 160}));
  s.display.MouseUp(s.Screen({240, 160}));
  EXPECT_EQ(Part(Nose), (PARTDEF{114, 138, 60, 80, 4, 1}));
  EXPECT_EQ(s.CanvasPixel({120, 150}), DrawingColor(Nose, 1));
  EXPECT_EQ(s.ComposedPixel({120, 150}), DrawingColor(Nose, 1));
  EXPECT_EQ(s.CanvasPixel({180, 150}), White);

  // A frame edge being dragged: the frame goes and the mouse is free again.
  s.Settle();
  s.display.DoubleClick(s.Screen({130, 160}));
  ASSERT_TRUE(s.canvas.ResizeFrameShown());
  s.Settle();
  s.display.Click(s.Screen({5, 5}), TMouseButton::Right);
  s.display.MouseDown(s.Screen({114, 160}));
  ASSERT_EQ(GetCapture(), s.canvas.GetHandle());
  s.display.Advance(200);
  EXPECT_FALSE(s.canvas.ResizeFrameShown());
  EXPECT_EQ(GetCapture(), HWND{0});
  s.display.MouseUp(s.Screen({100, 160}));
  EXPECT_EQ(Part(Nose), (PARTDEF{114, 138, 60, 80, 4, 1}));
}

TEST(Canvas, TheRightButtonDoesNothingWhileAPartIsDragged) {
  TEditorScene s;
  s.Put(Eyes, 69, 120);
  s.Put(Nose, 114, 138);
  s.display.Click(s.Screen({80, 125}), TMouseButton::Right);
  s.display.Advance(200);
  ASSERT_EQ(UndoPart.category, Eyes);
  s.Settle();
  s.display.MouseDown(s.Screen({130, 160}));
  s.display.MouseMove(s.Screen({140, 160}));
  s.display.Click(s.Screen({140, 160}), TMouseButton::Right);
  s.display.Advance(200);
  s.display.DoubleClick(s.Screen({140, 160}), TMouseButton::Right);
  s.display.Advance(200);
  EXPECT_EQ(GetCapture(), s.canvas.GetHandle());
  s.display.MouseMove(s.Screen({150, 170}));
  s.display.MouseUp(s.Screen({150, 170}));
  EXPECT_EQ(Part(Nose), (PARTDEF{134, 148, 60, 80, 4, 1}));
  EXPECT_EQ(Part(Eyes).priority, 0); // not undone

  // A drag that begins while the right button is held keeps the mouse when the button goes up.
  s.Settle();
  s.display.MouseDown(s.Screen({140, 160}), TMouseButton::Right);
  s.display.MouseDown(s.Screen({140, 160}));
  s.display.MouseUp(s.Screen({140, 160}), TMouseButton::Right);
  EXPECT_EQ(GetCapture(), s.canvas.GetHandle());
  s.display.MouseMove(s.Screen({150, 160}));
  s.display.Advance(200);
  s.display.MouseUp(s.Screen({150, 160}));
  EXPECT_EQ(Part(Nose), (PARTDEF{144, 148, 60, 80, 4, 1}));
}

TEST(Canvas, ResizeFrameEdgesSwapAndAOnePixelFrameGivesWidthOne) {
  TEditorScene s;
  s.Put(Nose, 114, 138);
  s.display.DoubleClick(s.Screen({130, 160}));
  ASSERT_TRUE(s.canvas.ResizeFrameShown());
  EXPECT_EQ(s.canvas.ResizeFrameEdges(), (TRect{114, 138, 173, 217}));
  EXPECT_NE(s.CanvasPixel({114, 160}), s.ComposedPixel({114, 160})); // the outline inverts the window only

  // The left edge dragged past the right one.
  s.Drag({114, 160}, {{150, 160}, {200, 160}});
  EXPECT_FALSE(s.canvas.ResizeFrameShown());
  EXPECT_EQ(Part(Nose), (PARTDEF{173, 138, 28, 80, 4, 1}));
  EXPECT_TRUE(PortraitModified);
  EXPECT_EQ(s.CanvasPixel({190, 180}), DrawingColor(Nose, 1));
  EXPECT_EQ(s.ComposedPixel({190, 180}), DrawingColor(Nose, 1));

  s.Settle();
  s.display.DoubleClick(s.Screen({185, 160}));
  ASSERT_TRUE(s.canvas.ResizeFrameShown());
  s.Drag({200, 170}, {{173, 170}}); // the right edge onto the left one
  EXPECT_EQ(Part(Nose).x, 173);
  EXPECT_EQ(Part(Nose).width, 1);

  // The bottom edge, then one dragged far beyond the canvas: the size stays within the part images.
  s.Settle();
  s.Put(Hair, 28, 13);
  s.display.DoubleClick(s.Screen({100, 100}));
  s.Drag({100, 237}, {{100, 700}});
  EXPECT_EQ(Part(Hair).height, TBitBltWindow::PartImageSize);
  EXPECT_EQ(Part(Hair).width, 224);
}

TEST(Canvas, AClickBesideTheFrameDoesNothingAndADoubleClickOnTheBackgroundHidesIt) {
  TEditorScene s;
  s.Put(Nose, 114, 138);
  s.display.DoubleClick(s.Screen({130, 160}));
  s.Settle();
  s.Drag({140, 170}, {{160, 190}}); // inside, away from the edges
  EXPECT_EQ(Part(Nose).x, 114);
  EXPECT_TRUE(s.canvas.ResizeFrameShown());
  s.Settle();
  s.display.DoubleClick(s.Screen({10, 10}));
  EXPECT_FALSE(s.canvas.ResizeFrameShown());
  EXPECT_EQ(s.CanvasPixel({114, 160}), s.ComposedPixel({114, 160}));
}

TEST(Canvas, CursorsOverTheFrameEdges) {
  TEditorScene s;
  s.Put(Nose, 114, 138);
  s.display.DoubleClick(s.Screen({130, 160}));
  struct TCase {
    TPoint at;
    HCURSOR cursor;
  };
  for (const TCase& c : std::vector<TCase>{{{113, 160}, IDC_SIZEWE},
                                           {{174, 160}, IDC_SIZEWE},
                                           {{140, 139}, IDC_SIZENS},
                                           {{140, 216}, IDC_SIZENS},
                                           {{114, 138}, IDC_SIZENS}}) { // a corner: the second test wins
    s.display.MouseMove(s.Screen(c.at));
    EXPECT_EQ(s.display.ShownCursor(), LoadCursor(0, c.cursor)) << c.at.x << ", " << c.at.y;
  }
}

TEST(Canvas, HintsNameThePartUnderThePointerOrTheBackground) {
  TEditorScene s;
  s.Put(Eyes, 69, 120);
  s.frame.hints.clear();
  s.display.MouseMove(s.Screen({100, 140}));
  s.display.MouseMove(s.Screen({10, 10}));
  EXPECT_EQ(s.frame.hints, (std::vector<THint>{CategoryHint(Eyes), BackgroundHintRecord}));
  // While a part is moved, the hint names it wherever the pointer is.
  s.display.MouseDown(s.Screen({100, 140}));
  s.frame.hints.clear();
  s.display.MouseMove(s.Screen({100, 115}));
  s.display.MouseMove(s.Screen({100, 90}));
  EXPECT_EQ(s.frame.hints, (std::vector<THint>{CategoryHint(Eyes), CategoryHint(Eyes)}));
  s.display.MouseUp(s.Screen({100, 90}));
}

TEST(Canvas, WhiteIsTransparentAndLaterCategoriesLieOnTop) {
  TEditorScene s;
  s.Put(Eyes, 69, 120);
  s.Put(Nose, 114, 138);
  // The nose's white border shows the eyes beneath; its inside covers them.
  EXPECT_EQ(s.CanvasPixel({114, 150}), DrawingColor(Eyes, 1));
  EXPECT_EQ(s.CanvasPixel({120, 150}), DrawingColor(Nose, 1));
  EXPECT_EQ(s.CanvasPixel({70, 121}), White);
  EXPECT_EQ(s.ComposedPixel({120, 150}), DrawingColor(Nose, 1));
}

TEST(Canvas, ClearDuringADragEndsTheDrag) {
  TEditorScene s;
  s.Put(Nose, 114, 138);
  s.display.MouseDown(s.Screen({130, 160}));
  s.display.MouseMove(s.Screen({140, 160}));
  ASSERT_EQ(GetCapture(), s.canvas.GetHandle());
  s.canvas.ClearPortrait();
  EXPECT_EQ(GetCapture(), HWND{0});
  s.display.MouseMove(s.Screen({160, 160}));
  s.display.MouseUp(s.Screen({160, 160}));
  s.display.Pump();
  EXPECT_EQ(PortraitParts, TPortrait{});
  EXPECT_FALSE(PortraitModified);
  EXPECT_EQ(s.CanvasPixel({150, 170}), White);
}

TEST(Canvas, ClearEmptiesThePortraitAndTheUndo) {
  TEditorScene s;
  s.Put(Nose, 114, 138);
  s.display.Click(s.Screen({130, 160}), TMouseButton::Right);
  s.display.Advance(200);
  s.Put(Lips, 97, 193);
  PortraitModified = true;
  s.canvas.ClearPortrait();
  s.display.Pump();
  EXPECT_EQ(PortraitParts, TPortrait{});
  EXPECT_FALSE(PartBitmaps[Lips]);
  EXPECT_FALSE(PortraitModified);
  EXPECT_EQ(UndoPart.category, -1);
  EXPECT_EQ(s.CanvasPixel({130, 200}), White);
  s.Settle();
  s.display.DoubleClick(s.Screen({10, 10}), TMouseButton::Right);
  EXPECT_EQ(Part(Nose).priority, 0);
}

TEST(Canvas, TheComposedImageIsWhatComposingThePortraitGives) {
  TEditorScene s;
  s.Put(FaceOval, 67, 141);
  s.Put(Eyes, 69, 120);
  s.Put(Nose, 180, 200, 3, 90, 120); // stretched
  s.Put(Hair, 100, -200);            // partly outside
  TBitmap expected = CreateCompatibleBitmap(TScreenDC(), CanvasWidth, CanvasHeight);
  {
    TBitmapDC dc(expected, s.palette);
    ComposePortrait(dc, s.palette, {0, 0, CanvasWidth, CanvasHeight}, PortraitParts, PartBitmaps, -1);
  }
  const TBitmap& composed = s.canvas.ComposedImage();
  ASSERT_EQ(composed.Width(), CanvasWidth);
  EXPECT_TRUE(std::equal(composed.Pixels(), composed.Pixels() + CanvasWidth * CanvasHeight, expected.Pixels()));
  EXPECT_EQ(s.CanvasPixel({250, 300}), DrawingColor(Nose, 3)); // the stretched nose reaches beyond 60 x 80
  EXPECT_EQ(s.CanvasPixel({150, 20}), DrawingColor(Hair, 1));
}

} // namespace
