// @file The portrait file's records: reading, short files, writing and the drawing-number check.
#include "editor/portrait_file.h"
#include "fixtures.h"

#include <gtest/gtest.h>

namespace {

// Checks the byte form of a portrait: the magic "POR1", then twelve records of six little-endian
// 16-bit values. Portraits become bytes through EncodePortraitFile or WritePortraitFile and return
// through DecodePortraitRecords, which gives the number of records it touched, or -1 without the
// magic. Numbered gives neighbouring records different values, so a misplaced or wrongly
// overwritten record shows when compared with a fresh copy.
TPortrait Numbered() {
  TPortrait parts{};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const auto n = std::int16_t(i);
    parts[i] = {std::int16_t(10 + n), std::int16_t(-20 - n), 0x1230, 40, std::int16_t(n + 1), std::int16_t(n + 2)};
  }
  return parts;
}

TEST(PortraitRecords, RoundTripOf148Bytes) {
  const TPortrait parts = Numbered();
  const auto file = EncodePortraitFile(parts);
  ASSERT_EQ(file.size(), 148u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "POR1");
  // Record 1 at offset 16: x = 11, y = -21, little-endian.
  EXPECT_EQ(file[16], 11);
  EXPECT_EQ(file[17], 0);
  // -21 is 0xFFEB in 16 bits, so 0xEB comes first and 0xFF second.
  EXPECT_EQ(file[18], 0xEB);
  EXPECT_EQ(file[19], 0xFF);
  TPortrait read{};
  EXPECT_EQ(DecodePortraitRecords(file, read), 12);
  EXPECT_EQ(read, parts);
}

TEST(PortraitRecords, WithoutTheMagicNothingChanges) {
  for (const std::vector<std::uint8_t>& file :
       std::vector<std::vector<std::uint8_t>>{{}, {'P', 'O', 'R'}, {'P', 'O', 'R', '2', 1, 2}, {'p', 'o', 'r', '1'}}) {
    // A fresh portrait for each case, so that a change made by one cannot hide in the next.
    TPortrait parts = Numbered();
    EXPECT_EQ(DecodePortraitRecords(file, parts), -1);
    EXPECT_EQ(parts, Numbered());
  }
}

TEST(PortraitRecords, AShortFileLeavesLaterRecordsAndPartlyReplacesTheLastOne) {
  TPortrait source{};
  source.fill({0x0101, 0x0202, 0x0303, 0x0404, 0x0505, 0x0606});
  auto file = EncodePortraitFile(source);
  file.resize(4 + 2 * 12 + 5); // records 0 and 1 whole, then x, y and the low byte of width of record 2
  TPortrait parts = Numbered();
  // The record that was only partly read counts too, so the result is 3 and not 2.
  EXPECT_EQ(DecodePortraitRecords(file, parts), 3);
  EXPECT_EQ(parts[0], source[0]);
  EXPECT_EQ(parts[1], source[1]);
  // The file's low byte 0x03 replaces that of the width 0x1230, giving 0x1203. Height 40, priority
  // 2 + 1 = 3 and drawing 2 + 2 = 4 stay from Numbered.
  EXPECT_EQ(parts[2], (PARTDEF{0x0101, 0x0202, 0x1203, 40, 3, 4}));
  for (std::size_t i = 3; i < 12; ++i)
    EXPECT_EQ(parts[i], Numbered()[i]);

  TPortrait onlyMagic = Numbered();
  // The magic alone is a valid file with no records: 0, as opposed to -1 for a wrong file.
  EXPECT_EQ(DecodePortraitRecords(std::vector<std::uint8_t>{'P', 'O', 'R', '1'}, onlyMagic), 0);
  EXPECT_EQ(onlyMagic, Numbered());
}

TEST(PortraitRecords, DrawingNumberRange) {
  EXPECT_TRUE(DrawingNumberInRange(0, 1));
  // Numbers start at 1 and end at the category's own count: 78 for category 0, 9 for category 8.
  EXPECT_TRUE(DrawingNumberInRange(0, 78));
  EXPECT_FALSE(DrawingNumberInRange(0, 79));
  EXPECT_FALSE(DrawingNumberInRange(0, 0));
  EXPECT_FALSE(DrawingNumberInRange(0, -3));
  EXPECT_TRUE(DrawingNumberInRange(8, 9));
  EXPECT_FALSE(DrawingNumberInRange(8, 10));
}

TEST(PortraitWrite, AClearedPortraitIsMagicAnd144Zeros) {
  TScratchDir dir;
  TPortrait parts{};
  ASSERT_TRUE(WritePortraitFile(dir.File("empty.por"), parts));
  auto expected = std::vector<std::uint8_t>{'P', 'O', 'R', '1'};
  expected.resize(148, 0);
  EXPECT_EQ(ReadBytes(dir.File("empty.por")), expected);
}

TEST(PortraitWrite, OutOfRangeDrawingsOfPresentPartsAreSavedAsOne) {
  TScratchDir dir;
  TPortrait parts{};
  parts[0] = {69, 120, 148, 60, 6, 0};   // drawing 0
  parts[1] = {114, 138, 60, 80, 4, 200}; // above the count
  parts[2] = {1, 2, 3, 4, 0, 200};       // absent: written as it is
  parts[3] = {1, 2, 3, 4, -2, 500};      // a negative priority is not checked on saving
  parts[8] = {72, 160, 140, 130, 8, 9};  // the last beard: kept
  ASSERT_TRUE(WritePortraitFile(dir.File("p.por"), parts));
  TPortrait read{};
  ASSERT_EQ(DecodePortraitRecords(ReadBytes(dir.File("p.por")), read), 12);
  EXPECT_EQ(read[0].drawing, 1);
  EXPECT_EQ(read[1].drawing, 1);
  // Only a priority above 0 has its drawing checked, so parts 2 and 3, with priorities 0 and -2,
  // keep 200 and 500.
  EXPECT_EQ(read[2].drawing, 200);
  EXPECT_EQ(read[3].drawing, 500);
  EXPECT_EQ(read[8].drawing, 9);
  EXPECT_EQ(read, parts); // the portrait in memory changed the same way
}

TEST(PortraitWrite, AFailedWriteLeavesThePortraitAndTheOldFile) {
  TScratchDir dir;
  TPortrait parts{};
  // A successful write would change this drawing 0 to 1. Finding it unchanged shows that a failed
  // write does not leave the correction behind in memory.
  parts[0] = {69, 120, 148, 60, 6, 0};
  const TPortrait before = parts;
  EXPECT_FALSE(WritePortraitFile(dir.File("missing/dir/p.por"), parts));
  EXPECT_EQ(parts, before);

  // A directory in the way of the rename: the write fails and the directory stays.
  std::filesystem::create_directory(dir.Path() / "taken.por");
  EXPECT_FALSE(WritePortraitFile(dir.File("taken.por"), parts));
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "taken.por"));
  EXPECT_EQ(parts, before);
}

TEST(PortraitRead, OnlyTheFirst148BytesAreRead) {
  TScratchDir dir;
  auto bytes = EncodePortraitFile(Numbered());
  // 148 real bytes and 152 of filler, which the reader must leave out.
  bytes.resize(300, 0xEE);
  WriteBytes(dir.File("long.por"), bytes);
  const auto read = ReadPortraitBytes(dir.File("long.por"));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->size(), 148u);
  // A file that cannot be read gives no value at all, which callers can tell from a file that is
  // merely short.
  EXPECT_FALSE(ReadPortraitBytes(dir.File("none.por")));
  EXPECT_FALSE(ReadPortraitBytes(""));
}

} // namespace
