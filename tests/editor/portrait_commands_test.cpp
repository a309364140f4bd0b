// @file Saving, loading, exporting and copying the portrait through the dialogs and the clipboard.
#include "editor/portrait_commands.h"
#include "editor/portrait_compose.h"
#include "editor/portrait_render.h"
#include "editor_scene.h"
#include "images/bmpfile.h"
#include "platform/gdi/cp1251.h"
#include "scenes/string_table.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// Runs the save, load and copy commands on an editor scene whose file dialogs are answered by the
// test. An answer is queued with AnswerFileDialog before the command runs, std::nullopt standing
// for a cancelled dialog, and the request it made can be looked up afterwards. The commands work
// on the shared PortraitParts and PortraitModified, so the tests check these next to the written
// files and the canvas. Tests that read canvas pixels after a load call Pump first, so that the
// repaint has taken place.
constexpr int Eyes = 0, Nose = 1, Lips = 2, Hair = 4;

// The result refers to the shared portrait and follows later changes; a test that needs the
// earlier state copies PortraitParts first.
const PARTDEF& Part(int category) { return PortraitParts[std::size_t(category)]; }

std::vector<std::uint8_t> FileOf(const TPortrait& parts) { return EncodePortraitFile(parts); }

TEST(SavePortrait, AfterAClearTheFileIsMagicAnd144Zeros) {
  TEditorScene s;
  TScratchDir dir;
  // The nose gives the clearing something to remove; without it the zeros would prove little.
  s.Put(Nose, 114, 138);
  s.canvas.ClearPortrait();
  // On the way in hdPath gives the dialog its start directory, on the way out it holds the chosen
  // file.
  std::string hdPath = dir.Path().string() + "/";
  s.display.AnswerFileDialog(dir.File("empty.por"));
  PortraitModified = true;
  ASSERT_TRUE(SavePortrait(s.canvas, hdPath));
  auto expected = std::vector<std::uint8_t>{'P', 'O', 'R', '1'};
  // 4 bytes of magic and 12 records of 12 bytes make 148.
  expected.resize(148, 0);
  EXPECT_EQ(ReadBytes(dir.File("empty.por")), expected);
  EXPECT_FALSE(PortraitModified);
  EXPECT_EQ(hdPath, dir.File("empty.por"));

  ASSERT_EQ(s.display.DialogRequests().size(), 1u);
  const TDialogRequest& request = s.display.DialogRequests()[0];
  EXPECT_EQ(request.kind, TDialogRequest::SaveFileKind);
  // The dialog's strings are in code page 1251 and this source is in UTF-8, so the expected text
  // is converted before comparing.
  EXPECT_EQ(request.data.Filter, Utf8ToCp1251("Файлы портретов (*.por)|*.por|Точечные рисунки (*.bmp)|*.bmp|"
                                              "Рисунки PNG (*.png)|*.png|"));
  EXPECT_EQ(request.data.DefExt, "por");
  EXPECT_EQ(request.data.FileName, "*.por");
  EXPECT_EQ(request.data.InitialDir, dir.Path().string());
  EXPECT_EQ(request.data.Flags, OFN_HIDEREADONLY | OFN_NOREADONLYRETURN | OFN_OVERWRITEPROMPT);
}

TEST(SavePortrait, DrawingNumbersOutOfRangeAreSavedAsOneAndChangeInMemory) {
  TEditorScene s;
  TScratchDir dir;
  s.Put(Eyes, 69, 120);
  s.Put(Nose, 114, 138);
  // 0 is below the first drawing number and 77 is above the nose's last one, so both ends of the
  // range are covered.
  PortraitParts[Eyes].drawing = 0;
  PortraitParts[Nose].drawing = 77;
  std::string hdPath;
  s.display.AnswerFileDialog(dir.File("p")); // no extension: the dialog adds .por
  ASSERT_TRUE(SavePortrait(s.canvas, hdPath));
  TPortrait read{};
  EXPECT_EQ(DecodePortraitRecords(ReadBytes(dir.File("p.por")), read), 12);
  EXPECT_EQ(read[Eyes].drawing, 1);
  EXPECT_EQ(read[Nose].drawing, 1);
  EXPECT_EQ(Part(Eyes).drawing, 1);
  EXPECT_EQ(Part(Nose).drawing, 1);
  // The whole portrait in memory must equal the file, not just the two corrected numbers.
  EXPECT_EQ(read, PortraitParts);
}

