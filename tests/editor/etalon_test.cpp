// @file The reference faces: face paths, pictures, hints over hot spots, taking one part or the whole face.
#include "editor/etalon.h"
#include "editor_scene.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives the reference-face window through scroll messages, the wheel and the mouse, then checks
// its page, the hints sent to the frame and the portrait on the canvas. Each test writes loose
// files into its scene's kit and opens the window with OpenFaces. The window passes a choice to
// the canvas through the globals HotSpotName and ReferencePortraitFile, and the canvas puts the
// result in PortraitParts. Category numbers count from 0, while the file and spot names count from
// 1.
constexpr int Eyes = 0, Nose = 1, Headwear = 11;

const PARTDEF& Part(int category) { return PortraitParts[std::size_t(category)]; }

// Create shows face one, so its files have to be in the kit before this call. The window hangs on
// the scene's frame: keep the result in a variable declared after the scene, so that it is
// destroyed first.
std::unique_ptr<TEtalon> OpenFaces(TEditorScene& s) {
  auto faces = std::make_unique<TEtalon>(&s.frame, s.palette, s.kit.BaseDir(), "");
  faces->Create();
  s.display.Pump();
  return faces;
}

const std::vector<TSpotFixture> FaceOneSpots = {
    RectangleSpot(10, 10, 100, 100, "v12003"),
    RectangleSpot(50, 50, 150, 150, "v02015"),               // overlaps the first: the first wins
    RectangleSpot(200, 10, 250, 60, "v12..\\..\\collag\\x"), // hints headwear, takes nothing
    RectangleSpot(200, 100, 250, 150, "x"),
};

TEST(ReferenceFaces, FaceTenUsesItsOwnFiles) {
  TEditorScene s;
  s.kit.WriteReferencePicture(10, 77);
  s.kit.WriteHotSpots(10, {RectangleSpot(0, 0, 50, 50, "v01001")});
  const auto faces = OpenFaces(s);
  EXPECT_EQ(faces->FaceShown(), 0);
  EXPECT_EQ(PickerColumns, 1);
  EXPECT_EQ(PickerRows, 10);
  // One row per face, counted from 0: position 9 leads to the files numbered v00010.
  faces->SendMessage(WM_VSCROLL, SB_THUMBPOSITION, MAKELPARAM(9, 0));
  EXPECT_EQ(faces->FaceShown(), 9);
  EXPECT_EQ(faces->HotSpotPath(), s.kit.BaseDir() + "collag\\v00010.hsp");
  EXPECT_EQ(ReferencePortraitFile, s.kit.BaseDir() + "collag\\v00010.por");
  EXPECT_EQ(faces->PageImage().Pixel(100, 100), 77);
  EXPECT_EQ(faces->HotSpots().Count(), 1);
  // The page image is checked before the pump and the window's surface after it, because painting
  // waits for the pump.
  s.display.Pump();
  EXPECT_EQ(faces->Surface().Pixel(100, 100), 77);
  faces->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0); // no face 11
  EXPECT_EQ(faces->FaceShown(), 9);
  faces->SendMessage(WM_VSCROLL, SB_PAGEUP, 0);
  EXPECT_EQ(faces->FaceShown(), 8);
  EXPECT_EQ(faces->PageImage().Pixel(100, 100), White); // face 9 has no picture
  EXPECT_EQ(faces->HotSpots().Count(), 0);
}

TEST(ReferenceFaces, TheWheelGoesAFaceANotch) {
  TEditorScene s;
  const auto faces = OpenFaces(s);
  // A negative delta goes down: two notches lead from position 0 to 2, and one notch back to 1.
  s.display.Wheel(s.PickerScreen({100, 100}), -2 * WHEEL_DELTA);
  EXPECT_EQ(faces->FaceShown(), 2);
  s.display.Wheel(s.PickerScreen({100, 100}), WHEEL_DELTA);
  EXPECT_EQ(faces->FaceShown(), 1);
}

TEST(ReferenceFaces, EachNewWindowShowsFaceOneAgain) {
  TEditorScene s;
  s.kit.WriteReferencePicture(1, 41);
  const auto faces = OpenFaces(s);
  faces->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(faces->FaceShown(), 1);
  // Destroy ends the window but not the object, which is why Create can be called on it again
  // below.
  faces->Destroy();
  EXPECT_EQ(ReferencePortraitFile, s.kit.BaseDir() + "collag\\v00002.por"); // kept after the window goes
  ASSERT_TRUE(faces->Create());
  s.display.Pump();
  EXPECT_EQ(faces->FaceShown(), 0);
  EXPECT_EQ(faces->GetScrollPos(SB_VERT), 0);
  EXPECT_EQ(faces->Surface().Pixel(100, 100), 41);
}

TEST(ReferenceFaces, HintsNameTheCategoryOfTheFirstSpotUnderThePointer) {
  TEditorScene s;
  s.kit.WriteHotSpots(1, FaceOneSpots);
  const auto faces = OpenFaces(s);
  // Drops whatever opening the window recorded, so that the whole list can be compared.
  s.frame.hints.clear();
  for (const TPoint p :
       {TPoint{20, 20}, TPoint{75, 75}, TPoint{120, 120}, TPoint{220, 30}, TPoint{220, 120}, TPoint{270, 200}}) {
    s.display.MouseMove(s.PickerScreen(p));
  }
  // Every move leaves a record, even when the hint repeats. (75, 75) lies in both overlapping
  // spots and gets the first one's category; (120, 120) lies in the second alone. The name "x"
  // gives no category and counts as background.
  EXPECT_EQ(s.frame.hints, (std::vector<THint>{CategoryHint(Headwear), CategoryHint(Headwear), CategoryHint(Nose),
                                               CategoryHint(Headwear), BackgroundHintRecord, BackgroundHintRecord}));
}

