// @file The help file reader: the index and its binary search, fonts, pages and the bounds on every field.
#include "help/help_file.h"
#include "images/le.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// The fields other than the text, top and bottom are fixed and differ from one another, so a
// reader that mixed two of them up would fail the comparison.
THelpRecord Record(std::uint8_t type, int top, std::string text) {
  THelpRecord r;
  r.type = type;
  r.target = 7;
  r.anchor = 3;
  r.font = 1;
  r.left = 10;
  r.top = std::int16_t(top);
  r.right = 90;
  r.bottom = std::int16_t(top + 16);
  r.text = std::move(text);
  return r;
}

// A page is a header of three 16-bit values, namely the size of the body, the number of records
// and the height, followed by the body. The size does not include the six header bytes.
std::vector<std::uint8_t> PageBytes(const std::vector<THelpRecord>& records, int height) {
  std::vector<std::uint8_t> body;
  for (const auto& r : records)
    PutHelpRecord(body, r);
  std::vector<std::uint8_t> page;
  PutU16(page, std::uint16_t(body.size()));
  PutU16(page, std::uint16_t(records.size()));
  PutU16(page, std::uint16_t(height));
  page.insert(page.end(), body.begin(), body.end());
  return page;
}

// A file with the given page numbers (in this order), each holding one text run naming it; an
// offset of 0 for the numbers in `missing`.
std::vector<std::uint8_t> FileBytes(const std::vector<int>& numbers, const std::vector<FFONTDEF>& fonts,
                                    const std::vector<int>& missing = {}) {
  std::vector<std::uint8_t> file;
  PutU16(file, std::uint16_t(numbers.size()));
  // Offsets count from the start of the file, so the first page lies behind the page count, 6
  // bytes for each index entry, the font count and 34 bytes for each font. With two pages and one
  // font that is 2 + 12 + 2 + 34 = 50.
  std::uint32_t offset = std::uint32_t(2 + numbers.size() * 6 + 2 + fonts.size() * 34);
  // The pages are gathered apart because the index, which comes first in the file, needs their
  // offsets. The size of this buffer before a page is added is that page's distance from the first
  // one.
  std::vector<std::uint8_t> pages;
  for (int n : numbers) {
    const bool absent = std::find(missing.begin(), missing.end(), n) != missing.end();
    // A negative number is stored as its 16-bit pattern, -4 as 65532, and the reader has to take
    // it as signed again.
    PutU16(file, std::uint16_t(n));
    PutU32(file, absent ? 0 : offset + std::uint32_t(pages.size()));
    if (absent) continue;
    const auto page = PageBytes({Record(HelpTextRun, 0, "page " + std::to_string(n))}, 100 + n);
    pages.insert(pages.end(), page.begin(), page.end());
  }
  PutU16(file, std::uint16_t(fonts.size()));
  for (const auto& f : fonts)
    PutHelpFont(file, f);
  file.insert(file.end(), pages.begin(), pages.end());
  return file;
}

FFONTDEF Font(int height, std::string face) {
  FFONTDEF f;
  f.Height = std::int16_t(height);
  f.Bold = 1;
  f.Italic = 0;
  f.Underline = 1;
  f.ColorTop = 15;
  f.ColorBottom = 40;
  f.FaceName = std::move(face);
  return f;
}

// The index is in ascending order as signed numbers, with -4 in front, as the binary search needs.
TEST(HelpFile, ReadsFontsAndFindsEveryPageOfTheIndex) {
  const std::vector<int> numbers{-4, 1, 2, 3, 5, 8, 13, 21, 34, 55, 300};
  const auto help = THelpFile::FromBytes(FileBytes(numbers, {Font(-18, "Baltica"), Font(12, "")}));
  ASSERT_TRUE(help);
  ASSERT_EQ(help->Fonts().size(), 2u);
  EXPECT_EQ(help->Fonts()[0], Font(-18, "Baltica"));
  EXPECT_EQ(help->Font(1).FaceName, "");
  // Two fonts are defined, so 2 is just past the end. An index outside the table, a negative one
  // too, gives the default font instead of failing.
  EXPECT_EQ(help->Font(2), DefaultHelpFont());
  EXPECT_EQ(help->Font(-1).FaceName, "Times New Roman");
  EXPECT_EQ(help->Font(-1).Height, 0);
  for (int n : numbers) {
    const auto page = help->ReadPage(help->FindPageOffset(n));
    ASSERT_TRUE(page) << n;
    EXPECT_EQ(page->height, 100 + n);
    ASSERT_EQ(page->records.size(), 1u);
    EXPECT_EQ(page->records[0], Record(HelpTextRun, 0, "page " + std::to_string(n)));
    EXPECT_FALSE(page->damaged);
  }
  // These lie before the first number, in gaps between numbers and after the last one.
  for (int n : {-5, 0, 4, 22, 56, 301, 32767})
    EXPECT_EQ(help->FindPageOffset(n), 0u) << n;
}