TEST(SavePortrait, ABmpOrPngNameInAnyCaseExportsTheComposedPortrait) {
  TEditorScene s;
  TScratchDir dir;
  s.Put(Eyes, 69, 120);
  s.Put(Nose, 114, 138, 2);
  s.display.DoubleClick(s.Screen({130, 160})); // the resize frame is never exported
  for (const char* name : {"upper.BMP", "lower.bmp", "mixed.Bmp", "upper.PNG", "lower.png", "mixed.pNg"}) {
    std::string hdPath;
    PortraitModified = true;
    s.display.AnswerFileDialog(dir.File(name));
    ASSERT_TRUE(SavePortrait(s.canvas, hdPath)) << name;
    // An export does not count as saving the portrait, so the flag stays set, unlike after a .por
    // file.
    EXPECT_TRUE(PortraitModified) << name;
    // Both kinds as one index per pixel and a colour table.
    std::optional<TDib8> image;
    // Both formats are brought into a TDib8, so the size and colour checks below serve for either.
    if (IsPngFileName(name)) {
      const QImage png(QString::fromStdString(dir.File(name)));
      ASSERT_EQ(png.format(), QImage::Format_Indexed8) << name;
      image = TDib8{png.width(), png.height(), {}, {}};
      // RGBQUAD holds blue, green, red and a reserved byte in that order.
      for (const QRgb c : png.colorTable())
        image->colors.push_back({BYTE(qBlue(c)), BYTE(qGreen(c)), BYTE(qRed(c)), 0});
      // Rows are copied one at a time because QImage pads each scan line to a multiple of four
      // bytes; copying the block whole could shift later rows.
      for (int y = 0; y < png.height(); ++y)
        image->pixels.insert(image->pixels.end(), png.constScanLine(y), png.constScanLine(y) + png.width());
    } else {
      image = ReadBmp8(dir.File(name));
    }
    ASSERT_TRUE(image) << name;
    ASSERT_EQ(image->width, CanvasWidth);
    ASSERT_EQ(image->height, CanvasHeight);
    // (114, 160) is on the nose's left edge, where the resize frame would show if it were
    // exported.
    for (const TPoint p : {TPoint{130, 160}, TPoint{114, 160}, TPoint{80, 130}, TPoint{5, 5}}) {
      // Colours are compared and not indices, since the file's colour table may be ordered
      // differently from the display's palette.
      const RGBQUAD got = image->colors[image->pixels[std::size_t(p.y * CanvasWidth + p.x)]];
      const PALETTEENTRY want = HardwarePalette()[s.ComposedPixel(p)];
      EXPECT_EQ(got.rgbRed, want.peRed) << name << " at " << p.x << ", " << p.y;
      EXPECT_EQ(got.rgbGreen, want.peGreen);
      EXPECT_EQ(got.rgbBlue, want.peBlue);
    }
    EXPECT_FALSE(s.canvas.ResizeFrameShown());
  }
}

TEST(SavePortrait, ACancelledOrFailedSaveChangesNothing) {
  TEditorScene s;
  TScratchDir dir;
  s.Put(Nose, 114, 138);
  PortraitModified = true;
  std::string hdPath = "/start/";
  s.display.AnswerFileDialog(std::nullopt);
  EXPECT_FALSE(SavePortrait(s.canvas, hdPath));
  EXPECT_EQ(hdPath, "/start/");
  // The dialog is answered this time but the directory does not exist, so it is the writing that
  // fails. The portrait still counts as modified.
  s.display.AnswerFileDialog(dir.File("missing/p.por"));
  EXPECT_FALSE(SavePortrait(s.canvas, hdPath));
  EXPECT_TRUE(PortraitModified);
}

