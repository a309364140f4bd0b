// @file Speed of the portrait editor: composing a full twelve-part portrait (some parts stretched), one
// drag step on the canvas, and drawing a picker page from bitmap files and from the kit's archive.
#include "editor/bitblt_window.h"
#include "editor/face_part.h"
#include "editor/portrait_compose.h"
#include "editor/portrait_file.h"
#include "editor/portrait_render.h"
#include "images/bmpfile.h"
#include "platform/sys/files.h"
#include "platform/win/virtual_display.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

std::vector<RGBQUAD> BenchColors() {
  std::vector<RGBQUAD> colors(256);
  for (int i = 1; i < 255; ++i)
    colors[std::size_t(i)] = {BYTE(i), BYTE((i * 7) % 251), BYTE(255 - i)};
  colors[255] = {255, 255, 255, 0};
  return colors;
}

TPalette BenchPalette() {
  std::vector<PALETTEENTRY> entries;
  for (const RGBQUAD& c : BenchColors())
    entries.push_back({c.rgbRed, c.rgbGreen, c.rgbBlue, 0});
  return TPalette(entries);
}

// A drawing as line art is: mostly white (transparent), ink in rings and strokes.
TDib8 Drawing(int category, int number) {
  const TPartCategory& info = PartCategories[std::size_t(category)];
  TDib8 image{info.width, info.height, BenchColors(),
              std::vector<BYTE>(std::size_t(info.width) * std::size_t(info.height), 255)};
  for (int y = 0; y < info.height; ++y) {
    for (int x = 0; x < info.width; ++x) {
      const int dx = x - info.width / 2, dy = y - info.height / 2;
      if ((dx * dx + dy * dy + number * 7) % 97 < 30) {
        image.pixels[std::size_t(y * info.width + x)] = BYTE(1 + (x + y + category) % 250);
      }
    }
  }
  return image;
}

// A loose-file kit of the drawings of a few categories, in a temporary directory.
class TBenchKit {
public:
  TBenchKit() : dir_(std::filesystem::temp_directory_path() / ("likoton-editor-bench-" + std::to_string(getpid()))) {
    for (int category = 0; category < PartCategoryCount; ++category) {
      for (int number = 1; number <= 8; ++number) {
        const std::filesystem::path path = dir_ / NormalizeSeparators(DrawingPath("", category, number));
        std::filesystem::create_directories(path.parent_path());
        WriteBmpFile(path.string(), Drawing(category, number));
      }
    }
  }
  ~TBenchKit() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  std::string BaseDir() const { return dir_.string() + "/"; }

private:
  std::filesystem::path dir_;
};

class TFrame : public TWindow {
public:
  TFrame() : TWindow(nullptr) {
    Attr.Style = WS_POPUP | WS_VISIBLE;
    Attr.W = 640;
    Attr.H = 480;
  }
  ~TFrame() override { Destroy(); }
};

// Twelve parts at their default places, loaded from the kit; the nose, the lips and the glasses stretched.
void LoadFullPortrait(TDrawingSource& drawings) {
  for (int category = 0; category < PartCategoryCount; ++category) {
    const TPartCategory& info = PartCategories[std::size_t(category)];
    PartBitmaps[std::size_t(category)] = drawings.LoadPart(category, 1 + category % 8);
    PortraitParts[std::size_t(category)] = {info.defaultX, info.defaultY,     info.width,
                                            info.height,   info.pickPriority, std::int16_t(1 + category % 8)};
  }
  for (const int stretched : {1, 2, 10}) {
    PARTDEF& part = PortraitParts[std::size_t(stretched)];
    part.width = std::int16_t(part.width + 25);
    part.height = std::int16_t(part.height + 15);
  }
}

void BM_ComposeFullPortrait(benchmark::State& state) {
  TVirtualDisplay display;
  TBenchKit kit;
  TDrawingSource drawings(kit.BaseDir(), BenchPalette(), "");
  LoadFullPortrait(drawings);
  TBitmap composed = CreateCompatibleBitmap(TScreenDC(), CanvasWidth, CanvasHeight);
  TBitmapDC dc(composed, drawings.Palette());
  for (auto _ : state) {
    ComposePortrait(dc, drawings.Palette(), {0, 0, CanvasWidth, CanvasHeight}, PortraitParts, PartBitmaps, -1);
  }
  PortraitParts = {};
  for (TBitmap& bitmap : PartBitmaps)
    bitmap.Delete();
}
BENCHMARK(BM_ComposeFullPortrait)->Unit(benchmark::kMicrosecond);

