// @file The editor on the demo kit: every reference face taken whole shows what rendering its portrait file
// gives, its hot spots name the parts it is made of, and a double-click on a spot takes that drawing.
#include "editor/etalon.h"
#include "editor/portrait_compose.h"
#include "editor/portrait_file.h"
#include "editor/portrait_render.h"
#include "editor_scene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

// Runs the canvas and the reference-face window on the built demo kit and its archive lkt.img.
// SetUp loads the palette, creates the frame and then the canvas on it, and pumps the display so
// that the tests start from painted windows. One test feeds the canvas by message and compares it
// with a direct render, one only reads the kit's files, and one goes through the mouse. Results
// come back in program globals such as PortraitParts, PartBitmaps and HotSpotName.
class DemoKit : public ::testing::Test {
protected:
  void SetUp() override {
    if (!std::filesystem::exists(archive)) GTEST_SKIP() << "the demo kit is not built: " << archive;
    palette = LoadKitPalette(kitDir, archive);
    ASSERT_TRUE(palette);
    canvas = std::make_unique<TBitBltWindow>(&frame, palette, kitDir, archive);
    frame.Create();
    canvas->Create();
    display.Pump();
  }
  void TearDown() override {
    // GoogleTest calls TearDown after a skipped SetUp too, when canvas is still null; reset
    // accepts that. Otherwise the canvas goes before the frame and palette it was built on.
    canvas.reset();
    PickerPageImage.Delete();
  }

  std::vector<std::uint8_t> PortraitOf(int face) const {
    return ReadBytes(NormalizeSeparators(ReferencePortraitPath(kitDir, face)));
  }

  const std::string kitDir = std::string(LIKOTON_KIT_DIR) + "/";
  const std::string archive = kitDir + "lkt.img";
  TVirtualDisplay display;
  TPalette palette;
  THintFrame frame;
  std::unique_ptr<TBitBltWindow> canvas;
};

TEST_F(DemoKit, EveryFaceTakenWholeIsItsRenderedPortrait) {
  for (int face = 1; face <= ReferenceFaceCount; ++face) {
    // The message carries no path: the canvas finds the face through this global, so it has to be
    // set before the send.
    ReferencePortraitFile = ReferencePortraitPath(kitDir, face);
    ::SendMessage(CanvasWindowHandle, PM_TAKEFACE, 0, 0);
    display.Pump();
    ASSERT_TRUE(AnyPartPresent(PortraitParts)) << face;
    TDrawingSource drawings(kitDir, palette, archive);
    const auto rendered = RenderPortrait(PortraitOf(face), drawings);
    ASSERT_TRUE(rendered) << face;
    const TBitmap& composed = canvas->ComposedImage();
    EXPECT_TRUE(std::equal(composed.Pixels(), composed.Pixels() + CanvasWidth * CanvasHeight, rendered->Pixels()))
        << "face " << face;
    // The corner pixel stands for bare paper. At least a tenth of the canvas must differ from it,
    // because the comparison above would also pass on two equally blank images.
    const auto paper =
        std::count(composed.Pixels(), composed.Pixels() + CanvasWidth * CanvasHeight, composed.Pixel(0, 0));
    EXPECT_LT(paper, CanvasWidth * CanvasHeight * 9 / 10) << "face " << face << " shows almost nothing";
  }
}

TEST_F(DemoKit, HotSpotsNameThePartsOfTheirFace) {
  for (int face = 1; face <= ReferenceFaceCount; ++face) {
    TPortrait parts{};
    ASSERT_GT(DecodePortraitRecords(PortraitOf(face), parts), 0) << face;
    const TCollHotSpots spots(ReferenceHotSpotPath(kitDir, face));
    ASSERT_TRUE(spots.Loaded()) << face;
    EXPECT_EQ(spots.Count(), spots.DeclaredCount()) << face;
    EXPECT_GT(spots.Count(), 3) << face;
    for (int i = 0; i < spots.Count(); ++i) {
      // The digits of a spot name count categories from 1 and the result counts from 0: "v12003"
      // is category 11, drawing 3.
      const auto part = ParseHotSpotName(spots.SpotName(i));
      ASSERT_TRUE(part) << "face " << face << ": " << spots.SpotName(i);
      // Priority 0 marks a category that the portrait lacks.
      EXPECT_NE(parts[std::size_t(part->category)].priority, 0) << spots.SpotName(i);
      EXPECT_EQ(parts[std::size_t(part->category)].drawing, part->drawing) << spots.SpotName(i);
    }
  }
}

TEST_F(DemoKit, ADoubleClickOnAHotSpotOfFaceTenTakesItsDrawing) {
  TEtalon faces(&frame, palette, kitDir, archive);
  faces.Create();
  // Scroll positions count from 0, so 9 is face ten.
  faces.SendMessage(WM_VSCROLL, SB_THUMBPOSITION, MAKELPARAM(9, 0));
  display.Pump();
  const TBitmap& page = faces.PageImage();
  EXPECT_LT(std::count(page.Pixels(), page.Pixels() + page.Width() * page.Height(), page.Pixel(0, 0)),
            page.Width() * page.Height() * 9 / 10);
  const TCollHotSpots& spots = faces.HotSpots();
  ASSERT_GT(spots.Count(), 0);
  // A point of the first spot that no earlier spot covers: the first spot itself wins there.
  TPoint inside{-1, -1};
  for (int y = 0; y < ReferencePictureHeight && inside.x < 0; y += 2) {
    for (int x = 0; x < ReferencePictureWidth - 17 && inside.x < 0; x += 2) {
      if (spots.SpotAt(x, y) == 0) inside = {x, y};
    }
  }
  ASSERT_GE(inside.x, 0);
  const auto part = ParseHotSpotName(spots.SpotName(0));
  ASSERT_TRUE(part);
  display.DoubleClick({TEditorScene::PickerOrigin.x + inside.x, TEditorScene::PickerOrigin.y + inside.y});
  EXPECT_EQ(HotSpotName, spots.SpotName(0));
  const PARTDEF& taken = PortraitParts[std::size_t(part->category)];
  EXPECT_EQ(taken.drawing, part->drawing);
  EXPECT_EQ(taken.priority, PartCategories[std::size_t(part->category)].pickPriority);
  // The drawing came from the archive: the part's bitmap is not blank.
  const TBitmap& bitmap = PartBitmaps[std::size_t(part->category)];
  ASSERT_TRUE(bitmap);
  // One pixel unlike the corner is enough here.
  EXPECT_LT(std::count(bitmap.Pixels(), bitmap.Pixels() + bitmap.Width() * bitmap.Height(), bitmap.Pixel(0, 0)),
            bitmap.Width() * bitmap.Height());
}

} // namespace
