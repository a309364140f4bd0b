// @file The generated demo kit is complete and consistent: every drawing at its size in the shared
// palette, reference faces whose portraits, pictures and hot spots agree, the fonts, and a generator
// that makes the same bytes every time.
#include "catalogue.h"
#include "drawings.h"
#include "editor/hot_spots.h"
#include "editor/portrait_file.h"
#include "generate.h"
#include "images/imgarc.h"
#include "palette.h"
#include "platform/sys/files.h"
#include "portrait.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <unistd.h>

namespace {
const std::string KitDir = LIKOTON_KIT_DIR;

// The kit's drawings as the program reads them from its archive, decoded once for all tests.
class KitArchive {
public:
  static KitArchive& Get() {
    static KitArchive archive;
    return archive;
  }
  ImgArc& Reader() { return reader_; }
  const TDib8* Drawing(int category, int number) {
    const std::string name = KitMemberName(category, number);
    auto found = cache_.find(name);
    if (found == cache_.end()) {
      std::optional<TDib8> image;
      const int member = reader_.FindMember(name);
      if (member >= 0)
        if (auto block = reader_.LoadMemberBlock(member)) image = Dib8FromBlock(*block);
      found = cache_.emplace(name, std::move(image)).first;
    }
    return found->second ? &*found->second : nullptr;
  }

private:
  KitArchive() : reader_(KitDir + "/lkt.img") {}
  ImgArc reader_;
  std::map<std::string, std::optional<TDib8>> cache_;
};

std::vector<std::uint8_t> ReadKitFile(const std::string& name) {
  return ReadWholeFile(KitDir + "/" + name, std::size_t{16} << 20).value_or(std::vector<std::uint8_t>{});
}

std::string FaceFile(int face, const char* extension) {
  char name[32];
  std::snprintf(name, sizeof name, "collag/v%05d.%s", face, extension);
  return name;
}

bool IsGreyOrWhite(BYTE index) {
  return index == KitWhiteIndex || (index >= KitGreyFirst && index < KitGreyFirst + KitGreyCount);
}
} // namespace

