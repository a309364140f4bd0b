// @file The editor on the virtual display.
#include "editor_scene.h"

#include "editor/catalogue.h"
#include "images/bmpfile.h"
#include "messages/messages.h"
#include "scenes/string_table.h"

#include <filesystem>

// Supplies the editor tests with a palette, a scratch kit of drawings and a scene of virtual
// display, frame and canvas. The images are flat rectangles whose colour index follows from
// category and number, so a test can tell from one pixel which drawing is shown. TEditorScene
// resets the shared editor globals at both ends of its life, since they outlive any one scene.
std::vector<RGBQUAD> TestColors() {
  std::vector<RGBQUAD> colors(256);
  // RGBQUAD runs blue, green, red. Red equals the index, which keeps the entries distinct, and
  // blue stays at 128, so none is white; index 1 gives red 1, green 3. Entry 0 keeps its zeros,
  // which is black.
  for (int i = 1; i < 255; ++i)
    colors[std::size_t(i)] = {BYTE(128), BYTE((i * 3) % 251), BYTE(i)};
  colors[255] = {255, 255, 255, 0};
  return colors;
}

TPalette TestPalette() {
  std::vector<PALETTEENTRY> entries;
  // PALETTEENTRY runs red, green, blue, hence the swap; the order of entries is kept, so an index
  // means the same colour in a bitmap and in the palette.
  for (const RGBQUAD& c : TestColors())
    entries.push_back({c.rgbRed, c.rgbGreen, c.rgbBlue, 0});
  return TPalette(entries);
}

// The result lies in 1 to 250 and so never meets black or White. Category 8, drawing 9 gives 1 +
// 169 = 170. Numbers above 20 run into the next category's colours: category 4, drawing 21 and
// category 5, drawing 1 both give 102.
BYTE DrawingColor(int category, int number) { return BYTE(1 + (category * 20 + number) % 250); }

void TTestKit::WriteImage(const std::string& relative, int width, int height, BYTE color) const {
  TDib8 image{width, height, TestColors(), std::vector<BYTE>(std::size_t(width) * std::size_t(height), White)};
  for (int y = 2; y < height - 2; ++y) {
    for (int x = 2; x < width - 2; ++x)
      image.pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = color;
  }
  const std::filesystem::path path = dir_.Path() / relative;
  std::filesystem::create_directories(path.parent_path());
  WriteBmpFile(path.string(), image);
}

void TTestKit::WriteDrawing(int category, int number) const {
  const TPartCategory& info = PartCategories[std::size_t(category)];
  // The empty base keeps the path relative; joining an absolute path to the scratch directory
  // would replace that directory.
  const std::string name = DrawingPath("", category, number);
  WriteImage(NormalizeSeparators(name), info.width, info.height, DrawingColor(category, number));
}

void TTestKit::WriteCategory(int category) const {
  for (int n = 1; n <= PartCategories[std::size_t(category)].drawingCount; ++n)
    WriteDrawing(category, n);
}

void TTestKit::WriteReferencePicture(int face, BYTE color) const {
  WriteImage(NormalizeSeparators(ReferencePicturePath("", face)), ReferencePictureWidth, ReferencePictureHeight, color);
}

void TTestKit::WriteHotSpots(int face, const std::vector<TSpotFixture>& spots) const {
  const std::filesystem::path path = dir_.Path() / NormalizeSeparators(ReferenceHotSpotPath("", face));
  std::filesystem::create_directories(path.parent_path());
  WriteBytes(path.string(), HotSpotFile(spots));
}

void TTestKit::WriteReferencePortrait(int face, const TPortrait& parts) const {
  const std::filesystem::path path = dir_.Path() / NormalizeSeparators(ReferencePortraitPath("", face));
  std::filesystem::create_directories(path.parent_path());
  WriteBytes(path.string(), EncodePortraitFile(parts));
}

void TTestKit::WriteCaption() const { WriteImage("interfac/caption.bmp", 8, 8, 199); }

LRESULT THintFrame::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != PM_HINT) return TStandInFrame::WindowProc(msg, wParam, lParam);
  // lParam is read as a pointer for HINT_TEXT alone. The text is copied into the record, which
  // therefore doesn't depend on the sender's buffer.
  hints.push_back({wParam, wParam == HINT_TEXT ? std::string(LParamToPointer<const char>(lParam)) : std::string()});
  return 0;
}

namespace {

void ResetEditorState() {
  PortraitModified = false;
  CanvasWindowHandle = 0;
  CurrentCategory = 0;
  PickerColumns = PickerRows = PickerVisibleRows = PickerPageCells = PickerFirstRow = 0;
  PickerPageImage.Delete();
  HotSpotName.clear();
  ReferencePortraitFile.clear();
}

} // namespace

// The comma expression runs the reset after display and kit are built but before palette, frame
// and canvas, so it can't wipe anything the canvas sets up.
TEditorScene::TEditorScene()
    : palette((ResetEditorState(), TestPalette())), canvas(&frame, palette, kit.BaseDir(), "") {
  RegisterProgramStrings(ProgramModule);
  TScreenDC screen;
  screen.SelectPalette(palette, false);
  screen.RealizePalette();
  frame.Create();
  canvas.Create();
  display.Pump();
}

TEditorScene::~TEditorScene() { ResetEditorState(); }

void TEditorScene::Put(int category, int x, int y, int number, int width, int height) {
  const TPartCategory& info = PartCategories[std::size_t(category)];
  kit.WriteDrawing(category, number);
  // LoadPart reads the file that WriteDrawing has just written, so the order matters.
  PartBitmaps[std::size_t(category)] = canvas.Drawings().LoadPart(category, number);
  PortraitParts[std::size_t(category)] = {std::int16_t(x),
                                          std::int16_t(y),
                                          std::int16_t(width ? width : info.width),
                                          std::int16_t(height ? height : info.height),
                                          info.pickPriority,
                                          std::int16_t(number)};
  Repaint();
}

void TEditorScene::Repaint() {
  canvas.Invalidate(false);
  display.Pump();
}

// With no points to go through, the button is released where it was pressed, which makes a plain
// click.
void TEditorScene::Drag(TPoint from, const std::vector<TPoint>& through) {
  display.MouseDown(Screen(from));
  for (const TPoint& p : through)
    display.MouseMove(Screen(p));
  display.MouseUp(Screen(through.empty() ? from : through.back()));
}
