// @file Hot-spot files: the reader's bounds, the polygon test and the names.
#include "editor/hot_spots.h"
#include "fixtures.h"

#include <gtest/gtest.h>

namespace {

// Turns spots into the bytes of hot-spot files and checks what comes back: which points a polygon
// holds, which records survive a damaged file, and how names give categories and drawings.
// HotSpotRecord and HotSpotFile make the bytes; LineOf reads a single record, while TCollHotSpots
// reads a whole file from bytes or from a path. Damaged files are made by cutting or patching
// bytes of a good one.
const TSpotFixture Square{{{10, 10}, {20, 10}, {20, 20}, {10, 20}}, "v02015", 7};

// Also checks that the read leaves the offset exactly at the record's end, since the next record
// of a file starts there.
TLine LineOf(const TSpotFixture& spot) {
  const auto record = HotSpotRecord(spot);
  TLine line;
  std::size_t offset = 0;
  EXPECT_TRUE(line.Read(record, offset));
  EXPECT_EQ(offset, record.size());
  return line;
}

struct TPointCase {
  int x, y;
  bool inside;
};

TEST(HotSpotPolygon, SquareEdgesFollowTheCrossingRule) {
  const TLine square = LineOf(Square);
  // Each axis is half open: 10 to 19 are inside and 20 is outside, so two squares that share an
  // edge would not both hold its points.
  for (const TPointCase& c : std::vector<TPointCase>{{15, 15, true},
                                                     {20, 15, false}, // the right edge is outside
                                                     {15, 25, false},
                                                     {10, 15, true}, // the left edge is inside
                                                     {15, 10, true}, // the top edge is inside
                                                     {15, 20, false},
                                                     {9, 15, false},
                                                     {19, 19, true}}) {
    EXPECT_EQ(square.ContainsPoint(c.x, c.y), c.inside) << "(" << c.x << ", " << c.y << ")";
  }
}

TEST(HotSpotPolygon, SlopedEdgeTruncatesTowardsZero) {
  // Edge from (0, 0) to (3, -2): at x = 1 the edge lies at 0 + (1 * -2) / 3 = 0 (truncated), at x = 2 at -1.
  const TLine triangle = LineOf({{{0, 0}, {3, -2}, {3, 10}}, "v01001"});
  // Rounding down instead would put the edge at -1 for x = 1 and at -2 for x = 2, and both
  // EXPECT_FALSE lines would fail.
  EXPECT_TRUE(triangle.ContainsPoint(1, 0));
  EXPECT_FALSE(triangle.ContainsPoint(1, -1));
  EXPECT_TRUE(triangle.ContainsPoint(2, -1));
  EXPECT_FALSE(triangle.ContainsPoint(2, -2));
}

TEST(HotSpotPolygon, FewerThanThreeVerticesContainNothing) {
  EXPECT_FALSE(LineOf({{{0, 0}, {100, 100}}, "v01001"}).ContainsPoint(50, 60));
  EXPECT_FALSE(LineOf({{}, "v01001"}).ContainsPoint(0, 0));
}

TEST(HotSpotPolygon, CoordinatesAtTheLimitsDoNotOverflow) {
  // The sloped edge spans 65535 in x and in y, more than a 16-bit difference can hold. It passes
  // through (0, 0), so at x = 0 the point 10 below it is inside and the one 10 above it is
  // outside.
  const TLine wide = LineOf({{{-32768, -32768}, {32767, 32767}, {-32768, 32767}}, "v01001"});
  EXPECT_TRUE(wide.ContainsPoint(0, 10));
  EXPECT_FALSE(wide.ContainsPoint(0, -10));
}

TEST(HotSpotFile, ReadsSpotsInFileOrderAndTheFirstWins) {
  // Square lies wholly within the second spot, so (15, 15) is in both and the lower index must
  // win.
  const TCollHotSpots spots(HotSpotFile({Square, {{{0, 0}, {30, 0}, {30, 30}, {0, 30}}, "v04002"}}));
  ASSERT_TRUE(spots.Loaded());
  ASSERT_EQ(spots.Count(), 2);
  EXPECT_EQ(spots.Line(0).Unused(), 7);
  EXPECT_EQ(spots.SpotAt(15, 15), 0);
  EXPECT_EQ(spots.SpotAt(25, 25), 1);
  EXPECT_EQ(spots.SpotAt(40, 40), -1);
  EXPECT_EQ(spots.SpotName(1), "v04002");
  // An index outside the list, such as the -1 that SpotAt gives for a miss, yields an empty name.
  EXPECT_EQ(spots.SpotName(2), "");
  EXPECT_EQ(spots.SpotName(-1), "");
}

TEST(HotSpotFile, AFileThatEndsEarlyKeepsTheCompleteRecords) {
  auto file = HotSpotFile({Square, Square, Square});
  // Takes away the third record's unused value and the name's terminator, so its S reaches past
  // the end of the file.
  file.resize(file.size() - 3);
  const TCollHotSpots spots(file);
  EXPECT_TRUE(spots.Loaded());
  EXPECT_EQ(spots.DeclaredCount(), 3);
  EXPECT_EQ(spots.Count(), 2);
}

TEST(HotSpotFile, BadRecordsEndTheReading) {
  struct TCase {
    const char* what;
    std::size_t patchOffset; // in the second record
    std::uint16_t value;
  };
  const auto first = HotSpotRecord(Square);
  for (const TCase& c : std::vector<TCase>{{"S beyond the end of the file", 0, 0xFFFF},
                                           {"negative vertex count", 2, 0xFFFF},
                                           {"vertices larger than the block", 2, 100}}) {
    auto file = HotSpotFile({Square, Square, Square});
    // The 2 skips the file's count, so patch offset 0 is the second record's S and 2 is its N,
    // both low byte first.
    const std::size_t at = 2 + first.size() + c.patchOffset;
    file[at] = std::uint8_t(c.value);
    file[at + 1] = std::uint8_t(c.value >> 8);
    const TCollHotSpots spots(file);
    // The third record is intact, yet it is not read: the reader stops at a bad record instead of
    // looking for the next one.
    EXPECT_EQ(spots.Count(), 1) << c.what;
    EXPECT_TRUE(spots.Loaded()) << c.what;
  }
}

TEST(HotSpotFile, BlockLongerThanItsContentIsSkippedWhole) {
  auto record = HotSpotRecord(Square);
  record[0] = std::uint8_t(record[0] + 5); // five more bytes after the unused value
  std::vector<std::uint8_t> file{2, 0};
  file.insert(file.end(), record.begin(), record.end());
  file.insert(file.end(), 5, 0xAA);
  const auto second = HotSpotRecord({{{0, 0}, {5, 0}, {5, 5}}, "v05005"});
  file.insert(file.end(), second.begin(), second.end());
  // The second spot is found only if the reader advances by S and not by the bytes it has parsed.
  const TCollHotSpots spots(file);
  ASSERT_EQ(spots.Count(), 2);
  EXPECT_EQ(spots.SpotName(1), "v05005");
}

TEST(HotSpotFile, NamesAreCutAt50CharactersAndEndWithTheBlock) {
  // LineOf's offset check also shows that the 20 characters that are cut are still stepped over.
  const TLine longName = LineOf({{{0, 0}, {1, 0}, {1, 1}}, std::string(70, 'x')});
  EXPECT_EQ(longName.Name(), std::string(50, 'x'));

  // A block that ends inside the name: the name runs to the block's end, the unused value reads as 0.
  std::vector<std::uint8_t> record{4 + 3, 0, 1, 0, 9, 0, 8, 0, 'v', '0', '1'};
  TLine line;
  std::size_t offset = 0;
  // S counts the bytes after N: 4 for the one vertex and 3 for the name, 7 in all.
  ASSERT_TRUE(line.Read(record, offset));
  EXPECT_EQ(line.Name(), "v01");
  EXPECT_EQ(line.Unused(), 0);
  EXPECT_EQ(line.VertexCount(), 1);
}

TEST(HotSpotFile, CountsThatFindNothing) {
  // The masked value is 65531, the same 16 bits as -5. Read as unsigned it would let the one spot
  // through.
  EXPECT_EQ(TCollHotSpots(HotSpotFile({Square}, -5 & 0xFFFF)).Count(), 0);
  EXPECT_EQ(TCollHotSpots(HotSpotFile({Square}, 0)).Count(), 0);
  EXPECT_EQ(TCollHotSpots(std::vector<std::uint8_t>{}).Count(), 0);
  EXPECT_EQ(TCollHotSpots(std::vector<std::uint8_t>{0xFF, 0x7F}).Count(), 0); // 32767 claimed, none there
}

TEST(HotSpotFile, MissingFileGivesNoSpots) {
  const TCollHotSpots missing(std::string("/nonexistent/dir/v00001.hsp"));
  EXPECT_FALSE(missing.Loaded());
  EXPECT_EQ(missing.SpotAt(15, 15), -1);
  EXPECT_FALSE(TCollHotSpots(std::string()).Loaded());
}

TEST(HotSpotFile, ReadsFromAFile) {
  TScratchDir dir;
  WriteBytes(dir.File("v00003.hsp"), HotSpotFile({Square}));
  const TCollHotSpots spots(dir.File("v00003.hsp"));
  EXPECT_TRUE(spots.Loaded());
  EXPECT_EQ(spots.SpotAt(15, 15), 0);
}

TEST(HotSpotNames, CategoryNumberForTheHint) {
  // At most two digits after the v count, and reading stops at the first other character: "v12003"
  // gives 12, "v7a" gives 7.
  for (const auto& [name, number] : std::vector<std::pair<std::string, int>>{
           {"v12003", 12}, {"v02015", 2}, {"v1", 1}, {"vx1234", 0}, {"", 0}, {"v", 0}, {"v7a", 7}}) {
    EXPECT_EQ(HotSpotCategoryNumber(name), number) << name;
  }
}

TEST(HotSpotNames, OnlyThePlainFormNamesAPart) {
  const auto headwear = ParseHotSpotName("v12003");
  ASSERT_TRUE(headwear);
  // The category is zero-based, 12 - 1 = 11, while the drawing keeps its number from the name.
  EXPECT_EQ(headwear->category, 11);
  EXPECT_EQ(headwear->drawing, 3);
  // Categories 00 and 13 are outside 01 to 12, lengths other than six fail, and so do a capital V
  // and anything but digits after it.
  for (const char* name :
       {"v00001", "v13001", "v1200", "v120031", "V12003", "v12a03", "..\\..\\x", "v01/01", "v01 01", ""}) {
    EXPECT_FALSE(ParseHotSpotName(name)) << name;
  }
}

} // namespace