// One mouse move of a dragged part: the hint, the area around the part restored and the part drawn over it.
void BM_DragStep(benchmark::State& state) {
  TVirtualDisplay display;
  TBenchKit kit;
  TFrame frame;
  const TPalette palette = BenchPalette();
  TBitBltWindow canvas(&frame, palette, kit.BaseDir(), "");
  frame.Create();
  canvas.Create();
  LoadFullPortrait(canvas.Drawings());
  const int category = int(state.range(0));
  const PARTDEF part = PortraitParts[std::size_t(category)];
  const TPoint grab{26 + part.x + part.width / 2, 43 + part.y + part.height / 2};
  canvas.Invalidate(false);
  display.Pump();
  display.MouseDown(grab);
  int step = 0;
  for (auto _ : state) {
    display.MouseMove({grab.x + (step++ % 2 == 0 ? 20 : 0), grab.y});
  }
  display.MouseUp({grab.x, grab.y});
  state.SetLabel(category == 1 ? "nose, stretched" : "hair, 224 x 225");
}
BENCHMARK(BM_DragStep)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

void DrawPickerPage(benchmark::State& state, const std::string& baseDir, const std::string& archive) {
  TVirtualDisplay display;
  TFrame frame;
  CurrentCategory = 0; // eyes: 8 cells of 148 x 60
  TFacePart picker(&frame, BenchPalette(), baseDir, archive);
  frame.Create();
  picker.Create();
  for (auto _ : state)
    picker.DrawPage(0, PickerPageCells);
}

void BM_PickerPageFromFiles(benchmark::State& state) {
  TBenchKit kit;
  DrawPickerPage(state, kit.BaseDir(), "");
}
BENCHMARK(BM_PickerPageFromFiles)->Unit(benchmark::kMicrosecond);

void BM_PickerPageFromArchive(benchmark::State& state) {
  const std::string kit = std::string(LIKOTON_KIT_DIR) + "/";
  if (!std::filesystem::exists(kit + "lkt.img")) {
    state.SkipWithError("no demo kit archive in the build tree");
    return;
  }
  DrawPickerPage(state, kit, kit + "lkt.img");
}
BENCHMARK(BM_PickerPageFromArchive)->Unit(benchmark::kMicrosecond);

// likoton-kit render's work for one portrait of all twelve parts on the demo kit, short of writing the file:
// the drawings loaded from the archive, the portrait composed, converted and encoded as a bitmap file.
void BM_RenderPortrait(benchmark::State& state) {
  const std::string kit = std::string(LIKOTON_KIT_DIR) + "/";
  if (!std::filesystem::exists(kit + "lkt.img")) {
    state.SkipWithError("no demo kit archive in the build tree");
    return;
  }
  TVirtualDisplay display;
  const TPalette palette = LoadKitPalette(kit, kit + "lkt.img");
  TDrawingSource drawings(kit, palette, kit + "lkt.img");
  TPortrait parts{};
  for (int category = 0; category < PartCategoryCount; ++category) {
    const TPartCategory& info = PartCategories[std::size_t(category)];
    parts[std::size_t(category)] = {info.defaultX, info.defaultY,     info.width,
                                    info.height,   info.pickPriority, std::int16_t(1 + category % 4)};
  }
  parts[1].width = std::int16_t(parts[1].width + 20); // the nose stretched
  const std::vector<std::uint8_t> file = EncodePortraitFile(parts);
  for (auto _ : state) {
    const auto composed = RenderPortrait(file, drawings);
    const auto block = BlockFromDeviceBitmap(*composed, BI_RGB, 8, palette);
    benchmark::DoNotOptimize(EncodeBmpFile(*Dib8FromBlock(*block)));
  }
}
BENCHMARK(BM_RenderPortrait)->Unit(benchmark::kMicrosecond);

} // namespace