TEST(SavePortrait, ASavedPortraitLoadsBackAsItWasShown) {
  TEditorScene s;
  TScratchDir dir;
  s.Put(Hair, 28, 13, 3);
  s.Put(Eyes, 69, 120, 2);
  s.Put(Nose, 114, 138, 4);
  // Moves the nose by (10, 10), from x = 114 to 124. With its width of 60 its last column is then
  // 183, which is where the next drag takes hold.
  s.Drag({130, 160}, {{140, 170}});
  s.Settle();
  // The double click inside the moved nose brings up the resize frame, so that the drag after it
  // stretches the part instead of moving it. The drag adds 200 - 183 = 17 to the width of 60.
  s.display.DoubleClick(s.Screen({150, 180}));
  s.Drag({183, 180}, {{200, 180}}); // the right edge: stretched to 77 wide
  ASSERT_EQ(Part(Nose).width, 77);
  s.Repaint();
  const TBitmap shown = s.canvas.ComposedImage();
  // The pixels are copied out, so clearing and loading cannot change what is compared at the end.
  const std::vector<BYTE> before(shown.Pixels(), shown.Pixels() + CanvasWidth * CanvasHeight);
  std::string hdPath;
  s.display.AnswerFileDialog(dir.File("round.por"));
  ASSERT_TRUE(SavePortrait(s.canvas, hdPath));
  // Taken after saving, because a save may set drawing numbers to 1 in memory.
  const TPortrait saved = PortraitParts;
  // Empties the portrait and the canvas, so that what is compared later can only come from the
  // file.
  s.canvas.ClearPortrait();
  s.display.Pump();
  s.display.AnswerFileDialog(dir.File("round.por"));
  ASSERT_TRUE(LoadPortrait(s.canvas, hdPath));
  s.display.Pump();
  EXPECT_EQ(PortraitParts, saved);
  const TBitmap& loaded = s.canvas.ComposedImage();
  EXPECT_TRUE(std::equal(before.begin(), before.end(), loaded.Pixels()));
  EXPECT_EQ(s.display.DialogRequests().back().data.InitialDir, dir.Path().string()); // from the last file
}

TEST(LoadPortrait, ReadsCheckedDrawingsAndRepaints) {
  TEditorScene s;
  TScratchDir dir;
  TPortrait file{};
  file[Eyes] = {69, 120, 148, 60, 6, 200}; // no drawing 200: drawing 1 is shown
  file[Lips] = {97, 193, 120, 50, 4, 3};   // stretched
  file[Hair] = {1, 2, 3, 4, 0, 9};         // absent
  WriteBytes(dir.File("face.por"), FileOf(file));
  // Just the drawings that will be shown are written: drawing 1 for the eyes, as 200 falls back to
  // it.
  s.kit.WriteDrawing(Eyes, 1);
  s.kit.WriteDrawing(Lips, 3);
  // The hair is present before loading, so its absence in the file has a visible effect.
  s.Put(Hair, 28, 13);
  PortraitModified = true;
  std::string hdPath;
  s.display.AnswerFileDialog(dir.File("face.por"));
  ASSERT_TRUE(LoadPortrait(s.canvas, hdPath));
  s.display.Pump();
  EXPECT_EQ(Part(Eyes).drawing, 1);
  EXPECT_EQ(Part(Lips), file[Lips]);
  EXPECT_EQ(Part(Hair).priority, 0);
  EXPECT_TRUE(PartBitmaps[Hair]); // kept, not drawn
  EXPECT_TRUE(PortraitModified);  // loading leaves it as it was
  EXPECT_EQ(s.CanvasPixel({100, 130}), DrawingColor(Eyes, 1));
  // The lips' natural width of 90 ends at x = 186; stretched to 120 they reach 216, so x = 210 is
  // covered by the stretched part alone.
  EXPECT_EQ(s.CanvasPixel({210, 220}), DrawingColor(Lips, 3));
  // This point was under the hair; white shows that a part with priority 0 is not drawn, though
  // its bitmap is still held.
  EXPECT_EQ(s.CanvasPixel({40, 30}), White);
  const TDialogRequest& request = s.display.DialogRequests().back();
  EXPECT_EQ(request.kind, TDialogRequest::OpenFileKind);
  EXPECT_EQ(request.data.Filter, Utf8ToCp1251("Файлы портретов (*.por)|*.por|"));
  EXPECT_EQ(request.data.Flags, OFN_HIDEREADONLY | OFN_NOREADONLYRETURN | OFN_FILEMUSTEXIST);
}

