// @file The script line syntax: which lines a reader gets, and the field operations.
#include "scenes/script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads the whole text through ReadScriptLines and copies each line out, so nothing depends on the
// line pointer after the callback returns.
std::vector<std::string> MeaningfulLines(std::string_view text) {
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  auto script = TScriptFile::FromBytes(bytes);
  std::vector<std::string> lines;
  ReadScriptLines(*script, [&](char* line, int number) {
    // The number counts delivered lines from 0, so comments and blank lines do not raise it.
    EXPECT_EQ(number, int(lines.size()));
    lines.emplace_back(line);
    return true;
  });
  return lines;
}

TEST(ScriptLines, CommentsBlankLinesAndLineEnds) {
  using Lines = std::vector<std::string>;
  // That makes 605 characters, of which 511 are delivered. The other 94 have to be skipped up to
  // the line feed, or the tail would turn up as a line.
  const std::string longLine = std::string(600, 'x') + ",tail";
  struct Case {
    std::string text;
    Lines lines;
  } cases[] = {
      {"a\n;comment\nb\n", {"a", "b"}},
      {"  ;word\n", {"  ;word"}},                   // only the first column makes a comment
      {"   \n\n\tx\n\t\n", {"\tx", "\t"}},          // spaces only are blank; a tab is not white space
      {"first\r\nsecond\r\n", {"first", "second"}}, // CR LF ends read without the CR
      {"no line feed at the end", {"no line feed at the end"}},
      {"a\nb\x1A\nc\n", {"a", "b"}},                            // Ctrl-Z ends the script
      {longLine + "\nnext\n", {std::string(511, 'x'), "next"}}, // cut at 511; the rest is not a line of its own
      {std::string(511, 'y') + "\nz\n", {std::string(511, 'y'), "z"}},
      {"", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MeaningfulLines(c.text), c.lines) << c.text.substr(0, 40);
}

TEST(ScriptLines, AReaderMayStopAndGoOnThroughTheSameFile) {
  const std::string text = "0\n;x\n1\n2\n3\n";
  auto script = TScriptFile::FromBytes(std::vector<std::uint8_t>(text.begin(), text.end()));
  std::vector<std::string> first, second;
  ReadScriptLines(*script, [&](char* line, int number) {
    first.emplace_back(line);
    // Returning false ends the reading after the current line: "0" has number 0 and goes on, "1"
    // has number 1 and stops.
    return number < 1;
  });
  ReadScriptLines(*script, [&](char* line, int number) {
    // The second reading starts at the line after the stop, and its numbers go on from 2 because
    // the script keeps the count as well as the position.
    second.emplace_back(std::to_string(number) + ":" + line);
    return true;
  });
  EXPECT_EQ(first, (std::vector<std::string>{"0", "1"}));
  EXPECT_EQ(second, (std::vector<std::string>{"2:2", "3:3"}));
}

TEST(ScriptLines, AMissingFileReadsNothing) {
  bool called = false;
  ReadScriptLines("no\\such\\script.scr", [&](char*, int) { return called = true; });
  EXPECT_FALSE(called);
}

// Every field NextField splits off a text at ',', in order; "<null>" stands for a null field.
std::vector<std::string> Fields(std::string text) {
  std::vector<std::string> fields;
  char* rest = text.data();
  // The loop ends on a null rest, which comes only from a call on an empty text. So "a,b" gives
  // "a", "b" and then one empty field, the same as "a,b," would.
  do {
    char* field = nullptr;
    rest = NextField(rest, field, ',');
    fields.emplace_back(field ? field : "<null>");
  } while (rest);
  return fields;
}

TEST(ScriptFields, SplittingTrimmingAndThePlaceholder) {
  using F = std::vector<std::string>;
  EXPECT_EQ(Fields("a,b"), (F{"a", "b", ""}));
  EXPECT_EQ(Fields(""), (F{""}));
  EXPECT_EQ(Fields("a,,b,"), (F{"a", "", "b", ""}));
  // A pointer that is not null, and is never followed, shows that NextField itself clears the
  // field.
  char* field = reinterpret_cast<char*>(1);
  EXPECT_EQ(NextField(nullptr, field, ','), nullptr);
  EXPECT_EQ(field, nullptr);

  // Only spaces are trimmed; a tab at either end stays, as it does in the line reader.
  struct Trim {
    std::string in, out;
  } trims[] = {{"   ", ""}, {"  a b  ", "a b"}, {"a", "a"}, {"", ""}, {"\ta\t", "\ta\t"}, {" x", "x"}};
  for (Trim t : trims)
    EXPECT_EQ(TrimSpaces(t.in.data()), t.out) << '"' << t.in << '"';
  EXPECT_EQ(TrimSpaces(nullptr), nullptr);

  // The placeholder is found anywhere in the text, in all capitals or all small letters but not
  // mixed. A file name such as "nullface.bmp" therefore counts as one.
  struct Nul {
    std::string text;
    bool placeholder;
  } nuls[] = {{"NUL", true},    {"nul", true}, {"  NUL  ", true}, {"Nul", false}, {"nullface.bmp", true},
              {"a.bmp", false}, {"", false},   {"N U L", false},  {"xNULx", true}};
  for (Nul n : nuls)
    EXPECT_EQ(IsNul(n.text.data()), n.placeholder) << n.text;
  EXPECT_FALSE(IsNul(nullptr));

  // A null text is blank although it is not a placeholder, so the two checks cannot stand in for
  // each other.
  EXPECT_TRUE(IsBlank(nullptr));
  EXPECT_TRUE(IsBlank(""));
  EXPECT_TRUE(IsBlank("   "));
  EXPECT_FALSE(IsBlank(" \t "));
}

TEST(ScriptFields, IntegersAreReadAsAtolIntoSixteenBits) {
  // Values wrap instead of being limited: 70000 - 65536 = 4464, and 32768 becomes -32768. Unlike
  // the trimming, this skips a leading tab, and a sign must stand right before its digit.
  struct Case {
    const char* text;
    std::int16_t value;
  } cases[] = {{"12", 12},      {"12abc", 12}, {"abc", 0},         {"-18", -18},      {"+7", 7}, {" \t 5", 5},
               {"70000", 4464}, {"65535", -1}, {"-32768", -32768}, {"32768", -32768}, {"", 0},   {"- 5", 0}};
  for (Case c : cases)
    EXPECT_EQ(ScriptInt(c.text), c.value) << c.text;
  // Any length: the low 16 bits of the exact value (10^20 mod 65536 = 0).
  EXPECT_EQ(ScriptInt("100000000000000000000"), 0);
  EXPECT_EQ(ScriptInt(nullptr), 0);

  // Starting from 1 shows that numbers missing from the text are set to 0 and not left as they
  // were.
  std::int16_t a = 1, b = 1, c = 1, d = 1;
  std::string text = "10, 20";
  ReadFourInts(text.data(), a, b, c, d);
  EXPECT_EQ((std::vector<int>{a, b, c, d}), (std::vector<int>{10, 20, 0, 0}));
  // Spaces around a number do no harm, and the fields after the fourth are ignored.
  text = " 1 ,2,3 , 4, 5, 6";
  ReadFourInts(text.data(), a, b, c, d);
  EXPECT_EQ((std::vector<int>{a, b, c, d}), (std::vector<int>{1, 2, 3, 4}));
}

} // namespace