TEST(KitPalette, HasItsFixedPoints) {
  const auto palette = KitPalette();
  auto rgb = [&](int i) { return std::array<int, 3>{palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue}; };
  EXPECT_EQ(rgb(KitBlackIndex), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(rgb(KitWhiteIndex), (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(KitBlackIndex, 0);
  EXPECT_EQ(KitWhiteIndex, 255);
  EXPECT_EQ(KitLightTextIndex, 15);
  EXPECT_EQ(KitCaptionDarkIndex, 199);
  EXPECT_EQ(KitButtonCaptionIndex, 67);
  std::set<int> greys;
  int helpBackground = 0;
  for (int i = 0; i < 256; ++i) {
    if (i != KitWhiteIndex) {
      EXPECT_NE(rgb(i), (std::array<int, 3>{255, 255, 255})) << i;
    }
    if (rgb(i) == std::array<int, 3>{172, 208, 176}) ++helpBackground;
    if (rgb(i)[0] == rgb(i)[1] && rgb(i)[1] == rgb(i)[2] && i != KitWhiteIndex) greys.insert(rgb(i)[0]);
  }
  EXPECT_EQ(helpBackground, 1);
  EXPECT_GE(greys.size(), 48u);
  // Light text on the dark background, dark captions: the interface colours read as intended.
  EXPECT_GT(rgb(KitLightTextIndex)[0] + rgb(KitLightTextIndex)[1], 400);
  EXPECT_LT(rgb(KitCaptionDarkIndex)[0] + rgb(KitCaptionDarkIndex)[1] + rgb(KitCaptionDarkIndex)[2], 200);
  EXPECT_LT(rgb(KitButtonCaptionIndex)[0] + rgb(KitButtonCaptionIndex)[1] + rgb(KitButtonCaptionIndex)[2], 200);
  // The grey ramp maps levels to greys, and only white to white.
  EXPECT_EQ(KitGreyIndex(255), KitWhiteIndex);
  EXPECT_NE(KitGreyIndex(254), KitWhiteIndex);
  EXPECT_EQ(KitGreyIndex(0), KitGreyFirst);
}

TEST(Kit, ArchiveHoldsEveryDrawingAtItsSizeInThePalette) {
  ImgArc& reader = KitArchive::Get().Reader();
  ASSERT_EQ(reader.MemberCount(), 589 + ReferenceFaceCount);
  EXPECT_TRUE(reader.Compressed());
  const auto palette = KitPalette();
  EXPECT_EQ(reader.ColorTable(), std::vector<RGBQUAD>(palette.begin(), palette.end()));
  for (int c = -1; c < PartCategoryCount; ++c) {
    const int count = c < 0 ? ReferenceFaceCount : PartCategories[std::size_t(c)].drawingCount;
    const int width = c < 0 ? ReferencePictureWidth : PartCategories[std::size_t(c)].width;
    const int height = c < 0 ? ReferencePictureHeight : PartCategories[std::size_t(c)].height;
    for (int n = 1; n <= count; ++n) {
      SCOPED_TRACE(KitMemberName(c, n));
      const TDib8* drawing = KitArchive::Get().Drawing(c, n);
      ASSERT_NE(drawing, nullptr);
      EXPECT_EQ(drawing->width, width);
      EXPECT_EQ(drawing->height, height);
      std::size_t drawn = 0;
      for (BYTE index : drawing->pixels) {
        ASSERT_TRUE(IsGreyOrWhite(index)) << int(index);
        drawn += index != KitWhiteIndex;
      }
      EXPECT_GE(drawn, 12u); // even a lone mole is a mark of some size
    }
  }
}

// Nothing is cut off at a drawing's edges: the border is white, except where necks and shoulders run
// off the bottom of the canvas.
TEST(Kit, DrawingsAreNotClippedAtTheirEdges) {
  for (int c = 0; c < PartCategoryCount; ++c) {
    const TPartCategory& category = PartCategories[std::size_t(c)];
    const bool runsOff = c == 5;
    for (int n = 1; n <= category.drawingCount; ++n) {
      const TDib8* drawing = KitArchive::Get().Drawing(c, n);
      ASSERT_NE(drawing, nullptr);
      auto white = [&](int x, int y) { return drawing->pixels[std::size_t(y) * drawing->width + x] == KitWhiteIndex; };
      int touching = 0;
      for (int x = 0; x < drawing->width; ++x)
        touching += !white(x, 0) + (runsOff ? 0 : !white(x, drawing->height - 1));
      for (int y = 0; y < drawing->height; ++y)
        touching += runsOff && y > 90 ? 0 : !white(0, y) + !white(drawing->width - 1, y);
      EXPECT_EQ(touching, 0) << KitMemberName(c, n);
    }
  }
}

// Each drawing differs from every other of its category in a good part of what it draws: in at least 5%
// of the pixels that either draws, the two are clearly lighter or darker than each other.
TEST(Kit, DrawingsOfACategoryAreAllDifferent) {
  const auto palette = KitPalette();
  for (int c = 0; c < PartCategoryCount; ++c) {
    const int count = PartCategories[std::size_t(c)].drawingCount;
    for (int a = 1; a <= count; ++a)
      for (int b = a + 1; b <= count; ++b) {
        const TDib8& da = *KitArchive::Get().Drawing(c, a);
        const TDib8& db = *KitArchive::Get().Drawing(c, b);
        std::size_t differ = 0, drawn = 0;
        for (std::size_t i = 0; i < da.pixels.size(); ++i) {
          const int levelA = palette[da.pixels[i]].rgbRed, levelB = palette[db.pixels[i]].rgbRed;
          drawn += da.pixels[i] != KitWhiteIndex || db.pixels[i] != KitWhiteIndex;
          differ += std::abs(levelA - levelB) > 32;
        }
        EXPECT_GT(differ * 100, drawn * 5) << KitMemberName(c, a) << " and " << KitMemberName(c, b);
      }
  }
}

TEST(Kit, ReferenceFacesAgreeWithTheirPicturesAndHotSpots) {
  for (int face = 1; face <= ReferenceFaceCount; ++face) {
    SCOPED_TRACE("face " + std::to_string(face));
    const auto portraitFile = ReadKitFile(FaceFile(face, "por"));
    ASSERT_EQ(portraitFile.size(), PortraitFileBytes);
    TPortrait parts{};
    ASSERT_EQ(DecodePortraitRecords(portraitFile, parts), PartCategoryCount);
    int present = 0;
    for (int c = 0; c < PartCategoryCount; ++c) {
      const PARTDEF& part = parts[std::size_t(c)];
      if (part.priority == 0) continue;
      ++present;
      const TPartCategory& category = PartCategories[std::size_t(c)];
      EXPECT_TRUE(DrawingNumberInRange(c, part.drawing)) << c;
      EXPECT_NE(KitArchive::Get().Drawing(c, part.drawing), nullptr) << c;
      EXPECT_EQ(part, (PARTDEF{category.defaultX, category.defaultY, category.width, category.height,
                               category.pickPriority, part.drawing}));
    }
    // Every face has at least eyes, nose, lips, face oval, hair or headwear, and neck.
    for (int c : {0, 1, 2, 3, 5})
      EXPECT_NE(parts[std::size_t(c)].priority, 0) << c;

    // The picture shows the portrait composed from the archive's drawings.
    const KitPicture expected =
        MakeReferencePicture(ComposeKitPortrait(parts, [](int c, int n) { return KitArchive::Get().Drawing(c, n); }));
    const TDib8* picture = KitArchive::Get().Drawing(-1, face);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->pixels, expected.image.pixels);

    const TCollHotSpots spots(ReferenceHotSpotPath(KitDir + "/", face));
    ASSERT_TRUE(spots.Loaded());
    ASSERT_EQ(spots.DeclaredCount(), present);
    ASSERT_EQ(spots.Count(), present);
    int previous = PartCategoryCount;
    for (int i = 0; i < spots.Count(); ++i) {
      const TLine& spot = spots.Line(i);
      const auto named = ParseHotSpotName(spot.Name());
      ASSERT_TRUE(named.has_value()) << spot.Name();
      // From the top category down, so that the part on top wins.
      EXPECT_LT(named->category, previous) << spot.Name();
      previous = named->category;
      EXPECT_EQ(named->drawing, parts[std::size_t(named->category)].drawing) << spot.Name();
      EXPECT_NE(parts[std::size_t(named->category)].priority, 0) << spot.Name();
      for (const THotSpotVertex& v : spot.Vertices()) {
        EXPECT_TRUE(v.x >= 0 && v.x <= ReferencePictureWidth && v.y >= 0 && v.y <= ReferencePictureHeight)
            << spot.Name() << " (" << v.x << ", " << v.y << ")";
      }
      std::size_t pixels = 0, outside = 0;
      for (int y = 0; y < ReferencePictureHeight; ++y)
        for (int x = 0; x < ReferencePictureWidth; ++x)
          if (expected.parts[std::size_t(y) * ReferencePictureWidth + x] & (1u << named->category)) {
            ++pixels;
            outside += !spot.ContainsPoint(x, y);
          }
      EXPECT_GT(pixels, 0u) << spot.Name();
      EXPECT_EQ(outside, 0u) << spot.Name();
    }
  }
}

TEST(Kit, FontsAreCopiedWithTheirLicence) {
  for (const char* name : {KitFontRegularName, KitFontBoldName}) {
    const auto font = ReadKitFile(name);
    ASSERT_GT(font.size(), 10000u) << name;
    // A TrueType font file starts with version 1.0.
    EXPECT_EQ(std::vector<std::uint8_t>(font.begin(), font.begin() + 4), (std::vector<std::uint8_t>{0, 1, 0, 0}))
        << name;
  }
  EXPECT_NE(ReadKitFile(KitFontRegularName), ReadKitFile(KitFontBoldName));
  const auto licence = ReadKitFile(KitFontLicenseName);
  EXPECT_NE(std::string(licence.begin(), licence.end()).find("ParaType"), std::string::npos);
}

// The generator makes the same bytes as the build did, on another number of threads, loose files included.
TEST(Kit, GeneratorIsDeterministic) {
  const auto dir = std::filesystem::temp_directory_path() / ("likoton-kit-test-" + std::to_string(::getpid()));
  std::string error;
  ASSERT_TRUE(GenerateKit({dir.string(), true, 2}, error)) << error;
  std::set<std::string> madeFiles, builtFiles;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(KitDir))
    if (entry.is_regular_file()) builtFiles.insert(std::filesystem::relative(entry.path(), KitDir).string());
  int looseFiles = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    const auto relative = std::filesystem::relative(entry.path(), dir).string();
    if (relative.starts_with("PART"))
      ++looseFiles;
    else
      madeFiles.insert(relative);
    const auto made = ReadWholeFile(entry.path().string(), std::size_t{16} << 20);
    ASSERT_TRUE(made.has_value()) << relative;
    if (relative.starts_with("PART")) {
      // Loose drawings are the archive's members as bitmap files.
      const auto loose = ReadBmp8(entry.path().string());
      ASSERT_TRUE(loose.has_value()) << relative;
      const int category = std::stoi(relative.substr(8, 2)) - 1, number = std::stoi(relative.substr(10, 3));
      const TDib8* member = KitArchive::Get().Drawing(category, number);
      ASSERT_NE(member, nullptr) << relative;
      EXPECT_EQ(loose->pixels, member->pixels) << relative;
    } else if (relative == "lkt.img") {
      // The same members with the same pixels; the bytes depend on the archive encoder, which may change
      // without the kit being made again.
      ImgArc archive(entry.path().string());
      ASSERT_EQ(archive.MemberCount(), KitArchive::Get().Reader().MemberCount());
      EXPECT_EQ(archive.ColorTable(), KitArchive::Get().Reader().ColorTable());
      for (int i = 0; i < archive.MemberCount(); ++i) {
        ASSERT_EQ(archive.Name(i), KitArchive::Get().Reader().Name(i));
        const auto block = archive.LoadMemberBlock(i);
        ASSERT_TRUE(block.has_value()) << archive.Name(i);
        EXPECT_EQ(block->pixels, KitArchive::Get().Reader().LoadMemberBlock(i)->pixels) << archive.Name(i);
      }
    } else {
      EXPECT_EQ(*made, ReadKitFile(relative)) << relative;
    }
  }
  // The same files as the build's kit, and every drawing and reference picture loose.
  EXPECT_EQ(madeFiles, builtFiles);
  EXPECT_EQ(looseFiles, 589 + ReferenceFaceCount);
  std::filesystem::remove_all(dir);
}

