// @file likoton-kit render: the image it writes is the canvas's composed portrait of the same file.
#include "editor/portrait_commands.h"
#include "editor/portrait_compose.h"
#include "editor_scene.h"
#include "images/bmpfile.h"
#include "platform/sys/files.h"
#include "processes.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// Runs the kit tool's render command as a separate process and compares its images with what the
// editor's canvas composes from the same portrait file. SetUp writes the drawings and the portrait
// and loads it into the canvas; the tests then hand the same kit and file to the tool and compare
// colours through CanvasColor, or compare the tool's own outputs with each other. Runs that must
// fail are checked by exit code 2, by a part of the error text and by the output being absent or
// unchanged.
constexpr int Eyes = 0, Nose = 1, Lips = 2, Hair = 4, Glasses = 10;

TProcessRun RunKitTool(const QStringList& arguments) { return RunProcess(LIKOTON_KIT_TOOL, arguments); }

class RenderTool : public ::testing::Test {
protected:
  void SetUp() override {
    s.kit.WriteCaption();
    TPortrait file{};
    file[Eyes] = {69, 120, 148, 60, 6, 3};
    file[Nose] = {114, 138, 70, 95, 4, 0}; // stretched; drawing 0 is checked to drawing 1
    file[Lips] = {97, 193, 90, 50, 4, 2};
    file[Hair] = {-10, -40, 224, 225, 13, 5};
    file[Glasses] = {60, 120, 170, 90, 0, 4}; // absent
    // The nose needs drawing 1, as its 0 is corrected to that. The glasses get no drawing file:
    // their priority is 0, so neither the canvas nor the tool should need one.
    for (const auto& [category, number] : std::vector<std::pair<int, int>>{{Eyes, 3}, {Nose, 1}, {Lips, 2}, {Hair, 5}})
      s.kit.WriteDrawing(category, number);
    portrait = dir.File("face.por");
    WriteBytes(portrait, EncodePortraitFile(file));
    std::string hdPath;
    s.display.AnswerFileDialog(portrait);
    // A fatal failure here keeps the test body from running, so no test compares against an empty
    // canvas.
    ASSERT_TRUE(LoadPortrait(s.canvas, hdPath));
    s.display.Pump();
  }

  // The canvas's colour at a point, through the display's palette.
  QRgb CanvasColor(int x, int y) const {
    // The composed image holds palette indices, which become comparable with the tool's files only
    // as colours.
    const PALETTEENTRY entry = HardwarePalette()[s.ComposedPixel({x, y})];
    return qRgb(entry.peRed, entry.peGreen, entry.peBlue);
  }

  TEditorScene s;
  TScratchDir dir;
  std::string portrait;
};

TEST_F(RenderTool, TheBitmapItWritesIsTheCanvasPortrait) {
  const std::string out = dir.File("face.bmp");
  const TProcessRun run = RunKitTool({"render", QString::fromStdString(portrait), "--kit",
                                      QString::fromStdString(s.kit.BaseDir()), "-o", QString::fromStdString(out)});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto image = ReadBmp8(out);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->width, CanvasWidth);
  ASSERT_EQ(image->height, CanvasHeight);
  // Differences are counted so that a wrong image gives one failure with its extent, not one for
  // each pixel.
  int differences = 0;
  for (int y = 0; y < CanvasHeight; ++y) {
    for (int x = 0; x < CanvasWidth; ++x) {
      // The file's indices go through its own colour table, which need not match the display's
      // palette.
      const RGBQUAD c = image->colors[image->pixels[std::size_t(y * CanvasWidth + x)]];
      if (qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue) != CanvasColor(x, y)) ++differences;
    }
  }
  EXPECT_EQ(differences, 0);
}