// Offset 0 stands for "no such page", whether the number is absent from the index or listed
// without a page, and ReadPage refuses it. A file with no pages and no fonts is still valid.
TEST(HelpFile, AMissingPageHasOffsetZeroAndAnEmptyIndexFindsNothing) {
  const auto help = THelpFile::FromBytes(FileBytes({1, 2, 3}, {}, {2}));
  ASSERT_TRUE(help);
  EXPECT_EQ(help->FindPageOffset(2), 0u);
  EXPECT_FALSE(help->ReadPage(0));
  EXPECT_TRUE(help->ReadPage(help->FindPageOffset(3)));
  const auto empty = THelpFile::FromBytes(FileBytes({}, {}));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->FindPageOffset(1), 0u);
}

// A search that halves the index meets 5 first and goes right for 9, which lies to the left, so at
// least that page is missed. The test asks only that the search ends and does not find all five.
TEST(HelpFile, AnUnsortedIndexGivesMissesNotALoop) {
  const auto help = THelpFile::FromBytes(FileBytes({9, 1, 5, 2, 7}, {}));
  ASSERT_TRUE(help);
  int found = 0;
  for (int n = 0; n < 12; ++n)
    found += help->FindPageOffset(n) != 0;
  EXPECT_LT(found, 5);
}

TEST(HelpFile, EveryKindOfRecordKeepsItsFields) {
  THelpRecord anchor = Record(HelpAnchor, 40, "");
  THelpRecord picture = Record(HelpPicture, 50, "help\\pic.bmp");
  // Type 9 is none of the named kinds. The reader keeps such a record with all its fields and does
  // not count it as damage.
  THelpRecord other = Record(9, 60, "x");
  const std::vector<THelpRecord> records{Record(HelpTextRun, 0, "Текст"), Record(HelpLink, 20, "link"), anchor, picture,
                                         other};
  const auto bytes = PageBytes(records, 500);
  // The parser takes the body without the page header, so the count and the height are passed in
  // separately.
  const auto page = ParseHelpRecords(std::span(bytes).subspan(6), records.size(), 500);
  EXPECT_EQ(page.records, records);
  EXPECT_FALSE(page.damaged);
}

TEST(HelpFile, ARecordRunningPastItsPageEndsThePage) {
  const std::vector<THelpRecord> records{Record(HelpTextRun, 0, "one"), Record(HelpTextRun, 20, "two"),
                                         Record(HelpTextRun, 40, "three")};
  auto bytes = PageBytes(records, 100);
  std::vector<std::uint8_t> body(bytes.begin() + 6, bytes.end());
  // A record's length does not count its own two bytes. The first record has length 18, so the
  // second one's length field is at 20, and the cases below damage the body there.
  const std::size_t second = 2 + GetU16(body, 0);

  struct TCase {
    const char* what;
    std::size_t count;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    std::size_t kept;
    bool damaged;
  };
  const std::vector<TCase> cases{
      {"whole", 3, [](auto&) {}, 3, false},
      {"fewer records counted than stored", 2, [](auto&) {}, 2, false},
      {"more records counted than stored", 5, [](auto&) {}, 3, true},
      {"second record too long", 3,
       [&](auto& b) {
         // The low byte comes first, so this makes the length 0x7FFF, far beyond the end of the
         // body.
         b[second] = 0xFF;
         b[second + 1] = 0x7F;
       },
       1, true},
      {"second record shorter than its fields", 3,
       [&](auto& b) {
         // The fields before the text take 14 bytes, so a length of 13 cannot hold them.
         b[second] = 13;
         b[second + 1] = 0;
       },
       1, true},
      {"cut in the middle of the last record", 3, [](auto& b) { b.resize(b.size() - 3); }, 2, true},
      {"cut inside a length field", 3, [&](auto& b) { b.resize(second + 1); }, 1, true},
  };
  for (const auto& c : cases) {
    auto damaged = body;
    c.damage(damaged);
    const auto page = ParseHelpRecords(damaged, c.count, 100);
    EXPECT_EQ(page.records.size(), c.kept) << c.what;
    EXPECT_EQ(page.damaged, c.damaged) << c.what;
    // Damage ends the page at the bad record, and the records before it must come through
    // unchanged.
    for (std::size_t i = 0; i < page.records.size(); ++i)
      EXPECT_EQ(page.records[i], records[i]) << c.what;
  }
}

