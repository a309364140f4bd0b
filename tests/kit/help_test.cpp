// @file The kit's help screen as the program reads it: the description names bitmaps, button scripts
// and a help file that exist, every rectangle fits the screen and its bitmaps, and the help file's
// pages, links and pictures agree with each other and with the kit.
#include "help/help_file.h"
#include "images/bmpfile.h"
#include "palette.h"
#include "scenes/script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace {
const std::string KitDir = LIKOTON_KIT_DIR;
// The help screen's client area: its 556 x 347 window less the border.
constexpr int ClientWidth = 554, ClientHeight = 345;
constexpr int ScrollBarWidth = 17;

// A data path of the scripts ("help\\x.bmp") as a file of the built kit.
std::string KitPath(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  return KitDir + "/" + name;
}

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

Rect FourInts(char* line) {
  std::int16_t a, b, c, d;
  ReadFourInts(line, a, b, c, d);
  return {a, b, c, d};
}

std::vector<int> Ints(char* line) {
  std::vector<int> values;
  for (char* rest = line; rest != nullptr;) {
    char* field = nullptr;
    rest = NextField(rest, field, ',');
    if (field != nullptr && *TrimSpaces(field) != 0) values.push_back(ScriptInt(field));
  }
  return values;
}

std::map<int, std::string> ScriptLines(const std::string& path) {
  std::map<int, std::string> lines;
  ReadScriptLines(path, [&](char* line, int number) {
    lines[number] = TrimSpaces(line);
    return true;
  });
  return lines;
}

TDib8 KitBitmap(const std::string& name) {
  const auto image = ReadBmp8(KitPath(name));
  EXPECT_TRUE(image.has_value()) << name;
  if (!image) return {};
  const auto palette = KitPalette();
  EXPECT_TRUE(std::equal(palette.begin(), palette.end(), image->colors.begin(), image->colors.end(),
                         [](const RGBQUAD& a, const RGBQUAD& b) {
                           return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
                         }))
      << name << " is not in the kit palette";
  return *image;
}

struct HelpScreen {
  std::map<int, std::string> lines;
  HelpScreen() : lines(ScriptLines(KitDir + "/help/Help.scr")) {}
  std::string Line(int n) { return lines.count(n) ? lines[n] : std::string(); }
  Rect RectOf(int n) {
    std::string text = Line(n);
    return FourInts(text.data());
  }
};

TEST(KitHelp, DescriptionNamesBitmapsAndButtonsThatFitTheScreen) {
  HelpScreen help;
  ASSERT_GE(help.lines.size(), 11u);
  const Rect drag = help.RectOf(0), text = help.RectOf(8);
  EXPECT_TRUE(drag.left >= 0 && drag.top >= 0 && drag.right <= ClientWidth && drag.bottom <= ClientHeight);
  EXPECT_GT(drag.right - drag.left, 100);
  // The text view lies inside the black frame that the screen draws from (80, 26) to the client's
  // right and bottom less 3.
  EXPECT_EQ(text.left, 81);
  EXPECT_EQ(text.top, 27);
  EXPECT_LE(text.right, ClientWidth - 3);
  EXPECT_LE(text.bottom, ClientHeight - 3);

  const TDib8 background = KitBitmap(help.Line(1));
  EXPECT_EQ(background.width, ClientWidth);
  EXPECT_EQ(background.height, ClientHeight);
  // The page area shows the help page's own colour, so the text view joins it without an edge.
  for (int y = text.top; y < text.bottom; y += 7)
    for (int x = text.left; x < text.right; x += 7)
      ASSERT_EQ(background.pixels[std::size_t(y) * std::size_t(background.width) + std::size_t(x)],
                KitHelpBackgroundIndex)
          << x << ", " << y;

  // The close button: a description line of twelve numbers whose pictures lie in the button sheet.
  const TDib8 sheet = KitBitmap(help.Line(2));
  std::string closeLine = help.Line(4);
  const std::vector<int> close = Ints(closeLine.data());
  ASSERT_EQ(close.size(), 12u);
  EXPECT_LE(close[0] + close[2], drag.left); // beside the drag rectangle, not in it
  for (int k = 4; k < 12; k += 2) {
    EXPECT_LE(close[std::size_t(k)] + close[2], sheet.width);
    EXPECT_LE(close[std::size_t(k) + 1] + close[3], sheet.height);
  }
  EXPECT_FALSE(help.Line(3).empty()); // the picture prefix
}

