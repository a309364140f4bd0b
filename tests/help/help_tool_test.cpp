// @file likoton-kit help compile and help dump, run as a program.
#include "help/help_file.h"
#include "platform/sys/files.h"
#include "processes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the command-line tool as a separate process and judges it by its exit code, its output and
// the files it leaves. Each test writes its input to a temporary directory, calls Kit with full
// paths, and compares the result with text or with the compiled file read back through THelpFile.
// The expected exit codes are 0 for success, 1 for a dump that met a damaged page and 2 for bad
// input or usage.
TProcessRun Kit(const QStringList& args) { return RunProcess(LIKOTON_KIT_TOOL, args); }

class HelpToolTest : public testing::Test {
protected:
  QString Path(const char* name) const { return dir_.filePath(name); }
  // A failed ASSERT leaves only this function, not the test that called it; the test goes on with
  // the failure recorded.
  void Write(const char* name, const std::string& text) {
    ASSERT_TRUE(WriteFileAtomically(Path(name).toStdString(), std::vector<std::uint8_t>(text.begin(), text.end())));
  }
  // Reads at most 1 MiB (1 << 20). A file that cannot be read gives an empty vector instead of a
  // failure here.
  std::vector<std::uint8_t> Read(const char* name) const {
    return ReadWholeFile(Path(name).toStdString(), 1 << 20).value_or(std::vector<std::uint8_t>{});
  }
  QTemporaryDir dir_;
};

// Page 1 mixes the record kinds, and the link points at anchor 1 of page 3. There is no page 2,
// which the dump test uses to ask for a missing page.
const char* const Source = "@encoding utf-8\n"
                           "@font 0 16 0 0 0 67 67 Times New Roman\n"
                           "@font 1 -18 1 1 0 15 40 Arial\n"
                           "@page 1\n@anchor 2\nПривет, [мир](3#1).\n@picture 4 20 10 help\\a.bmp\n"
                           "@page 3\n@anchor 1\n";

TEST_F(HelpToolTest, CompileThenDumpListsFontsPagesAndRecords) {
  Write("a.txt", Source);
  const TProcessRun compile = Kit({"help", "compile", Path("a.txt"), "-o", Path("a.hlp")});
  ASSERT_EQ(compile.exitCode, 0) << compile.err;
  const auto help = THelpFile::FromBytes(Read("a.hlp"));
  ASSERT_TRUE(help);
  const auto page = help->ReadPage(help->FindPageOffset(1));
  ASSERT_TRUE(page);
  // Anchor, text, link, text and picture: the full stop after the link becomes a text run of its
  // own.
  ASSERT_EQ(page->records.size(), 5u);
  const auto& text = page->records[1];
  const auto& link = page->records[2];
  const auto& stop = page->records[3];
  const auto& picture = page->records[4];

  const TProcessRun dump = Kit({"help", "dump", Path("a.hlp")});
  ASSERT_EQ(dump.exitCode, 0) << dump.err;
  // Where the runs land depends on how the fonts measure, so their boxes are taken from the
  // compiled file and not written out as numbers. The anchors' boxes are fixed and appear
  // literally below.
  const auto at = [](const THelpRecord& r) {
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
           std::to_string(r.bottom);
  };
  const std::string expected = "font 0 height 16 bold 0 italic 0 underline 0 colours 67 67 face \"Times New Roman\"\n"
                               "font 1 height -18 bold 1 italic 1 underline 0 colours 15 40 face \"Arial\"\n"
                               "page 1 height " +
                               std::to_string(page->height) +
                               " records 5\n"
                               "anchor 8 8 512 8 id=2\n"
                               "text " +
                               at(text) + " font=0 \"Привет,\"\nlink " + at(link) +
                               " font=0 page=3 anchor=1 \"мир\"\n" + "text " + at(stop) + " font=0 \".\"\npicture " +
                               at(picture) + " slot=4 \"help\\a.bmp\"\n" +
                               "page 3 height 16 records 1\nanchor 8 8 512 8 id=1\n";
  EXPECT_EQ(dump.out, expected);

  const TProcessRun one = Kit({"help", "dump", Path("a.hlp"), "--page", "3"});
  EXPECT_EQ(one.exitCode, 0);
  EXPECT_NE(one.out.find("page 3 height 16 records 1\n"), std::string::npos);
  EXPECT_EQ(one.out.find("page 1"), std::string::npos);
  // A page that the file lacks is reported in the output but is not an error.
  const TProcessRun none = Kit({"help", "dump", Path("a.hlp"), "--page", "2"});
  EXPECT_EQ(none.exitCode, 0);
  EXPECT_NE(none.out.find("page 2 missing\n"), std::string::npos);
}

TEST_F(HelpToolTest, ADamagedPageIsReportedAndTheOthersStillListed) {
  Write("a.txt", Source);
  ASSERT_EQ(Kit({"help", "compile", Path("a.txt"), "-o", Path("a.hlp")}).exitCode, 0);
  auto bytes = Read("a.hlp");
  const auto help = THelpFile::FromBytes(bytes);
  const std::uint32_t first = help->FindPageOffset(1);
  // A page body starts with three 16-bit values (record bytes, record count, height), so its first
  // record begins at offset 6. The two bytes set here make that record's length 65535.
  bytes[first + 6] = 0xFF; // the first record's length runs past the page
  bytes[first + 7] = 0xFF;
  Write("b.hlp", std::string(bytes.begin(), bytes.end()));
  const TProcessRun dump = Kit({"help", "dump", Path("b.hlp")});
  EXPECT_EQ(dump.exitCode, 1);
  EXPECT_NE(dump.out.find("page 1 damaged\n"), std::string::npos) << dump.out;
  // The dump must go on past the damaged page.
  EXPECT_NE(dump.out.find("page 3 height 16 records 1\n"), std::string::npos) << dump.out;
}

TEST_F(HelpToolTest, BadInputIsAClearErrorWithExitCode2) {
  // The first two bytes announce 5 pages, low byte first, and a single byte follows. The length is
  // given because the text contains a zero byte, at which a plain literal would end.
  Write("short.hlp", std::string("\x05\x00\x01", 3));
  Write("bad.txt", "@page 1\n@nonsense\n");
  // Each message is searched for as a part of the error output, so the wording around it may
  // change. The --page case uses the truncated file on purpose: the complaint must be about the
  // argument.
  const struct {
    QStringList args;
    const char* message;
  } cases[] = {
      {{"help", "dump", Path("short.hlp")}, "the page index runs past the end of the file"},
      {{"help", "dump", Path("none.hlp")}, "cannot be opened"},
      {{"help", "dump", Path("short.hlp"), "--page", "x"}, "--page takes a page number"},
      {{"help", "compile", Path("bad.txt"), "-o", Path("out.hlp")}, "line 2: unknown directive '@nonsense'"},
      {{"help", "compile", Path("none.txt"), "-o", Path("out.hlp")}, "cannot be read"},
      {{"help", "compile", Path("bad.txt")}, "\nUsage: likoton-kit help compile"},
      {{"help", "frobnicate"}, "\nUsage: likoton-kit help compile"},
  };
  for (const auto& c : cases) {
    const TProcessRun run = Kit(c.args);
    EXPECT_EQ(run.exitCode, 2) << c.args.join(' ').toStdString();
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  // A failed compile must leave no output file behind.
  EXPECT_FALSE(ResolveDataPath(Path("out.hlp").toStdString()));
}

} // namespace
