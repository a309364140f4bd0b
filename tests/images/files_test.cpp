// @file The file layer: data paths in any case and with backslashes, bounded reads, atomic writes, and
// profile strings.
#include "fixtures.h"

#include "platform/gdi/png_file.h"
#include "platform/sys/files.h"
#include "platform/sys/profile.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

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

TEST(DataPaths, TheLanguageFolderStandsForTheKitsOwnFiles) {
  TScratchDir dir;
  dir.Write("collag/tfile.scr", Bytes("ru"));
  dir.Write("collag/titul.scr", Bytes("ru"));
  dir.Write("EN/Collag/TFile.scr", Bytes("en"));
  const std::string before = GetCurrentDir();
  ASSERT_TRUE(SetCurrentDir(dir.Path().string()));
  const auto own = ReadWholeFile("collag\\tfile.scr", 100);
  SetDataLanguageFolder(dir.Path().string() + "/", "en");
  const auto localized = ReadWholeFile("collag\\tfile.scr", 100);
  const auto fallback = ReadWholeFile("collag\\titul.scr", 100);
  const auto inside = ReadWholeFile(dir.Path().string() + "/Collag/tfile.scr", 100);
  const auto outside =
      ResolveDataPath(dir.Path().string() + "/../" + dir.Path().filename().string() + "/collag/tfile.scr");
  SetDataLanguageFolder("", "");
  ASSERT_TRUE(SetCurrentDir(before));
  EXPECT_EQ(own, Bytes("ru"));
  EXPECT_EQ(localized, Bytes("en"));
  EXPECT_EQ(fallback, Bytes("ru")); // a file the folder lacks is the kit's own
  EXPECT_EQ(inside, Bytes("en"));
  // Only paths that name the data directory itself are looked for in its language folder.
  EXPECT_EQ(outside, dir.Path().string() + "/../" + dir.Path().filename().string() + "/collag/tfile.scr");
}

TEST(Files, ReadWholeFileIsCapped) {
  TScratchDir dir;
  dir.Write("ten", Bytes("0123456789"));
  EXPECT_TRUE(ReadWholeFile(dir.File("ten"), 10));
  EXPECT_FALSE(ReadWholeFile(dir.File("ten"), 9));
  EXPECT_FALSE(ReadWholeFile(dir.File("none"), 100));
  EXPECT_FALSE(ReadWholeFile(dir.Path().string(), 100)); // a directory is not a file
}

// Each kind of file that is not a regular one, made in the scratch directory or found in /dev.
std::vector<std::pair<std::string, std::string>> SpecialFiles(const TScratchDir& dir) {
  std::vector<std::pair<std::string, std::string>> files;
  if (::mkfifo(dir.File("fifo").c_str(), 0600) == 0) files.emplace_back("FIFO", dir.File("fifo"));
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = dir.File("socket");
  if (listener >= 0 && socketPath.size() < sizeof address.sun_path) {
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
      files.emplace_back("socket", socketPath);
  }
  if (listener >= 0) ::close(listener); // the socket's file stays
  files.emplace_back("character device", "/dev/null");
  files.emplace_back("directory", dir.Path().string());
  return files;
}

// Every reader refuses them at once (a FIFO without a writer would block an ordinary open for ever).
TEST(Files, SpecialFilesAreRefusedAtOnce) {
  TScratchDir dir;
  const auto files = SpecialFiles(dir);
  EXPECT_EQ(files.size(), 4u) << "the FIFO and the socket could be made";
  for (const auto& [kind, path] : files) {
    SCOPED_TRACE(kind);
    EXPECT_FALSE(TReadOnlyFile::Open(path));
    EXPECT_EQ(LastFileError(), "not a regular file");
    EXPECT_FALSE(ReadWholeFile(path, 1000));
    EXPECT_FALSE(TTextFile::Open(path));
    EXPECT_EQ(LastFileError(), "not a regular file");
  }
}

TEST(Files, FailuresSayWhy) {
  TScratchDir dir;
  dir.Write("ten", Bytes("0123456789"));
  EXPECT_FALSE(ReadWholeFile(dir.File("none"), 100));
  EXPECT_EQ(LastFileError(), "no such file");
  EXPECT_FALSE(ReadWholeFile(dir.File("ten"), 9));
  EXPECT_EQ(LastFileError(), "larger than 9 bytes");
  EXPECT_FALSE(WriteFileAtomically(dir.File("no/such/dir/file"), Bytes("x")));
  EXPECT_EQ(LastFileError(), "No such file or directory");
}

TEST(Files, AFileWithoutReadPermissionSaysSo) {
  TScratchDir dir;
  dir.Write("ten", Bytes("0123456789"));
  if (::geteuid() == 0) GTEST_SKIP() << "root reads a file without read permission";
  ::chmod(dir.File("ten").c_str(), 0);
  EXPECT_FALSE(ReadWholeFile(dir.File("ten"), 100));
  EXPECT_EQ(LastFileError(), "Permission denied");
}