TEST(ReferenceFaces, ADoubleClickTakesThePartNamedByThePlainSpotName) {
  TEditorScene s;
  s.kit.WriteHotSpots(1, FaceOneSpots);
  s.kit.WriteDrawing(Headwear, 3);
  const auto faces = OpenFaces(s);
  s.display.DoubleClick(s.PickerScreen({20, 20}));
  EXPECT_EQ(HotSpotName, "v12003");
  // The fields are x, y, width, height, priority and drawing. The 3 comes from the name, the rest
  // from the category's defaults.
  EXPECT_EQ(Part(Headwear), (PARTDEF{23, 23, 240, 150, 13, 3}));
  EXPECT_EQ(s.CanvasPixel({100, 100}), DrawingColor(Headwear, 3));

  // A name that is not a plain drawing name takes nothing, and so does the background.
  s.Settle();
  const TPortrait before = PortraitParts;
  s.display.DoubleClick(s.PickerScreen({220, 30}));
  s.Settle();
  s.display.DoubleClick(s.PickerScreen({270, 200}));
  EXPECT_EQ(PortraitParts, before);
  EXPECT_EQ(HotSpotName, "v12003");
}

TEST(ReferenceFaces, TheCanvasOpensOnlyAPlainNameOfTheCategoryItIsGiven) {
  TEditorScene s;
  HotSpotName = "..\\..\\x";
  ::SendMessage(CanvasWindowHandle, PM_TAKEPART, Eyes, 0);
  // This is a plain name, but of category 1, so it fits neither Eyes nor the 12 sent after it.
  HotSpotName = "v02001";
  ::SendMessage(CanvasWindowHandle, PM_TAKEPART, Eyes, 0);
  ::SendMessage(CanvasWindowHandle, PM_TAKEPART, 12, 0);
  EXPECT_EQ(PortraitParts, TPortrait{});
}

TEST(ReferenceFaces, ARightClickTakesTheWholeFaceWithoutCheckingDrawingNumbers) {
  TEditorScene s;
  TPortrait face{};
  face[Eyes] = {69, 120, 148, 60, 6, 200}; // no such drawing: used as it is, and blank
  face[Nose] = {110, 140, 60, 80, 4, 5};
  s.kit.WriteReferencePortrait(1, face);
  s.kit.WriteDrawing(Nose, 5);
  const auto faces = OpenFaces(s); // no hot-spot file: a face without spots still gives itself away
  // Put in only so that taking the face has something to remove.
  s.Put(Headwear, 23, 23);
  // Cleared after Put, so that the check below speaks for the right click alone.
  PortraitModified = false;
  s.display.Click(s.PickerScreen({150, 150}), TMouseButton::Right);
  EXPECT_EQ(PortraitParts, face);
  EXPECT_FALSE(PortraitModified);
  // The point lies in both the eyes (69 to 216 across, 120 to 179 down) and the nose (110 to 169,
  // 140 to 219); the nose's colour shows.
  EXPECT_EQ(s.CanvasPixel({130, 170}), DrawingColor(Nose, 5));
  EXPECT_EQ(s.CanvasPixel({100, 150}), White); // the blank eyes
  EXPECT_EQ(s.CanvasPixel({100, 100}), White); // headwear is absent in the face
  s.frame.hints.clear();
  s.display.MouseMove(s.PickerScreen({20, 20}));
  EXPECT_EQ(s.frame.hints, (std::vector<THint>{BackgroundHintRecord}));
}

TEST(ReferenceFaces, TakingTheWholeFaceHidesTheResizeFrame) {
  TEditorScene s;
  TPortrait face{};
  face[Eyes] = {69, 120, 148, 60, 6, 1};
  s.kit.WriteReferencePortrait(1, face);
  const auto faces = OpenFaces(s);
  s.Put(Nose, 114, 138);
  s.display.DoubleClick(s.Screen({130, 160}));
  ASSERT_TRUE(s.canvas.ResizeFrameShown());
  s.Settle();
  s.display.Click(s.PickerScreen({150, 150}), TMouseButton::Right);
  EXPECT_FALSE(s.canvas.ResizeFrameShown());
  // Where the frame's bottom edge was, a drag stretches nothing: the nose went with the old portrait.
  s.Drag({130, 217}, {{130, 240}});
  EXPECT_EQ(PortraitParts, face);
  // The point is inside the old nose and inside the new eyes, whose drawing isn't in the kit, so
  // white shows that the nose is gone and the eyes are blank.
  EXPECT_EQ(s.ComposedPixel({120, 150}), White);
}

TEST(ReferenceFaces, AMissingPortraitFileChangesNothing) {
  TEditorScene s;
  const auto faces = OpenFaces(s);
  s.Put(Nose, 114, 138);
  const TPortrait before = PortraitParts;
  s.display.Click(s.PickerScreen({150, 150}), TMouseButton::Right);
  EXPECT_EQ(PortraitParts, before);
  // The point is inside the nose, so the canvas still shows the old portrait as well as keeping
  // its record.
  EXPECT_EQ(s.CanvasPixel({130, 160}), DrawingColor(Nose, 1));
}

} // namespace
