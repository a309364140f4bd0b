// @file The kit's interface art fits the program's layout: every interface bitmap the program loads exists
// at the size its place needs, in the kit palette; the button sheet holds every picture the button table
// cuts from it; the cover animation joins the two bottom panels; the label plates are in index 199; the
// scene scripts name their pictures, effect and music, and their objects fit their strips.
#include "palette.h"

#include "images/bmpfile.h"
#include "scenes/button_table.h"
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {
const std::string KitDir = LIKOTON_KIT_DIR;

std::optional<TDib8> KitBitmap(const std::string& name) { return ReadBmp8(KitDir + "/" + name); }

bool InKitPalette(const TDib8& image) {
  const auto palette = KitPalette();
  if (image.colors.size() != palette.size()) return false;
  for (std::size_t i = 0; i < palette.size(); ++i)
    if (image.colors[i].rgbRed != palette[i].rgbRed || image.colors[i].rgbGreen != palette[i].rgbGreen ||
        image.colors[i].rgbBlue != palette[i].rgbBlue)
      return false;
  return true;
}

BYTE Pixel(const TDib8& image, int x, int y) { return image.pixels[std::size_t(y) * std::size_t(image.width) + x]; }

// Every pixel of the rectangle (left, top) - (right, bottom), right and bottom excluded, is `index`.
void ExpectFilled(const TDib8& image, int left, int top, int right, int bottom, int index, const char* what) {
  int wrong = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      wrong += Pixel(image, x, y) != index;
  EXPECT_EQ(wrong, 0) << what;
}

struct Size {
  const char* path;
  int width, height;
};
} // namespace

TEST(KitInterface, BitmapsHaveTheSizesOfTheirPlaces) {
  const Size sizes[] = {{"interfac/caption.bmp", 640, 43},
                        {"interfac/bottom0.bmp", 640, 92},
                        {"interfac/bottom.bmp", 640, 92},
                        {"interfac/covermv.bmp", 444, 876}};

  for (const Size& size : sizes) {
    const auto image = KitBitmap(size.path);
    ASSERT_TRUE(image.has_value()) << size.path;
    EXPECT_EQ(image->width, size.width) << size.path;
    EXPECT_EQ(image->height, size.height) << size.path;
    EXPECT_TRUE(InKitPalette(*image)) << size.path;
  }
}

// Every first-row button of the program's button table finds its pictures inside the button sheet, and
// its pressed picture differs from the resting one, so that a press shows; every category strip holds the
// four frames of the animated buttons at their size.
TEST(KitInterface, ButtonPicturesLieWhereTheButtonTableCutsThem) {
  const auto sheet = KitBitmap("interfac/king_btn.bmp");
  ASSERT_TRUE(sheet.has_value());
  EXPECT_TRUE(InKitPalette(*sheet));
  for (int slot = 0; slot < FirstAnimatedButtonSlot; ++slot) {
    const BTNDEF& button = ProgramButtons[std::size_t(slot)];
    std::vector<TPoint> pictures{button.UpPos, button.DownPos};
    if (button.Kind != 0) pictures.push_back(button.OnPos);
    for (const TPoint& at : pictures) {
      EXPECT_TRUE(at.x >= 0 && at.y >= 0 && at.x + button.W <= sheet->width && at.y + button.H <= sheet->height)
          << char(button.Id);
    }
    int different = 0;
    for (int y = 0; y < button.H; ++y)
      for (int x = 0; x < button.W; ++x)
        different += Pixel(*sheet, button.UpPos.x + x, button.UpPos.y + y) !=
                     Pixel(*sheet, button.DownPos.x + x, button.DownPos.y + y);
    EXPECT_GT(different, button.W * button.H / 4) << char(button.Id);
  }
  for (int i = 0; i < AnimatedButtonCount; ++i) {
    const BTNDEF& button = ProgramButtons[std::size_t(FirstAnimatedButtonSlot + i)];
    std::string path(AnimatedButtonStrips[std::size_t(i)]);
    std::replace(path.begin(), path.end(), '\\', '/');
    const auto strip = KitBitmap(path);
    ASSERT_TRUE(strip.has_value()) << path;
    for (const TPoint& frame : AnimatedButtonFrames)
      EXPECT_TRUE(frame.x + button.W <= strip->width && frame.y + button.H <= strip->height) << path;
  }
}

