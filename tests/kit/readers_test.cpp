// @file The kit read back through the program's own readers: the two scenes and their objects as the
// scene windows read them on the virtual display, the help description and its page-button scripts, and
// every page of the help file. Each value the scripts hold arrives; nothing is left at its default.
#include "help/help.h"
#include "help/help_file.h"
#include "images/bmpfile.h"
#include "palette.h"
#include "platform/win/virtual_display.h"
#include "scenes/collage.h"
#include "scenes/script.h"
#include "stand_in_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <utility>

namespace {
const std::string KitDir = LIKOTON_KIT_DIR;

// A data path of the scripts ("collag\\x.bmp") as a file of the built kit.
std::string KitPath(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  return KitDir + "/" + name;
}

// How many lines of each section an object script holds after the section's first (settings) line.
struct SectionLines {
  int frames = 0, path = 0;
};

SectionLines CountSections(const std::string& script) {
  SectionLines count;
  int* section = nullptr;
  bool first = false;
  ReadScriptLines(script, [&](char* line, int) {
    if (line[0] == '$' || line[0] == '#') {
      section = line[0] == '$' ? &count.frames : &count.path;
      first = true;
    } else if (section != nullptr && !std::exchange(first, false)) {
      ++*section;
    }
    return true;
  });
  return count;
}

class KitReaders : public testing::Test {
protected:
  void SetUp() override {
    // Data paths are relative to the program directory, which is current.
    std::filesystem::current_path(KitDir);
    frame_.Create();
  }
  TVirtualDisplay display_;
  TPalette palette_{[] {
    const auto entries = KitPaletteEntries();
    return std::vector<PALETTEENTRY>(entries.begin(), entries.end());
  }()};
  TStandInFrame frame_;
};

TEST_F(KitReaders, ScenesGetTheirBackgroundMusicAndEveryObjectItsStripFramesAndPath) {
  for (const char* script : {"collag\\titul.scr", "collag\\master.scr"}) {
    SCOPED_TRACE(script);
    TCollage scene(&frame_, 998, script, TRect{0, 43, 640, 388}, palette_, true, 345, 345);
    ASSERT_TRUE(scene.Background());
    EXPECT_EQ(scene.Background().Width(), 640);
    EXPECT_EQ(scene.Background().Height(), 345);
    ASSERT_FALSE(scene.Music().file.empty());
    EXPECT_TRUE(std::filesystem::is_regular_file(KitPath(scene.Music().file))) << scene.Music().file;
    EXPECT_TRUE(scene.Music().loop);
    scene.Create();
    display_.Pump();

    int objectLines = 0;
    ReadScriptLines(script, [&](char*, int number) {
      objectLines += number >= 11;
      return true;
    });
    ASSERT_GT(objectLines, 0);
    ASSERT_EQ(int(scene.Objects().size()), objectLines);
    for (const auto& object : scene.Objects()) {
      const TBitmap& strip = object->Strip();
      ASSERT_TRUE(strip);
      EXPECT_GT(object->Attr.W, 0);
      EXPECT_GT(object->Attr.H, 0);
      for (const TPoint& frame : object->Frames())
        EXPECT_TRUE(frame.x + object->Attr.W <= strip.Width() && frame.y + object->Attr.H <= strip.Height());
      EXPECT_FALSE(object->Path().empty());
    }
  }
}

// Each object's frame and path sections arrive whole: the object holds as many frames and steps as its
// script has lines (a script without a section gets one frame and one step of its own).
TEST_F(KitReaders, ObjectScriptsArriveWhole) {
  for (const char* script : {"collag\\titul.scr", "collag\\master.scr"}) {
    std::vector<std::string> objectScripts;
    ReadScriptLines(script, [&](char* line, int number) {
      if (number >= 11) objectScripts.push_back(TrimSpaces(std::string(line, std::strcspn(line, ",")).data()));
      return true;
    });
    TBitmap background(640, 345);
    for (const std::string& name : objectScripts) {
      SCOPED_TRACE(name);
      TCollObject object(&frame_, 0, palette_, name, background, 0, 1, 1);
      const SectionLines lines = CountSections(name);
      EXPECT_EQ(int(object.Frames().size()), std::max(lines.frames, 1));
      EXPECT_EQ(int(object.Path().size()), std::max(lines.path, 1));
      ASSERT_TRUE(object.Strip());
    }
  }
}

TEST_F(KitReaders, HelpDescriptionAndPageButtonScriptsReadWhole) {
  const auto script = TScriptFile::Open(HelpDescriptionFile);
  ASSERT_NE(script, nullptr);
  const THelpDescription description = ReadHelpDescription(*script);
  EXPECT_GT(description.drag[2], description.drag[0]);
  EXPECT_GT(description.drag[3], description.drag[1]);
  EXPECT_GT(description.text[2], description.text[0]);
  EXPECT_GT(description.text[3], description.text[1]);
  for (const std::string* bitmap : {&description.background, &description.buttonBitmap}) {
    ASSERT_FALSE(bitmap->empty());
    TPalette slot;
    EXPECT_TRUE(LoadBmpFile(*bitmap, slot)) << *bitmap;
  }
  EXPECT_FALSE(description.picturePrefix.empty());
  ASSERT_TRUE(description.closeButton.has_value());
  EXPECT_GT(description.closeButton->W, 0);
  EXPECT_GT(description.closeButton->H, 0);

  for (const std::string& name : description.pageButtonScript) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(name.empty());
    const auto buttonScript = TScriptFile::Open(name);
    ASSERT_NE(buttonScript, nullptr);
    const TBUTTONSCRIPT button = ReadButtonScript(*buttonScript);
    TPalette slot;
    const TBitmap strip = LoadBmpFile(button.StripFile, slot);
    ASSERT_TRUE(strip) << button.StripFile;
    EXPECT_GT(button.W, 0);
    EXPECT_GT(button.H, 0);
    EXPECT_GE(button.FrameCount, 4);
    for (int k = 0; k <= button.FrameCount; ++k) {
      const TPoint frame = button.Frames[std::size_t(k)];
      EXPECT_TRUE(frame.x + button.W <= strip.Width() && frame.y + button.H <= strip.Height()) << "frame " << k;
    }
  }

  ASSERT_FALSE(description.textFile.empty());
  std::string error;
  const auto file = THelpFile::Open(description.textFile, &error);
  ASSERT_NE(file, nullptr) << error;
  ASSERT_FALSE(file->Index().empty());
  for (const THelpIndexEntry& entry : file->Index()) {
    const std::uint32_t offset = file->FindPageOffset(entry.page);
    ASSERT_NE(offset, 0u) << "page " << entry.page;
    const auto page = file->ReadPage(offset);
    ASSERT_TRUE(page.has_value()) << "page " << entry.page;
    EXPECT_FALSE(page->damaged) << "page " << entry.page;
    EXPECT_FALSE(page->records.empty()) << "page " << entry.page;
  }
}
} // namespace
