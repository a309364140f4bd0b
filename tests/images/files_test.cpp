// @file The file layer: data paths in any case and with backslashes, bounded reads, atomic writes, and
// profile strings.
#include "fixtures.h"

#include "platform/sys/files.h"
#include "platform/sys/profile.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

std::vector<BYTE> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(DataPaths, BackslashesAndAsciiCaseAreResolved) {
  TScratchDir dir;
  dir.Write("Collag/titul.scr", Bytes("a"));
  dir.Write("PART01/v01007.bmp", Bytes("b"));
  dir.Write("help/Help.scr", Bytes("c"));
  dir.Write("help/help.scr", Bytes("d")); // an exact name wins over a case-insensitive match
  const std::string base = dir.Path().string() + "/";
  struct Case {
    std::string path;
    std::string found; // relative to the directory; empty: not found
  };
  const Case cases[] = {
      {base + "collag\\titul.scr", "Collag/titul.scr"},
      {base + "COLLAG\\TITUL.SCR", "Collag/titul.scr"},
      {base + "PART01\\v01007.bmp", "PART01/v01007.bmp"},
      {base + "part01/V01007.BMP", "PART01/v01007.bmp"},
      {base + "help\\Help.scr", "help/Help.scr"},
      {base + "help\\help.scr", "help/help.scr"},
      {base + "help\\HELP.SCR", "help/Help.scr"}, // the first match in byte order
      {base + "collag\\missing.scr", ""},
      {base + "nodir\\titul.scr", ""},
  };
  for (const Case& c : cases) {
    const auto resolved = ResolveDataPath(c.path);
    if (c.found.empty()) {
      EXPECT_FALSE(resolved) << c.path;
    } else {
      ASSERT_TRUE(resolved) << c.path;
      EXPECT_EQ(*resolved, base + c.found) << c.path;
    }
  }
}

TEST(DataPaths, RelativePathsStartAtTheCurrentDirectory) {
  TScratchDir dir;
  dir.Write("Sound/BtSnd1.wav", Bytes("x"));
  const std::string before = GetCurrentDir();
  ASSERT_TRUE(SetCurrentDir(dir.Path().string()));
  const auto resolved = ResolveDataPath("sound\\btsnd1.wav");
  const auto bytes = ReadWholeFile("sound\\btsnd1.wav", 100);
  ASSERT_TRUE(SetCurrentDir(before));
  ASSERT_TRUE(resolved);
  EXPECT_EQ(*resolved, "Sound/BtSnd1.wav");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, Bytes("x"));
}

TEST(Files, ReadWholeFileIsCapped) {
  TScratchDir dir;
  dir.Write("ten", Bytes("0123456789"));
  EXPECT_TRUE(ReadWholeFile(dir.File("ten"), 10));
  EXPECT_FALSE(ReadWholeFile(dir.File("ten"), 9));
  EXPECT_FALSE(ReadWholeFile(dir.File("none"), 100));
  EXPECT_FALSE(ReadWholeFile(dir.Path().string(), 100)); // a directory is not a file
}

TEST(Files, ReadAtStopsAtTheEnd) {
  TScratchDir dir;
  dir.Write("f", Bytes("abcdef"));
  const auto file = TReadOnlyFile::Open(dir.File("f"));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Size(), 6u);
  std::vector<BYTE> buffer(4, 0);
  EXPECT_EQ(file->ReadAt(4, buffer), 2u);
  EXPECT_EQ(buffer[0], 'e');
  EXPECT_EQ(file->ReadAt(100, buffer), 0u);
}

TEST(Files, AtomicWriteReplacesOnlyWhenComplete) {
  TScratchDir dir;
  const std::string target = dir.File("portrait.por");
  ASSERT_TRUE(WriteFileAtomically(target, Bytes("first")));
  ASSERT_TRUE(WriteFileAtomically(target, Bytes("second")));
  EXPECT_EQ(*ReadWholeFile(target, 100), Bytes("second"));
  // A target that cannot be replaced (a directory in its place) fails and leaves nothing behind.
  std::filesystem::create_directory(dir.Path() / "taken");
  EXPECT_FALSE(WriteFileAtomically(dir.File("taken"), Bytes("x")));
  EXPECT_FALSE(WriteFileAtomically(dir.File("no/such/dir/file"), Bytes("x")));
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    ++entries;
  EXPECT_EQ(entries, 2); // portrait.por and taken
  EXPECT_EQ(*ReadWholeFile(target, 100), Bytes("second"));
}

