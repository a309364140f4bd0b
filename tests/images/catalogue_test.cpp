// @file The face-part catalogue: its table, the paths it builds, and where drawings are loaded from.
#include "fixtures.h"

#include "editor/catalogue.h"

#include <gtest/gtest.h>

namespace {

// Rows count from 0 but folders from 1, so row 4 belongs to PART05. The sum over all drawing
// counts also catches a change in a row that has no check of its own.
TEST(Catalogue, TableRows) {
  EXPECT_EQ(PartCategories[0].drawingCount, 78);
  EXPECT_STREQ(PartCategories[4].folder, "PART05");
  EXPECT_EQ(PartCategories[4].width, 224);
  EXPECT_EQ(PartCategories[4].height, 225);
  EXPECT_EQ(PartCategories[5].defaultY, 213);
  EXPECT_EQ(PartCategories[11].pickPriority, 13);
  int total = 0;
  for (int i = 0; i < PartCategoryCount; ++i) {
    // The name ids run on without a gap, so the table order and the order of the strings have to
    // change together.
    EXPECT_EQ(PartCategories[std::size_t(i)].nameStringId, 113 + i);
    total += PartCategories[std::size_t(i)].drawingCount;
  }
  EXPECT_EQ(total, 589);
}

// The base goes in front unchanged and must bring its own separator. A file name is the category
// plus one in two digits, a fixed 0, then the drawing number in at least two digits. Category 0,
// drawing 7 gives 01 0 07, while category 11, drawing 100 gives 12 0 100 and is one character
// longer. Categories outside 0 to 11 give an empty path, and so does a base that leaves no room
// for the rest; a path is not cut short.
TEST(Catalogue, Paths) {
  struct Case {
    std::string path, expected;
  };
  const Case cases[] = {
      {DrawingPath("/kit/", 0, 7), "/kit/PART01\\v01007.bmp"},
      {DrawingPath("/kit/", 8, 9), "/kit/PART09\\v09009.bmp"},
      {DrawingPath("/kit/", 9, 10), "/kit/PART10\\v10010.bmp"},
      {DrawingPath("/kit/", 1, 42), "/kit/PART02\\v02042.bmp"},
      {DrawingPath("", 11, 100), "PART12\\v120100.bmp"},
      {DrawingPath("/kit/", 12, 1), ""},
      {DrawingPath("/kit/", -1, 1), ""},
      {ReferencePicturePath("/kit/", 10), "/kit/PART00\\v00010.bmp"},
      {ReferencePicturePath("/kit/", 3), "/kit/PART00\\v00003.bmp"},
      {ReferenceHotSpotPath("/kit/", 10), "/kit/collag\\v00010.hsp"},
      {ReferencePortraitPath("/kit/", 10), "/kit/collag\\v00010.por"},
      {DrawingPath(std::string(MaxCataloguePath, 'a'), 0, 1), ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.path, c.expected);
}

class LoadDrawingTest : public testing::Test {
protected:
  void SetUp() override { ResetHardwarePalette(); }
  TScratchDir dir_;
};

// The directory in the path does not exist, so the drawing can only be found by its file name. The
// member is stored in capitals and asked for in small letters, so the lookup must ignore case.
TEST_F(LoadDrawingTest, ArchiveFindsTheMemberWhateverTheBaseDirectory) {
  const TDib8 picture = PatternImage(4, 3, 4, 1);
  dir_.Write("lkt.img",
             BuildImageArchive(SmallColors(4), {{"V01007.BMP", picture}}, true, ImplodeLiterals::Binary, 4096));
  const auto archive = OpenDrawingArchive(dir_.File("lkt.img"));
  ASSERT_TRUE(archive);
  TPalette slot;
  // The loader only borrows the archive, which the caller still owns and must keep alive during
  // the call.
  const TBitmap bitmap = LoadDrawing(DrawingPath("/nowhere/", 0, 7), slot, archive.get(), LargestDrawing(0));
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap.Width(), 4);
  // The archive does not fall back to loose files.
  dir_.Write("PART01/v01008.bmp", EncodeBmpFile(picture));
  EXPECT_FALSE(LoadDrawing(DrawingPath(dir_.Path().string() + "/", 0, 8), slot, archive.get(), LargestDrawing(0)));
}

// An empty archive name gives a null pointer, and a null archive makes the loader read loose
// files. The built path contains a backslash, which has to work as a separator for the file below
// PART01 to be found.
TEST_F(LoadDrawingTest, WithoutArchiveTheFileMustExistAtThePath) {
  EXPECT_FALSE(OpenDrawingArchive(""));
  const TDib8 picture = PatternImage(4, 3, 4, 1);
  dir_.Write("PART01/v01007.bmp", EncodeBmpFile(picture));
  TPalette slot;
  const TBitmap bitmap = LoadDrawing(DrawingPath(dir_.Path().string() + "/", 0, 7), slot, nullptr, LargestDrawing(0));
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap.Height(), 3);
  EXPECT_TRUE(slot);
  EXPECT_FALSE(LoadDrawing(DrawingPath("/nowhere/", 0, 7), slot, nullptr, LargestDrawing(0)));
}

// A drawing whose header claims more than its category's size is refused before it is decoded, from the
// archive and from a loose file alike; its natural size and less are taken.
TEST_F(LoadDrawingTest, ADrawingThatClaimsMoreThanItsCategorysSizeIsRefused) {
  EXPECT_EQ(LargestDrawing(0), (TSize{148, 60}));
  // Category -1 stands for the reference pictures here, although DrawingPath refuses it.
  EXPECT_EQ(LargestDrawing(-1), (TSize{ReferencePictureWidth, ReferencePictureHeight}));
  // The limit itself is allowed. The third and fourth cases pass it by one pixel in one direction
  // only, so width and height must each be checked; comparing areas alone would not state the same
  // rule.
  const struct {
    int width, height;
    bool taken;
  } cases[] = {{148, 60, true}, {10, 5, true}, {149, 60, false}, {148, 61, false}, {1000, 1000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const TDib8 picture = PatternImage(c.width, c.height, 4, 1);
    dir_.Write("lkt.img",
               BuildImageArchive(SmallColors(4), {{"V01001.BMP", picture}}, true, ImplodeLiterals::Binary, 4096));
    dir_.Write("PART01/v01001.bmp", EncodeBmpFile(picture));
    // Opened again in each round, because the archive file has just been rewritten with another
    // picture.
    const auto archive = OpenDrawingArchive(dir_.File("lkt.img"));
    TPalette slot;
    EXPECT_EQ(bool(LoadDrawing(DrawingPath("/kit/", 0, 1), slot, archive.get(), LargestDrawing(0))), c.taken);
    // The palette slot is filled as for any member of the archive.
    EXPECT_TRUE(slot);
    // A slot of its own keeps the palette that came from the archive out of the loose-file load.
    TPalette fileSlot;
    EXPECT_EQ(bool(LoadDrawing(DrawingPath(dir_.Path().string() + "/", 0, 1), fileSlot, nullptr, LargestDrawing(0))),
              c.taken);
  }
}

// A named archive that is absent still gives an object, unlike an empty name. Every load from it
// then fails instead of turning to loose files, so a non-null pointer does not prove that the
// archive can be read.
TEST_F(LoadDrawingTest, MissingArchiveFileHasNoDrawings) {
  const auto archive = OpenDrawingArchive(dir_.File("lkt.img"));
  ASSERT_TRUE(archive);
  TPalette slot;
  EXPECT_FALSE(LoadDrawing(DrawingPath("/kit/", 0, 1), slot, archive.get(), LargestDrawing(0)));
}

} // namespace