TEST(HelpFile, TextStopsAtItsTerminatorOrBeforeTheLastByte) {
  std::vector<std::uint8_t> body;
  PutHelpRecord(body, Record(HelpTextRun, 0, "abc"));
  // The text starts at byte 16, after the length and the fixed fields, and this overwrites its
  // closing zero. The length of 18 allows 18 - 15 = 3 characters, so the 'd' in the last byte is
  // not read as text.
  body[16 + 3] = 'd'; // no terminator: length - 15 characters
  auto page = ParseHelpRecords(body, 1, 10);
  ASSERT_EQ(page.records.size(), 1u);
  EXPECT_EQ(page.records[0].text, "abc");
  body[16 + 1] = 0;
  page = ParseHelpRecords(body, 1, 10);
  EXPECT_EQ(page.records[0].text, "a");
}

TEST(HelpFile, AFileTooShortForItsIndexFontsOrPagesIsRefusedOrLeftUnread) {
  const auto bytes = FileBytes({1, 2}, {Font(10, "Arial")});
  // The font table follows the page count and two index entries, at byte 14. The cuts below end
  // inside the page count, one byte short of the index, halfway through the font count and one
  // byte short of the font.
  const std::size_t fontsAt = 2 + 2 * 6;
  std::string error;
  EXPECT_FALSE(THelpFile::FromBytes({}, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(THelpFile::FromBytes({bytes.begin(), bytes.begin() + 1}));
  EXPECT_FALSE(THelpFile::FromBytes({bytes.begin(), bytes.begin() + fontsAt - 1}));
  EXPECT_FALSE(THelpFile::FromBytes({bytes.begin(), bytes.begin() + fontsAt + 1}));
  EXPECT_FALSE(THelpFile::FromBytes({bytes.begin(), bytes.begin() + fontsAt + 2 + 33}));
  // Index and fonts complete, the last page cut short: that page is not read, the first one is.
  const auto cut = THelpFile::FromBytes({bytes.begin(), bytes.end() - 1});
  ASSERT_TRUE(cut);
  EXPECT_TRUE(cut->ReadPage(cut->FindPageOffset(1)));
  EXPECT_FALSE(cut->ReadPage(cut->FindPageOffset(2)));
  // Offsets pointing anywhere past the end.
  EXPECT_FALSE(cut->ReadPage(0xFFFFFFFFu));
  // The cut file has two bytes left from here, too few for the six of a page header.
  EXPECT_FALSE(cut->ReadPage(std::uint32_t(bytes.size() - 3)));
}

TEST(HelpFile, AFaceNameOfTwentyFiveBytesWithoutTerminatorKeepsTwentyFour) {
  auto bytes = FileBytes({}, {Font(10, "")});
  // Page count, font count and the nine bytes of the other font fields come before the name. The
  // name has the remaining 25 of the font's 34 bytes, the last of which is kept for the
  // terminator.
  const std::size_t face = 2 + 2 + 9;
  for (std::size_t i = 0; i < 25; ++i)
    bytes[face + i] = 'A';
  const auto help = THelpFile::FromBytes(bytes);
  ASSERT_TRUE(help);
  EXPECT_EQ(help->Fonts()[0].FaceName, std::string(24, 'A'));
}

} // namespace