// Every file that the program's file-name table names is in the kit; its bitmaps have their places' sizes:
// the title pictures, the category strips and the reference-face strip.
TEST(KitInterface, EveryFileOfTheFileNameTableIsThere) {
  for (std::size_t record = 0; record < FileNameTable.size(); ++record) {
    std::string path(FileNameTable[record]);
    std::replace(path.begin(), path.end(), '\\', '/');
    if (record < 2) path += ".TTF";
    EXPECT_TRUE(std::filesystem::is_regular_file(KitDir + "/" + path)) << path;
    if (!path.ends_with(".bmp")) continue;
    const auto image = KitBitmap(path);
    ASSERT_TRUE(image.has_value()) << path;
    const bool title = record < 6, reference = record == 18;
    EXPECT_EQ(image->width, title ? 196 : 140) << path;
    EXPECT_EQ(image->height, title ? 87 : reference ? 73 : 34) << path;
    EXPECT_TRUE(InKitPalette(*image)) << path;
  }
}

TEST(KitInterface, CoverAnimationJoinsTheClosedAndTheOpenPanel) {
  const auto cover = KitBitmap("interfac/covermv.bmp");
  const auto closed = KitBitmap("interfac/bottom0.bmp");
  const auto open = KitBitmap("interfac/bottom.bmp");
  ASSERT_TRUE(cover && closed && open);
  // Frame k is the band at y 73k, drawn at (98, 407) of the frame, that is (98, 19) of the panel.
  int firstWrong = 0, lastWrong = 0;
  for (int y = 0; y < 73; ++y)
    for (int x = 0; x < 444; ++x) {
      firstWrong += Pixel(*cover, x, y) != Pixel(*closed, 98 + x, 19 + y);
      lastWrong += Pixel(*cover, x, 73 * 11 + y) != Pixel(*open, 98 + x, 19 + y);
    }
  EXPECT_EQ(firstWrong, 0);
  EXPECT_EQ(lastWrong, 0);
  // Outside the band the two panels are the same picture.
  int outside = 0;
  for (int y = 0; y < 92; ++y)
    for (int x = 0; x < 640; ++x)
      if (x < 98 || x >= 542 || y < 19) outside += Pixel(*closed, x, y) != Pixel(*open, x, y);
  EXPECT_EQ(outside, 0);
}

TEST(KitInterface, TitleAndHintPlatesAreInTheLabelBackground) {
  const auto caption = KitBitmap("interfac/caption.bmp");
  const auto open = KitBitmap("interfac/bottom.bmp");
  ASSERT_TRUE(caption && open);
  ExpectFilled(*caption, 55, 9, 586, 26, KitCaptionDarkIndex, "title box");
  ExpectFilled(*open, 122, 420 - 388, 523, 437 - 388, KitCaptionDarkIndex, "hint line");
}