TEST_F(RenderTool, APngAtAScaleRepeatsEveryPixel) {
  const std::string out = dir.File("face.png");
  const TProcessRun run =
      RunKitTool({"render", QString::fromStdString(portrait), "--kit", QString::fromStdString(s.kit.BaseDir()), "-o",
                  QString::fromStdString(out), "--scale", "3"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const QImage image(QString::fromStdString(out));
  ASSERT_EQ(image.width(), 3 * CanvasWidth);
  ASSERT_EQ(image.height(), 3 * CanvasHeight);
  for (const TPoint p : {TPoint{0, 0}, TPoint{150, 150}, TPoint{178, 188}, TPoint{130, 215}, TPoint{271, 344}}) {
    // Each canvas pixel becomes a block of 3 by 3, so these offsets must give one colour: (150,
    // 150) is looked up at (450, 450), (452, 451) and (451, 452).
    for (const TPoint d : {TPoint{0, 0}, TPoint{2, 1}, TPoint{1, 2}}) {
      EXPECT_EQ(image.pixel(3 * p.x + d.x, 3 * p.y + d.y), CanvasColor(p.x, p.y)) << p.x << ", " << p.y;
    }
  }
}

TEST_F(RenderTool, BadInputIsAClearError) {
  struct TCase {
    QStringList arguments;
    std::string message;
  };
  auto bad = EncodePortraitFile(TPortrait{});
  bad[0] = 'X';
  WriteBytes(dir.File("bad.por"), bad);
  const QString kit = QString::fromStdString(s.kit.BaseDir());
  const QString out = QString::fromStdString(dir.File("out.png"));
  // Each case has one fault and is otherwise valid, so the message can be tied to it: an
  // unreadable file, a wrong magic, an unknown image type, a scale of 0, a missing kit and a
  // missing output.
  for (const TCase& c : std::vector<TCase>{
           {{QString::fromStdString(dir.File("none.por")), "--kit", kit, "-o", out}, "cannot be read"},
           {{QString::fromStdString(dir.File("bad.por")), "--kit", kit, "-o", out}, "not a portrait file"},
           {{QString::fromStdString(portrait), "--kit", kit, "-o", QString::fromStdString(dir.File("out.gif"))},
            ".bmp or .png"},
           {{QString::fromStdString(portrait), "--kit", kit, "-o", out, "--scale", "0"}, "--scale"},
           {{QString::fromStdString(portrait), "--kit", QString::fromStdString(dir.File("nokit")), "-o", out},
            "no kit"},
           {{QString::fromStdString(portrait), "--kit", kit}, "\nUsage: likoton-kit render"}}) {
    const TProcessRun run = RunKitTool(QStringList{"render"} + c.arguments);
    EXPECT_EQ(run.exitCode, 2) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  // Several failing runs were given this path, so the input must be checked before the output is
  // created.
  EXPECT_FALSE(std::filesystem::exists(dir.File("out.png")));
}

TEST_F(RenderTool, ManyPortraitsInOneRunGoToADirectoryAsOneRunEachWould) {
  TPortrait noseOnly{};
  noseOnly[Nose] = {114, 138, 70, 95, 4, 1};
  const std::string second = dir.File("nose.por");
  WriteBytes(second, EncodePortraitFile(noseOnly));
  const QString kit = QString::fromStdString(s.kit.BaseDir());
  // The directory does not exist yet, so the first run has to create it; the second format then
  // goes into the same one.
  const std::string out = dir.File("images");
  for (const char* format : {"png", "bmp"}) {
    const TProcessRun run =
        RunKitTool({"render", QString::fromStdString(portrait), QString::fromStdString(second), "--kit", kit, "-o",
                    QString::fromStdString(out), "--format", format, "--scale", "2"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const std::string& one : {portrait, second}) {
      // In a directory an image is named after its portrait, with the format as extension:
      // face.por gives face.png.
      const std::string name = std::filesystem::path(one).stem().string() + "." + format;
      const std::string single = dir.File("single." + std::string(format));
      // The run for a single portrait takes its format from the output's extension and needs no
      // --format. It overwrites the previous single image, which has been compared by then.
      ASSERT_EQ(RunKitTool({"render", QString::fromStdString(one), "--kit", kit, "-o", QString::fromStdString(single),
                            "--scale", "2"})
                    .exitCode,
                0);
      // Whole files are compared, so a batch may not differ even in the header or the colour
      // table.
      EXPECT_EQ(ReadWholeFile(out + "/" + name, 1 << 22), ReadWholeFile(single, 1 << 22)) << name;
    }
  }
}

TEST_F(RenderTool, ABatchWithABadPortraitOrTwoOfOneNameWritesNothing) {
  auto bad = EncodePortraitFile(TPortrait{});
  bad[0] = 'X';
  WriteBytes(dir.File("bad.por"), bad);
  std::filesystem::create_directory(dir.File("other"));
  // The same portrait in another directory: both would be written as the image "face", and one
  // would replace the other.
  WriteBytes(dir.File("other/face.por"), *ReadWholeFile(portrait, 1 << 16));
  const QString kit = QString::fromStdString(s.kit.BaseDir());
  const QString out = QString::fromStdString(dir.File("images"));
  struct TCase {
    QStringList portraits;
    std::string message;
  };
  // In the first case the good portrait comes before the bad one, so the absent directory shows
  // that the whole batch is checked before anything is written.
  for (const TCase& c : std::vector<TCase>{
           {{QString::fromStdString(portrait), QString::fromStdString(dir.File("bad.por"))}, "not a portrait file"},
           {{QString::fromStdString(portrait), QString::fromStdString(dir.File("other/face.por"))},
            "both be written"}}) {
    const TProcessRun run = RunKitTool(QStringList{"render"} + c.portraits + QStringList{"--kit", kit, "-o", out});
    EXPECT_EQ(run.exitCode, 2) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("images"))) << c.message;
  }
  // With a single output file the extension decides the format, so --format is refused even where
  // the two agree.
  const TProcessRun run = RunKitTool({"render", QString::fromStdString(portrait), "--kit", kit, "-o",
                                      QString::fromStdString(dir.File("one.png")), "--format", "png"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("--format"), std::string::npos) << run.err;
}

// A drawing that cannot be loaded is named, the run fails, and an older output stays as it was.
TEST_F(RenderTool, ADrawingThatCannotBeLoadedFailsTheRun) {
  const std::string out = dir.File("old.png");
  WriteBytes(out, {'o', 'l', 'd'});
  const std::string lips = DrawingPath(s.kit.BaseDir(), Lips, 2);
  // DrawingPath gives the name the tool reports, ResolveDataPath the file actually on disk. SetUp
  // wrote both drawings, so the results can be dereferenced.
  std::filesystem::remove(*ResolveDataPath(lips));
  const std::string hair = *ResolveDataPath(DrawingPath(s.kit.BaseDir(), Hair, 5));
  std::filesystem::remove(hair);
  // The lips' file is missing and the hair's path is a directory, two different ways for a drawing
  // to fail.
  std::filesystem::create_directory(hair); // not a file
  const TProcessRun run = RunKitTool({"render", QString::fromStdString(portrait), "--kit",
                                      QString::fromStdString(s.kit.BaseDir()), "-o", QString::fromStdString(out)});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find(lips + " cannot be loaded"), std::string::npos) << run.err;
  // The count of 2 shows that the tool goes on after the first failure. The absent glasses, which
  // have no drawing file either, are not counted.
  EXPECT_NE(run.err.find("2 of the portrait's drawings"), std::string::npos) << run.err;
  // The old bytes remain, so the output is not opened for writing until the drawings have loaded.
  EXPECT_EQ(*ReadWholeFile(out, 100), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
}

} // namespace
