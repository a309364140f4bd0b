// @file The help compiler: layout with the view's font metrics, links, anchors, pictures and errors.
#include "help/help_compile.h"
#include "help/help_file.h"
#include "platform/gdi/gdi.h"
#include "scenes/label.h"

#include <gtest/gtest.h>

namespace {

// Compiles the source and reads the result back through the help file reader, so these tests check
// both ends of the format. Callers must assert the result before they use it, because a failed
// compilation gives null.
std::unique_ptr<THelpFile> Compiled(const std::string& source) {
  std::string error;
  const auto bytes = CompileHelpSource(source, error);
  EXPECT_TRUE(bytes) << error;
  // EXPECT_TRUE records the failure but does not leave the function, so this return is what keeps
  // the empty result from being dereferenced.
  if (!bytes) return nullptr;
  return THelpFile::FromBytes(*bytes);
}

// A page that cannot be read fails the test and gives an empty page. Callers therefore assert the
// number of records before they index them.
THelpPage PageOf(const THelpFile& help, int number) {
  const auto page = help.ReadPage(help.FindPageOffset(number));
  EXPECT_TRUE(page) << number;
  return page.value_or(THelpPage{});
}

// The extent of the text in the font that the view draws the run in.
TSize Extent(const FFONTDEF& def, const std::string& text) {
  // The colours of the run are left out because they have no effect on its extent.
  FONTDEF label;
  label.Height = def.Height;
  label.Bold = def.Bold;
  label.Italic = def.Italic;
  label.Underline = def.Underline;
  label.FaceName = def.FaceName;
  TMemoryDC dc;
  dc.SelectObject(CreateLabelFont(label));
  return dc.GetTextExtent(text);
}

const char* const Fonts = "@font 0 16 0 0 0 67 67 Times New Roman\n"
                          "@font 1 -20 1 0 0 15 40 Arial\n"
                          "@font 2 14 0 1 1 12 12 Times New Roman\n";

// The margins are left 10, top 5, right 20 and bottom 7, so with a width of 300 no run may pass
// 300 - 20 = 280. Lines follow each other without a gap from 5 downwards, and the page ends 7
// below the last one.
TEST(HelpCompile, ParagraphsWrapToTheWidthWithTheViewsMetrics) {
  const std::string words =
      "The quick brown fox jumps over the lazy dog while the help view draws every run exactly where the compiler "
      "measured it, so wrapped lines never reach past the right margin of the page.";
  const auto help = Compiled(std::string(Fonts) + "@width 300\n@margins 10 5 20 7\n@page 1\n" + words + "\n");
  ASSERT_TRUE(help);
  const THelpPage page = PageOf(*help, 1);
  ASSERT_GT(page.records.size(), 2u);
  std::string joined;
  int top = 5;
  for (const auto& r : page.records) {
    EXPECT_EQ(r.type, HelpTextRun);
    EXPECT_EQ(r.font, 0);
    EXPECT_EQ(r.left, 10) << r.text;
    const TSize extent = Extent(help->Font(0), r.text);
    EXPECT_EQ(r.right - r.left, extent.cx) << r.text;
    EXPECT_EQ(r.bottom - r.top, extent.cy) << r.text;
    EXPECT_LE(r.right, 280) << r.text;
    EXPECT_EQ(r.top, top);
    top = r.bottom;
    // The space at which a line breaks belongs to neither run, so putting one space between the
    // runs must give the source text again.
    joined += (joined.empty() ? "" : " ") + r.text;
  }
  EXPECT_EQ(joined, words);
  EXPECT_EQ(page.height, page.records.back().bottom + 7);
  // The next word of every line would not have fitted on it.
  for (std::size_t i = 0; i + 1 < page.records.size(); ++i) {
    // The first word of the following line is measured together with this line, which proves that
    // lines are filled as far as they go. If that line is a single word, find gives npos and
    // substr takes all of it.
    const std::string next = page.records[i + 1].text.substr(0, page.records[i + 1].text.find(' '));
    EXPECT_GT(10 + Extent(help->Font(0), page.records[i].text + " " + next).cx, 280) << page.records[i].text;
  }
}

// The link on page 2 leads to page 3, which comes later in the source, so a target need not be
// defined before the link to it.
TEST(HelpCompile, LinksAnchorsAndPicturesBecomeTheirRecords) {
  const auto help = Compiled(std::string(Fonts) + "@page 2 900\n@linkstyle 2\n"
                                                  "Go [to the anchor](3#4), then \\[back\\].\n\n"
                                                  "@align center\n@picture 7 120 80 help\\pic.bmp\n"
                                                  "@page 3\n@gap 50\n@anchor 4\n@style 1\nAnchored [home](2)\n");
  ASSERT_TRUE(help);
  ASSERT_EQ(help->Index().size(), 2u);
  EXPECT_EQ(help->Index()[0].page, 2);
  const THelpPage two = PageOf(*help, 2);
  EXPECT_EQ(two.height, 900);
  ASSERT_EQ(two.records.size(), 4u);
  EXPECT_EQ(two.records[0].text, "Go");
  EXPECT_EQ(two.records[1].type, HelpLink);
  EXPECT_EQ(two.records[1].text, "to the anchor");
  EXPECT_EQ(two.records[1].target, 3);
  EXPECT_EQ(two.records[1].anchor, 4);
  EXPECT_EQ(two.records[1].font, 2);
  EXPECT_EQ(two.records[2].text, ", then [back].");
  EXPECT_EQ(two.records[2].left, two.records[1].right); // no space between a link and its comma
  // The space between text and link is in neither run. It is left as a gap as wide as a space in
  // font 0, the font of the surrounding text, not in the link's font 2.
  EXPECT_EQ(two.records[1].left, two.records[0].right + Extent(help->Font(0), " ").cx);
  const auto& picture = two.records[3];
  EXPECT_EQ(picture.type, HelpPicture);
  EXPECT_EQ(picture.target, 7);
  EXPECT_EQ(picture.text, "help\\pic.bmp");
  EXPECT_EQ(picture.right - picture.left, 120);
  EXPECT_EQ(picture.bottom - picture.top, 80);
  // Without @width and @margins the text area begins at 8 and is 504 wide, so the centred picture
  // stands at 8 + 192 = 200.
  EXPECT_EQ(picture.left, 8 + (504 - 120) / 2);
  EXPECT_EQ(picture.top, two.records[0].bottom + 6);

  const THelpPage three = PageOf(*help, 3);
  ASSERT_EQ(three.records.size(), 3u);
  EXPECT_EQ(three.records[0].type, HelpAnchor);
  EXPECT_EQ(three.records[0].anchor, 4);
  // An anchor has a record of its own at the place reached so far: the top margin of 8 and the gap
  // of 50.
  EXPECT_EQ(three.records[0].top, 58);
  EXPECT_EQ(three.records[2].target, 2);
  // A link without '#' carries anchor 0. A real anchor may not have that number, and the compiler
  // refuses "@anchor 0".
  EXPECT_EQ(three.records[2].anchor, 0);
  EXPECT_EQ(three.records[2].font, 2);
  // Runs of one line share their bottom.
  EXPECT_EQ(three.records[1].bottom, three.records[2].bottom);
}

TEST(HelpCompile, UTF8SourcesAndLongRunsBecomeRunsOfAtMost79Characters) {
  std::string words;
  for (int i = 0; i < 40; ++i)
    words += "ёж ";
  // The great width keeps all forty words on one line, so only the limit on a run's length can
  // split them.
  const auto help = Compiled(std::string("@encoding utf-8\n") + Fonts + "@width 32000\n@page 1\n" + words + "\n");
  ASSERT_TRUE(help);
  const THelpPage page = PageOf(*help, 1);
  ASSERT_EQ(page.records.size(), 2u);
  // Lengths count code page 1251 bytes, one to a letter. 26 words of two letters with 25 spaces
  // make 77, and a 27th word would make 80, past the limit of 79.
  EXPECT_EQ(page.records[0].text.size(), 77u);
  EXPECT_EQ(page.records[0].text.substr(0, 2), "\xB8\xE6");
  EXPECT_EQ(page.records[1].top, page.records[0].top);
  // Splitting a run drops the space at the split, and the second run starts one space further
  // right, so the line looks unbroken.
  EXPECT_EQ(page.records[1].left, page.records[0].right + Extent(help->Font(0), " ").cx);
}

// Nothing that differs between two calls, such as the time or state left by the first call, may
// reach the output.
TEST(HelpCompile, TheSameSourceGivesTheSameBytes) {
  const std::string source = std::string(Fonts) + "@page 1\nSome [text](1) here.\n@page 5\nMore.\n";
  std::string error;
  EXPECT_EQ(CompileHelpSource(source, error), CompileHelpSource(source, error));
}

// No @encoding line is needed after the mark: the two UTF-8 bytes of the letter become one byte of
// the code page. The line starting with ';' is a comment and leaves no record.
TEST(HelpCompile, AByteOrderMarkIsSkippedAndMarksTheTextAsUTF8) {
  const std::string source = std::string("\xEF\xBB\xBF; comment\n") + Fonts + "@page 1\n\xD0\x96\n";
  const auto help = Compiled(source);
  ASSERT_TRUE(help);
  const THelpPage page = PageOf(*help, 1);
  ASSERT_EQ(page.records.size(), 1u);
  EXPECT_EQ(page.records[0].text, "\xC6"); // Ж in code page 1251
  std::string error;
  EXPECT_FALSE(CompileHelpSource("\xEF\xBB\xBF@page 1\nText\n", error));
  EXPECT_EQ(error.substr(0, 7), "line 2:") << error;
}

TEST(HelpCompile, MistakesAreReportedWithTheirLine) {
  const struct {
    std::string source;
    // Only the beginning of the message, so a case need not repeat its whole wording. Where width
    // and margins clash, the line named is that of the directive that came second.
    std::string message;
  } cases[] = {
      {"@page 1\nText\n", "line 2: font 0 is not defined"},
      {std::string(Fonts) + "Text\n", "line 4: there is no @page"},
      {std::string(Fonts) + "@page 1\n@bogus 3\n", "line 5: unknown directive '@bogus'"},
      {std::string(Fonts) + "@page 1\n@page 1\n", "line 5: page 1 is there twice"},
      {std::string(Fonts) + "@page 1\n@picture 100 10 10 a.bmp\n", "line 5: the picture slot must be"},
      {std::string(Fonts) + "@page 1\n@anchor 0\n", "line 5: the anchor must be"},
      {std::string(Fonts) + "@page 1\n@anchor 2\n@anchor 2\n", "line 6: anchor 2 is on this page twice"},
      {std::string(Fonts) + "@page 1\n\nSee [it](4).\n", "line 6: a link goes to page 4, which the source"},
      {std::string(Fonts) + "@page 1\nSee [it](1#9).\n", "line 5: a link goes to anchor 9 of page 1"},
      {std::string(Fonts) + "@page 1\nSee [it]1.\n", "line 5: a link is written"},
      {std::string(Fonts) + "@page 1\nSee [it\n", "line 5: a link is not closed"},
      {"@font 1 16 0 0 0 1 1 Arial\n", "line 1: fonts are numbered from 0"},
      {"@font 0 16 2 0 0 1 1 Arial\n", "line 1: bold must be"},
      {"@encoding utf-8\n@font 0 16 0 0 0 1 1 \xFF\n", "line 2: the text is not UTF-8"},
      {"@encoding utf-8\n@font 0 16 0 0 0 1 1 \xE2\x82\n", "line 2: the text is not UTF-8"},
      {"@encoding utf-8\n@font 0 16 0 0 0 1 1 \xE4\xB8\xAD\n", "line 2: a character of the text has no code"},
      {std::string(Fonts) + "@page 1\n@gap 40000\n", "line 5: the gap must be"},
      {std::string(Fonts) + "@page 1\n@gap 32000\n@gap 32000\n", "line 6: the page grows taller"},
      {std::string(Fonts), "the source has no @page"},
      // A fault inside a paragraph of several lines names the line it is on.
      {std::string(Fonts) + "@page 1\nOne\ntwo\nSee [it]1.\n", "line 7: a link is written"},
      {std::string(Fonts) + "@page 1\nOne\nSee [it](x).\n", "line 6: a link's page must be"},
      {std::string(Fonts) + "@page 1\nOne\nSee [it](4).\n", "line 6: a link goes to page 4"},
      {std::string(Fonts) + "@page 1\nOne\nSee [it\nand on\n", "line 6: a link is not closed"},
      {std::string(Fonts) + "@page 1\nOne [it\n[two](1)\n", "line 6: a link is opened inside a link"},
      {std::string(Fonts) + "@page 1\nOne\ntwo \\\n", "line 6: a '\\' ends the paragraph"},
      {std::string(Fonts) + "@width 30\n@page 1\n@gap 32735\nOne\ntwo\n", "line 8: the page grows taller"},
      {std::string(Fonts) + "@margins 300 8 220 8\n", "line 4: the margins 300 and 220 leave no room"},
      {std::string(Fonts) + "@margins 100 8 100 8\n@width 200\n", "line 5: the margins 100 and 100 leave no room"},
      {std::string(Fonts) + "@page 1\n@picture 1 10 10 ../lkt.img\n", "line 5: a picture's file name has no '..'"},
      {std::string(Fonts) + "@page 1\n@picture 1 10 10 a\\..\\..\\b.bmp\n", "line 5: a picture's file name"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(CompileHelpSource(c.source, error)) << c.source;
    // Cutting the error to the length of the expected text compares just the beginning. An error
    // that is shorter is compared whole and fails.
    EXPECT_EQ(error.substr(0, c.message.size()), c.message) << c.source;
  }
}

} // namespace