namespace {
// The meaningful lines of a kit script (comments and blank lines left out), each trimmed of spaces.
std::vector<std::string> ScriptLines(const std::string& name) {
  std::vector<std::string> lines;
  std::ifstream file(KitDir + "/" + name, std::ios::binary);
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == ';' || line.find_first_not_of(' ') == std::string::npos) continue;
    line.erase(0, line.find_first_not_of(' '));
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

std::vector<int> Numbers(const std::string& line) {
  std::vector<int> numbers;
  std::stringstream fields(line);
  std::string field;
  while (std::getline(fields, field, ','))
    numbers.push_back(std::atoi(field.c_str()));
  return numbers;
}

// A script's file name ("collag\x.bmp") as a path in the kit.
std::string KitPath(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

struct ObjectScript {
  std::vector<std::string> header;
  std::vector<std::vector<int>> frames, path;
};

ObjectScript ReadObjectScript(const std::string& name) {
  ObjectScript script;
  std::vector<std::vector<int>>* section = nullptr;
  for (const std::string& line : ScriptLines(name)) {
    if (line[0] == '$')
      section = &script.frames;
    else if (line[0] == '#')
      section = &script.path;
    else if (section)
      section->push_back(Numbers(line));
    else
      script.header.push_back(line);
  }
  return script;
}
} // namespace

TEST(KitScenes, ScenesNameTheirBackgroundEffectAndLoopingMusic) {
  struct Expected {
    const char* script;
    const char* effect;
    const char* music;
  };
  for (const Expected& scene : {Expected{"collag/titul.scr", "9", "sound\\titul.wav"},
                                Expected{"collag/master.scr", "NUL", "sound\\master.wav"}}) {
    const auto lines = ScriptLines(scene.script);
    ASSERT_GE(lines.size(), 12u) << scene.script;
    const auto background = KitBitmap(KitPath(lines[0]));
    ASSERT_TRUE(background.has_value()) << scene.script;
    EXPECT_EQ(background->width, 640);
    EXPECT_EQ(background->height, 345);
    EXPECT_TRUE(InKitPalette(*background));
    EXPECT_EQ(lines[1], scene.effect) << scene.script;
    EXPECT_EQ(lines[6], scene.music) << scene.script;
    EXPECT_EQ(lines[7], "1") << scene.script;
  }
  // Each title picture is revealed in about one and a half seconds: with 1.2 s of budget the effects of the
  // cycle finish in 1.4 to 1.6 s at 60 ms a step on a 196 x 87 picture.
  EXPECT_EQ(ScriptLines("collag/titul.scr")[2], "1200");
}

// Every scene object's strip holds its frames, it stays in the scene and never passes over another object
// (a transparent one would show the background through it), and each scene has a transparent object, a
// moving one, one that shrinks away and removes itself, and one with a hint and the hand cursor; the menu
// scene's objects lie clear of the editor's windows.
TEST(KitScenes, ObjectsFitTheirStripsAndShowEveryKindOfBehaviour) {
  for (const char* sceneScript : {"collag/titul.scr", "collag/master.scr"}) {
    const auto lines = ScriptLines(sceneScript);
    bool transparent = false, moving = false, shrinksAway = false, hintAndHand = false;
    struct Area {
      int left, top, right, bottom;
    };
    std::vector<std::vector<Area>> areas; // per object, every place it takes
    for (std::size_t i = 11; i < lines.size(); ++i) {
      const std::string objectName = KitPath(lines[i].substr(0, lines[i].find(',')));
      const ObjectScript object = ReadObjectScript(objectName);
      ASSERT_EQ(object.header.size(), 12u) << objectName;
      const auto strip = KitBitmap(KitPath(object.header[0]));
      ASSERT_TRUE(strip.has_value()) << objectName;
      EXPECT_TRUE(InKitPalette(*strip)) << objectName;
      const auto place = Numbers(object.header[1]);
      ASSERT_EQ(place.size(), 4u) << objectName;
      const int w = place[2], h = place[3];
      ASSERT_GE(object.frames.size(), 2u) << objectName;
      for (std::size_t f = 1; f < object.frames.size(); ++f) {
        EXPECT_LE(object.frames[f][0] + w, strip->width) << objectName;
        EXPECT_LE(object.frames[f][1] + h, strip->height) << objectName;
      }
      bool shrinks = false, removes = false;
      std::set<std::pair<int, int>> positions{{place[0], place[1]}};
      for (std::size_t s = 1; s < object.path.size(); ++s) {
        const auto& step = object.path[s];
        ASSERT_EQ(step.size(), 3u) << objectName;
        if (step[2] == 5) {
          shrinks = true;
          continue;
        }
        removes = removes || step[2] == 4;
        positions.insert({step[0], step[1]});
        EXPECT_TRUE(step[0] >= 0 && step[1] >= 0 && step[0] + w <= 640 && step[1] + h <= 345) << objectName;
      }
      areas.emplace_back();
      for (const auto& [x, y] : positions)
        areas.back().push_back({x, y, x + w, y + h});
      transparent = transparent || object.header[11] == "255";
      moving = moving || positions.size() > 1;
      shrinksAway = shrinksAway || (shrinks && removes);
      hintAndHand = hintAndHand || (object.header[4] != "NUL" && object.header[5] == "HANDCURS");
    }
    EXPECT_TRUE(transparent && moving && shrinksAway && hintAndHand) << sceneScript;
    // The menu scene lies behind the editor: its objects keep clear of the canvas, the picker (or the
    // reference faces) and the category buttons, in scene coordinates.
    if (std::string(sceneScript) == "collag/master.scr") {
      const Area editor[] = {{26, 0, 298, 345}, {308, 11, 605, 261}, {307, 267, 606, 340}};
      for (std::size_t i = 0; i < areas.size(); ++i)
        for (const Area& a : areas[i])
          for (const Area& b : editor)
            EXPECT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
                << "object " << i << " lies under the editor's window at " << b.left << ", " << b.top;
    }
    for (std::size_t i = 0; i < areas.size(); ++i)
      for (std::size_t j = i + 1; j < areas.size(); ++j)
        for (const Area& a : areas[i])
          for (const Area& b : areas[j])
            EXPECT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
                << sceneScript << ": objects " << i << " and " << j;
  }
}