TEST(KitHelp, PageButtonScriptsNameStripsThatHoldTheirFrames) {
  HelpScreen help;
  const Rect text = help.RectOf(8);
  for (int line = 5; line <= 7; ++line) {
    SCOPED_TRACE(help.Line(line));
    ASSERT_TRUE(std::filesystem::exists(KitPath(help.Line(line))));
    auto script = ScriptLines(KitPath(help.Line(line)));
    ASSERT_GE(script.size(), 4u);
    // The strip, and the picture at rest, loaded alone while the page has not been opened.
    char* strip_name = nullptr;
    char* static_name = nullptr;
    char* load_now = nullptr;
    NextField(NextField(NextField(script[0].data(), strip_name, ','), static_name, ','), load_now, ',');
    ASSERT_NE(static_name, nullptr);
    ASSERT_NE(load_now, nullptr);
    EXPECT_EQ(ScriptInt(TrimSpaces(load_now)), 0);
    const TDib8 strip = KitBitmap(TrimSpaces(strip_name));
    const TDib8 rest = KitBitmap(TrimSpaces(static_name));
    const std::vector<int> place = Ints(script[1].data()), size = Ints(script[2].data());
    ASSERT_EQ(place.size(), 2u);
    ASSERT_EQ(size.size(), 2u);
    EXPECT_EQ(rest.width, size[0]);
    EXPECT_EQ(rest.height, size[1]);
    // In the column left of the page, on the screen.
    EXPECT_GE(place[0], 0);
    EXPECT_LE(place[0] + size[0], text.left - 1);
    EXPECT_LE(place[1] + size[1], ClientHeight);
    // Four or more frames shown in the cycle, each inside the strip.
    EXPECT_GE(script.size(), 3u + 5u);
    for (std::size_t k = 3; k < script.size(); ++k) {
      const std::vector<int> frame = Ints(script[int(k)].data());
      ASSERT_EQ(frame.size(), 2u);
      EXPECT_LE(frame[0] + size[0], strip.width);
      EXPECT_LE(frame[1] + size[1], strip.height);
    }
  }
}

TEST(KitHelp, HelpFileHasLinkedPagesAndPicturesThatExist) {
  HelpScreen help;
  const Rect text = help.RectOf(8);
  std::string error;
  const auto file = THelpFile::Open(KitPath(help.Line(10)), &error);
  ASSERT_NE(file, nullptr) << error;

  std::map<int, THelpPage> pages;
  for (const THelpIndexEntry& entry : file->Index()) {
    const auto page = file->ReadPage(entry.offset);
    ASSERT_TRUE(page.has_value()) << "page " << entry.page;
    EXPECT_FALSE(page->damaged);
    pages[entry.page] = *page;
  }
  // The three pages of the page buttons and more, reached through links.
  for (int page : {1, 2, 3})
    ASSERT_TRUE(pages.count(page)) << "page " << page;
  EXPECT_GE(pages.size(), 5u);
  // Page 2 is taller than the view, so it scrolls.
  EXPECT_GT(pages[2].height, text.bottom - text.top);

  std::set<int> linked = {1, 2, 3};
  int smallPictures = 0, largePictures = 0;
  for (const auto& [number, page] : pages) {
    std::set<int> anchors;
    for (const THelpRecord& r : page.records)
      if (r.type == HelpAnchor) anchors.insert(r.anchor);
    // The screen opens page 1 at anchor 1.
    if (number == 1) {
      EXPECT_TRUE(anchors.count(1));
    }
    for (const THelpRecord& r : page.records) {
      // Nothing lies under the scroll bar of a page taller than the view.
      if (r.type != HelpAnchor) {
        EXPECT_LE(r.right, text.right - text.left - ScrollBarWidth) << "page " << number;
      }
      if (r.type == HelpLink) {
        linked.insert(r.target);
        ASSERT_TRUE(pages.count(r.target)) << "link to page " << r.target;
        if (r.anchor != 0) {
          const auto& target = pages[r.target].records;
          EXPECT_TRUE(std::any_of(target.begin(), target.end(),
                                  [&](const THelpRecord& a) { return a.type == HelpAnchor && a.anchor == r.anchor; }))
              << "link to page " << r.target << " anchor " << int(r.anchor);
        }
      }
      if (r.type == HelpPicture) {
        const TDib8 picture = KitBitmap(help.Line(3) + r.text);
        // The picture is drawn one pixel inside its box.
        EXPECT_EQ(picture.width, r.right - r.left - 2) << r.text;
        EXPECT_EQ(picture.height, r.bottom - r.top - 2) << r.text;
        (picture.width > 100 && picture.height > 100 ? largePictures : smallPictures) += 1;
      }
    }
  }
  EXPECT_EQ(linked.size(), pages.size()); // every page can be reached
  EXPECT_GE(smallPictures, 5);
  EXPECT_GE(largePictures, 1);
}
} // namespace