TEST(Files, AtomicWriteKeepsThePermissionsOfTheFileItReplaces) {
  TScratchDir dir;
  const std::string target = dir.File("private.por");
  ASSERT_TRUE(WriteFileAtomically(target, Bytes("first")));
  std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  ASSERT_TRUE(WriteFileAtomically(target, Bytes("second")));
  EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

class ProfileTest : public testing::Test {
protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    if (old) saved_ = old;
    setenv("XDG_CONFIG_HOME", dir_.Path().c_str(), 1);
  }
  void TearDown() override {
    if (saved_) {
      setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
  }
  TScratchDir dir_;
  std::optional<std::string> saved_;
};

TEST_F(ProfileTest, ValuesBySectionAndKeyInAnyCase) {
  dir_.Write("likoton.ini", Bytes("; settings\r\n[Other]\r\nHDPath=/wrong\r\n[path]\r\n  hdpath = /home/u/portr  \r\n"
                                  "Quoted=\"/a b/\"\r\nEmpty=\r\n[Path]\r\nLate=1\r\n"));
  struct Case {
    const char* section;
    const char* key;
    std::string value;
  };
  const Case cases[] = {
      {"Path", "HDPath", "/home/u/portr"}, {"PATH", "hdPATH", "/home/u/portr"},
      {"Path", "Quoted", "/a b/"},         {"Path", "Empty", ""},
      {"Path", "Late", "default"},         {"Path", "None", "default"},
      {"Missing", "HDPath", "default"},    {"Other", "HDPath", "/wrong"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetPrivateProfileString(c.section, c.key, "default", 80, "likoton.ini"), c.value)
        << c.section << "/" << c.key;
}

TEST_F(ProfileTest, ValuesAreBoundedByTheBufferSize) {
  dir_.Write("likoton.ini", Bytes("[Path]\nHDPath=0123456789\n"));
  EXPECT_EQ(GetPrivateProfileString("Path", "HDPath", "", 5, "likoton.ini"), "0123");
  EXPECT_EQ(GetPrivateProfileString("Path", "HDPath", "", 0, "likoton.ini"), "");
  EXPECT_EQ(GetPrivateProfileString("Path", "X", "abcdef", 3, "likoton.ini"), "ab");
}

TEST_F(ProfileTest, MissingFileGivesTheDefault) {
  EXPECT_EQ(GetPrivateProfileString("Path", "HDPath", "", 80, "likoton.ini"), "");
  EXPECT_EQ(ProfileFilePath("likoton.ini"), dir_.File("likoton.ini"));
}

} // namespace

namespace {

// Every line that a text-mode read gives, each as fgets stored it.
std::vector<std::string> TextLines(std::string_view bytes, std::size_t bufferSize) {
  const auto data = Bytes(bytes);
  auto file = TTextFile::FromBytes(data);
  std::vector<std::string> lines;
  std::vector<char> buffer(bufferSize);
  while (const std::size_t n = file->GetLine(buffer))
    lines.emplace_back(buffer.data(), n);
  return lines;
}

TEST(TextFiles, ReadAsTextModeReadsThem) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(TextLines("a,b\r\nc\r\n", 512), (Lines{"a,b\n", "c\n"})); // CR LF reads as LF
  EXPECT_EQ(TextLines("a\rb\r\r\n", 512), (Lines{"a\rb\r\n"}));       // only a CR before LF goes
  EXPECT_EQ(TextLines("last", 512), (Lines{"last"}));                 // no line feed at the end
  EXPECT_EQ(TextLines("one\n\x1Atwo\n", 512), (Lines{"one\n"}));      // Ctrl-Z ends the text
  EXPECT_EQ(TextLines("abcdef\n", 4), (Lines{"abc", "def", "\n"}));   // fgets cuts at the buffer
  EXPECT_EQ(TextLines(std::string_view("a\0b\nc", 5), 512), (Lines{std::string("a\0b\n", 4), "c"}));
  EXPECT_EQ(TextLines("", 512), Lines{});
  EXPECT_EQ(TextLines("abc", 1), Lines{}); // no room for a character
}

TEST(TextFiles, OpenByDataPath) {
  TScratchDir dir;
  dir.Write("Collag/Titul.scr", Bytes("x\r\n"));
  auto file = TTextFile::Open(dir.Path().string() + "/collag\\titul.scr");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->GetChar(), 'x');
  EXPECT_EQ(file->GetChar(), '\n');
  EXPECT_EQ(file->GetChar(), -1);
  EXPECT_FALSE(TTextFile::Open(dir.Path().string() + "/collag\\missing.scr"));
}

} // namespace