TEST(LoadPortrait, AFileWithoutTheMagicChangesNothingButTheCanvasIsRepainted) {
  TEditorScene s;
  TScratchDir dir;
  auto bytes = FileOf(TPortrait{});
  // Makes the magic "POR2", wrong in its last byte alone.
  bytes[3] = '2';
  WriteBytes(dir.File("bad.por"), bytes);
  s.Put(Nose, 114, 138);
  PortraitParts[Nose].x = 150; // not yet shown
  const TPortrait before = PortraitParts;
  std::string hdPath;
  s.display.AnswerFileDialog(dir.File("bad.por"));
  // True although nothing was taken over: the result says that a file was chosen and read, not
  // that it was a portrait.
  EXPECT_TRUE(LoadPortrait(s.canvas, hdPath));
  s.display.Pump();
  EXPECT_EQ(PortraitParts, before);
  // At x = 114 the nose ends at 173, at x = 150 it ends at 209. Its colour at x = 200 therefore
  // proves a repaint from the changed position.
  EXPECT_EQ(s.CanvasPixel({200, 160}), DrawingColor(Nose, 1));
}

TEST(LoadPortrait, AShortFileLeavesTheLaterParts) {
  TEditorScene s;
  TScratchDir dir;
  TPortrait file{};
  file[Eyes] = {69, 120, 148, 60, 6, 2};
  auto bytes = FileOf(file);
  bytes.resize(4 + 12 + 6); // eyes whole, then the nose's x, y and width
  WriteBytes(dir.File("short.por"), bytes);
  s.kit.WriteDrawing(Eyes, 2);
  s.Put(Nose, 114, 138);
  s.Put(Lips, 97, 193);
  std::string hdPath;
  s.display.AnswerFileDialog(dir.File("short.por"));
  ASSERT_TRUE(LoadPortrait(s.canvas, hdPath));
  EXPECT_EQ(Part(Eyes), file[Eyes]);
  // x, y and width became the file's zeros; height 80, priority 4 and drawing 1 are left from the
  // nose put there before.
  EXPECT_EQ(Part(Nose), (PARTDEF{0, 0, 0, 80, 4, 1})); // partly replaced
  EXPECT_EQ(Part(Lips), (PARTDEF{97, 193, 90, 50, 4, 1}));
}

TEST(LoadPortrait, ACancelledDialogOrMissingFileDoesNothing) {
  TEditorScene s;
  s.Put(Nose, 114, 138);
  const TPortrait before = PortraitParts;
  std::string hdPath = "/start/";
  s.display.AnswerFileDialog(std::nullopt);
  EXPECT_FALSE(LoadPortrait(s.canvas, hdPath));
  EXPECT_EQ(hdPath, "/start/");
  s.display.AnswerFileDialog("/nonexistent/dir/x.por");
  EXPECT_FALSE(LoadPortrait(s.canvas, hdPath));
  EXPECT_EQ(PortraitParts, before);
}

TEST(Clipboard, TheCopyIsTheComposedPortraitWithoutTheFrame) {
  TEditorScene s;
  s.Put(Eyes, 69, 120);
  s.Put(Nose, 114, 138);
  s.display.DoubleClick(s.Screen({130, 160}));
  // Without a frame on the canvas the comparison below would prove nothing.
  ASSERT_TRUE(s.canvas.ResizeFrameShown());
  PortraitModified = true;
  ASSERT_TRUE(CopyToClipboard(s.canvas));
  EXPECT_TRUE(PortraitModified);
  const QImage image = QGuiApplication::clipboard()->image();
  ASSERT_EQ(image.width(), CanvasWidth);
  ASSERT_EQ(image.height(), CanvasHeight);
  for (const TPoint p : {TPoint{114, 160}, TPoint{130, 160}, TPoint{80, 130}, TPoint{5, 5}}) {
    const PALETTEENTRY want = HardwarePalette()[s.ComposedPixel(p)];
    EXPECT_EQ(image.pixel(p.x, p.y), qRgb(want.peRed, want.peGreen, want.peBlue)) << p.x << ", " << p.y;
  }
}