// The temporary file has a short name of its own, so the longest name the file system takes can be written.
TEST(Files, AtomicWriteTakesTheLongestName) {
  TScratchDir dir;
  for (const std::size_t length : {247u, 255u}) {
    const std::string target = dir.File(std::string(length, 'n'));
    ASSERT_TRUE(WriteFileAtomically(target, Bytes("long"))) << length << ": " << LastFileError();
    EXPECT_EQ(*ReadWholeFile(target, 100), Bytes("long"));
  }
}

// A small file system of its own (as root): a write that does not fit leaves the old file whole and no
// temporary file behind.
TEST(Files, AtomicWriteOnAFullDiskKeepsTheOldFile) {
  TScratchDir dir;
  const std::string disk = dir.File("disk");
  std::filesystem::create_directory(disk);
  if (::geteuid() != 0 || ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "needs root to mount a small tmpfs";
  const std::string target = disk + "/good.bmp";
  EXPECT_TRUE(WriteFileAtomically(target, Bytes("the good file")));
  EXPECT_FALSE(WriteFileAtomically(target, std::vector<BYTE>(1 << 20, 7)));
  EXPECT_EQ(LastFileError(), "No space left on device");
  EXPECT_EQ(*ReadWholeFile(target, 100), Bytes("the good file"));
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(disk))
    ++entries;
  EXPECT_EQ(entries, 1);
  ::umount(disk.c_str());
}

// The screen shots and printed pages: a picture that does not fit leaves the old one whole.
TEST(Files, APngFileOnAFullDiskKeepsTheOldPicture) {
  TScratchDir dir;
  const std::string disk = dir.File("disk");
  std::filesystem::create_directory(disk);
  if (::geteuid() != 0 || ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "needs root to mount a small tmpfs";
  const std::string target = disk + "/shot.png";
  QImage small(4, 3, QImage::Format_RGB32);
  small.fill(qRgb(10, 200, 30));
  ASSERT_TRUE(WritePngFile(target, small));
  QImage noise(512, 512, QImage::Format_RGB32); // no PNG packs it under the disk's 64 KiB
  std::uint32_t seed = 1;
  for (int y = 0; y < noise.height(); ++y)
    for (int x = 0; x < noise.width(); ++x)
      noise.setPixel(x, y, (seed = seed * 1664525u + 1013904223u) >> 8);
  EXPECT_FALSE(WritePngFile(target, noise));
  EXPECT_EQ(QImage(QString::fromStdString(target)).convertToFormat(QImage::Format_RGB32), small);
  ::umount(disk.c_str());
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

// What sits at the target decides how it is written: a link is followed and the file it names replaced
// (the link stays), a FIFO or device takes the bytes directly, a directory is refused.
TEST(Files, OutputsFollowLinksWriteDevicesAndFifosAndRefuseDirectories) {
  TScratchDir dir;
  const std::string file = dir.File("real.bmp"), link = dir.File("link.bmp"), dangling = dir.File("dangling.bmp");
  ASSERT_TRUE(WriteFileAtomically(file, Bytes("old")));
  std::filesystem::create_symlink("real.bmp", link);
  std::filesystem::create_symlink("made.bmp", dangling);
  ASSERT_TRUE(WriteFileAtomically(link, Bytes("new"))) << LastFileError();
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(*ReadWholeFile(file, 100), Bytes("new"));
  ASSERT_TRUE(WriteFileAtomically(dangling, Bytes("made"))) << LastFileError();
  EXPECT_TRUE(std::filesystem::is_symlink(dangling));
  EXPECT_EQ(*ReadWholeFile(dir.File("made.bmp"), 100), Bytes("made"));

  ASSERT_TRUE(WriteFileAtomically("/dev/null", Bytes("gone"))) << LastFileError();
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));

  const std::string fifo = dir.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The reader opens without waiting; the writer then finds it there.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(WriteFileAtomically(fifo, Bytes("piped"))) << LastFileError();
  char got[16] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 5);
  EXPECT_STREQ(got, "piped");
  ::close(reader);
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));

  std::filesystem::create_directory(dir.Path() / "folder");
  EXPECT_FALSE(WriteFileAtomically(dir.File("folder"), Bytes("x")));
  EXPECT_EQ(LastFileError(), "is a directory");
  std::filesystem::create_directory_symlink("folder", dir.Path() / "folder-link");
  EXPECT_FALSE(WriteFileAtomically(dir.File("folder-link"), Bytes("x")));
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "folder"));
}

// An output that is not committed leaves the old file as it was and nothing beside it.
TEST(Files, AnOutputDroppedBeforeItsCommitLeavesTheOldFile) {
  TScratchDir dir;
  const std::string target = dir.File("out.pdf");
  ASSERT_TRUE(WriteFileAtomically(target, Bytes("old")));
  {
    const auto output = TOutputFile::Create(target);
    ASSERT_TRUE(output);
    ASSERT_TRUE(output->Write(Bytes("half")));
  }
  EXPECT_EQ(*ReadWholeFile(target, 100), Bytes("old"));
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    ++entries;
  EXPECT_EQ(entries, 1);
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