// Every hat covers every head of hair under it: no hair shows above the hat, nor beside it higher than
// the hat's widest row (where a brim or the lower edge sits on the head).
TEST(Kit, HeadwearCoversEveryHairCrown) {
  const TPartCategory& hairs = PartCategories[4];
  const TPartCategory& hats = PartCategories[11];
  for (int h = 1; h <= hats.drawingCount; ++h) {
    const TDib8& hat = *KitArchive::Get().Drawing(11, h);
    auto worn = [&](int x, int y) {
      x -= hats.defaultX, y -= hats.defaultY;
      return x >= 0 && y >= 0 && x < hat.width && y < hat.height &&
             hat.pixels[std::size_t(y) * hat.width + x] != KitWhiteIndex;
    };
    // The hat's outline on the canvas: each column's top, each row's span, and its widest row.
    std::map<int, int> top;
    std::map<int, std::pair<int, int>> span;
    int widestRow = 0, widest = 0;
    for (int y = hats.defaultY; y < hats.defaultY + hat.height; ++y)
      for (int x = hats.defaultX; x < hats.defaultX + hat.width; ++x) {
        if (!worn(x, y)) continue;
        top.try_emplace(x, y);
        auto [row, fresh] = span.try_emplace(y, x, x);
        row->second.second = x;
        if (row->second.second - row->second.first > widest)
          widest = row->second.second - row->second.first, widestRow = y;
      }
    for (int n = 1; n <= hairs.drawingCount; ++n) {
      const TDib8& hair = *KitArchive::Get().Drawing(4, n);
      int showing = 0;
      for (int y = 0; y < hair.height; ++y)
        for (int x = 0; x < hair.width; ++x) {
          if (hair.pixels[std::size_t(y) * hair.width + x] == KitWhiteIndex) continue;
          const int cx = x + hairs.defaultX, cy = y + hairs.defaultY;
          const auto column = top.find(cx);
          const auto row = span.find(cy);
          const bool above = column == top.end() ? cy < widestRow : cy < column->second;
          const bool beside =
              cy < widestRow && (row == span.end() || cx < row->second.first || cx > row->second.second);
          showing += above || beside;
        }
      EXPECT_EQ(showing, 0) << KitMemberName(11, h) << " over " << KitMemberName(4, n);
    }
  }
}