TEST(Render, TheCanvasShowsWhatRenderingTheSameFileGives) {
  TEditorScene s;
  TScratchDir dir;
  TPortrait file{};
  file[Eyes] = {69, 120, 148, 60, 6, 4};
  file[Nose] = {114, 138, 70, 95, 4, 300}; // stretched, drawing out of range: drawing 1
  file[Lips] = {97, 193, 90, 50, 4, 2};
  // The hair starts left of and above the canvas, so both ways of drawing must clip it alike.
  file[Hair] = {-10, -40, 224, 225, 13, 7};
  for (const auto& [category, number] : std::vector<std::pair<int, int>>{{Eyes, 4}, {Nose, 1}, {Lips, 2}, {Hair, 7}})
    s.kit.WriteDrawing(category, number);
  WriteBytes(dir.File("r.por"), FileOf(file));
  std::string hdPath;
  s.display.AnswerFileDialog(dir.File("r.por"));
  ASSERT_TRUE(LoadPortrait(s.canvas, hdPath));
  s.display.Pump();

  // The file is rendered a second time from the same kit and palette, without the canvas, to
  // compare the two results byte for byte.
  TDrawingSource drawings(s.kit.BaseDir(), s.palette, "");
  const auto rendered = RenderPortrait(ReadBytes(dir.File("r.por")), drawings);
  ASSERT_TRUE(rendered);
  const TBitmap& composed = s.canvas.ComposedImage();
  ASSERT_EQ(rendered->Width(), composed.Width());
  ASSERT_EQ(rendered->Height(), composed.Height());
  EXPECT_TRUE(std::equal(composed.Pixels(), composed.Pixels() + CanvasWidth * CanvasHeight, rendered->Pixels()));
  // The nose is 60 wide by nature and ends at x = 173; stretched to 70 it ends at 183, so x = 178
  // has its colour only when the stretching works.
  EXPECT_EQ(composed.Pixel(178, 188), DrawingColor(Nose, 1)); // beyond the natural width
  EXPECT_FALSE(RenderPortrait(std::vector<std::uint8_t>{'P', 'O', 'R'}, drawings));
}

TEST(PortraitDialogs, TheFileTypesAreNamedInTheProgramsLanguageWithTheSamePatterns) {
  TEditorScene s;
  RegisterStringTable(ProgramModule, ProgramStringTable(TLanguage::English));
  std::string hdPath;
  // No answers are queued and the results are ignored, as only the recorded requests matter here.
  SavePortrait(s.canvas, hdPath);
  LoadPortrait(s.canvas, hdPath);
  // The string table is shared by the tests, so the usual one is put back before the assertions: a
  // failed ASSERT leaves the test at once and would pass the English table on.
  RegisterProgramStrings(ProgramModule);
  ASSERT_EQ(s.display.DialogRequests().size(), 2u);
  EXPECT_EQ(s.display.DialogRequests()[0].data.Filter,
            "Portrait Files (*.por)|*.por|Bitmap Files (*.bmp)|*.bmp|PNG Files (*.png)|*.png|");
  EXPECT_EQ(s.display.DialogRequests()[1].data.Filter, "Portrait Files (*.por)|*.por|");
}

TEST(PortraitDialogs, StartDirectoryAndBitmapNames) {
  TScratchDir dir;
  EXPECT_EQ(DialogStartDirectory(""), "");
  EXPECT_EQ(DialogStartDirectory(dir.Path().string()), dir.Path().string());
  EXPECT_EQ(DialogStartDirectory(dir.Path().string() + "/"), dir.Path().string());
  // The file was never created, so the directory is found from the path's text.
  EXPECT_EQ(DialogStartDirectory(dir.File("last.por")), dir.Path().string());
  EXPECT_TRUE(IsBitmapFileName("a/b.BMP"));
  EXPECT_TRUE(IsBitmapFileName("b.bMp"));
  EXPECT_FALSE(IsBitmapFileName("b.por"));
  // A name without a dot has no extension, and in "b.bmp.por" only the last extension counts.
  EXPECT_FALSE(IsBitmapFileName("bmp"));
  EXPECT_FALSE(IsBitmapFileName("b.bmp.por"));
  EXPECT_TRUE(IsPngFileName("a/b.PNG"));
  EXPECT_FALSE(IsPngFileName("b.bmp"));
}

} // namespace
