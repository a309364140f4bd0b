// @file The whole program run by `likoton --replay` on the demo kit: replay files of the opening sequence,
// the editor and closing, checked by exit status and by the screenshots the files take.
#include "images/bmpfile.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sys/wait.h>

namespace {

class TReplayRun : public testing::Test {
protected:
  TReplayRun() {
    std::random_device random;
    dir_ = std::filesystem::temp_directory_path() / ("likoton-replay-" + std::to_string(random()));
    std::filesystem::create_directories(dir_);
  }
  ~TReplayRun() override { std::filesystem::remove_all(dir_); }

  // Runs the program on the replay text, with the environment's assignments and the options given; the
  // exit status.
  int Replay(const std::string& events, const std::string& environment = "", const std::string& options = "") {
    const auto file = dir_ / "session.txt";
    std::ofstream(file) << events;
    const std::string command = std::string("cd '") + dir_.string() + "' && env " + environment + " '" +
                                LIKOTON_PROGRAM + "' --replay '" + file.string() + "' --kit '" + LIKOTON_KIT_DIR +
                                "' " + options + " >out.txt 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Output() const {
    std::ifstream in(dir_ / "out.txt");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  QImage Shot(const std::string& name) const { return QImage(QString::fromStdString((dir_ / name).string())); }
  bool HasShot(const std::string& name) const { return std::filesystem::exists(dir_ / name); }

  std::filesystem::path dir_;
};

// The colour of a kit bitmap's pixel, as the screen shows it through the kit's palette.
QRgb KitColor(const std::string& relative, int x, int y) {
  const auto image = ReadBmp8(std::string(LIKOTON_KIT_DIR) + "/" + relative);
  if (!image) return 0;
  const RGBQUAD c = image->colors[image->pixels[std::size_t(y * image->width + x)]];
  return qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue);
}

// Probes of the bottom panel that no button, hint or cover frame covers.
constexpr int ProbeX = 90, ProbeY = 470;

TEST_F(TReplayRun, TheProgramSpeaksTheLanguageOfTheLocaleUnlessLangNamesOne) {
  // The bottom row's captions and the help screen, whose title, page buttons and page are in the language.
  const std::string events = "3000 shot row.png\n"
                             "3200 click 133 458\n"
                             "3600 shot help.png\n";
  struct Run {
    const char* environment;
    const char* options;
    const char* name;
  };
  const Run runs[] = {
      {"LC_ALL= LC_MESSAGES= LANG=ru_RU.UTF-8", "", "ru"},
      {"LC_ALL=C.UTF-8 LANG=ru_RU.UTF-8", "", "en"},
      {"LC_ALL=C.UTF-8", "--lang ru", "ru-option"},
      {"LC_ALL= LC_MESSAGES=ru_RU.UTF-8", "--lang=en", "en-option"},
  };
  for (const Run& run : runs) {
    ASSERT_EQ(Replay(events, run.environment, run.options), 0) << run.name << "\n" << Output();
    for (const char* shot : {"row", "help"})
      std::filesystem::rename(dir_ / (std::string(shot) + ".png"),
                              dir_ / (std::string(run.name) + "-" + shot + ".png"));
  }
  for (const char* shot : {"row", "help"}) {
    const std::string name = shot;
    EXPECT_EQ(Shot("ru-" + name + ".png"), Shot("ru-option-" + name + ".png")) << name;
    EXPECT_EQ(Shot("en-" + name + ".png"), Shot("en-option-" + name + ".png")) << name;
    EXPECT_NE(Shot("ru-" + name + ".png"), Shot("en-" + name + ".png")) << name;
  }
  // Below the title, the row differs only where the captions are: the buttons at y 441 to 474.
  const QImage ru = Shot("ru-row.png"), en = Shot("en-row.png");
  EXPECT_EQ(ru.copy(0, 43, 640, 398), en.copy(0, 43, 640, 398));
  EXPECT_NE(ru.copy(105, 441, 430, 34), en.copy(105, 441, 430, 34));
  EXPECT_EQ(Replay("100 shot bad.png\n", "", "--lang de"), 2);
  EXPECT_FALSE(HasShot("bad.png"));
}

TEST_F(TReplayRun, TheOpeningSequenceShowsTheClosedPanelThenTheOpenOneThenTheMenu) {
  ASSERT_EQ(Replay("1000 shot closed.png\n"
                   "3000 shot open.png\n"
                   "3200 click 320 200\n"
                   "3400 shot menu.png\n"),
            0)
      << Output();
  EXPECT_EQ(Shot("closed.png").pixel(ProbeX, ProbeY), KitColor("interfac/bottom0.bmp", ProbeX, ProbeY - 388));
  EXPECT_EQ(Shot("open.png").pixel(ProbeX, ProbeY), KitColor("interfac/bottom.bmp", ProbeX, ProbeY - 388));
  // The title scene's background, then the menu scene's, at a place no object or editor window covers.
  EXPECT_EQ(Shot("open.png").pixel(3, 60), KitColor("collag/titul.bmp", 3, 60 - 43));
  EXPECT_EQ(Shot("menu.png").pixel(3, 60), KitColor("collag/master.bmp", 3, 60 - 43));
}

TEST_F(TReplayRun, ClosingWithAChangedPortraitAsksAndLaterLinesDoNotRun) {
  const std::string session = "3000 click 320 200\n"
                              "3200 click 368 327\n"    // the nose button
                              "3600 dblclick 340 100\n" // the first nose drawing
                              "4000 shot placed.png\n"
                              "4200 click 36 17\n";                   // the close button
  EXPECT_EQ(Replay(session + "4300 shot late.png\n"), 3) << Output(); // the save question had no answer
  EXPECT_NE(Output().find("message box"), std::string::npos) << Output();

  EXPECT_EQ(Replay("0 answer no\n" + session + "4300 shot late.png\n"), 0) << Output();
  EXPECT_TRUE(HasShot("placed.png"));
  EXPECT_FALSE(HasShot("late.png"));
  // The nose lies on the canvas: something other than the empty board's colour near its default place.
  const QImage placed = Shot("placed.png");
  const QRgb board = placed.pixel(40, 380);
  bool drawn = false;
  for (int y = 183; y < 263 && !drawn; ++y)
    for (int x = 139; x < 199 && !drawn; ++x)
      drawn = qGray(placed.pixel(x, y)) < 100 && placed.pixel(x, y) != board;
  EXPECT_TRUE(drawn);
}

// The canvas's part of two screenshots, the second shifted by (dx, dy), are the same.
bool SameCanvas(const QImage& a, const QImage& b, int dx = 0, int dy = 0) {
  for (int y = 43; y < 388; ++y)
    for (int x = 26; x < 298; ++x) {
      const int bx = x + dx, by = y + dy;
      if (bx < 26 || bx >= 298 || by < 43 || by >= 388) continue;
      if (a.pixel(x, y) != b.pixel(bx, by)) return false;
    }
  return true;
}

TEST_F(TReplayRun, TheKeysMoveThePartWalkTheHistoryAndSave) {
  ASSERT_EQ(Replay("3000 click 320 200\n"
                   "3200 click 368 327\n"    // the nose button
                   "3600 dblclick 340 100\n" // the first nose drawing
                   "4000 shot placed.png\n"
                   "4100 click 170 220\n" // selects the nose
                   "4400 key shift+Right\n"
                   "4410 key Shift+Right\n"
                   "4420 key Right\n"
                   "4430 key Down\n"
                   "4500 shot moved.png\n"
                   "4600 key ctrl+z\n"
                   "4610 key ctrl+z\n"
                   "4620 key ctrl+z\n"
                   "4630 key ctrl+z\n"
                   "4700 shot back.png\n"
                   "4800 key ctrl+y\n"
                   "4810 key ctrl+shift+z\n"
                   "4900 file portrait.por\n"
                   "4900 key ctrl+s\n"
                   "5000 shot saved.png\n"),
            0)
      << Output();
  const QImage placed = Shot("placed.png");
  EXPECT_FALSE(SameCanvas(placed, Shot("moved.png")));
  EXPECT_TRUE(SameCanvas(placed, Shot("moved.png"), 21, 1));
  EXPECT_TRUE(SameCanvas(placed, Shot("back.png")));
  EXPECT_TRUE(SameCanvas(placed, Shot("saved.png"), 20, 0));
  std::ifstream file(dir_ / "portrait.por", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  ASSERT_EQ(bytes.size(), 148u);
  EXPECT_EQ(bytes.substr(0, 4), "POR1");
  EXPECT_EQ(std::uint8_t(bytes[16]) | std::uint8_t(bytes[17]) << 8, 114 + 20); // the nose's x
  EXPECT_EQ(std::uint8_t(bytes[18]) | std::uint8_t(bytes[19]) << 8, 138);
}

TEST_F(TReplayRun, ThePortraitSavedUnderAPngNameIsThePictureTheCanvasShows) {
  ASSERT_EQ(Replay("3000 click 320 200\n"
                   "3200 click 368 327\n"    // the nose button
                   "3600 dblclick 340 100\n" // the first nose drawing
                   "4000 shot placed.png\n"
                   "4100 file face.png\n"
                   "4100 key ctrl+s\n"),
            0)
      << Output();
  const QImage placed = Shot("placed.png"), face = Shot("face.png");
  ASSERT_EQ(face.size(), QSize(272, 345));
  int differ = 0;
  for (int y = 0; y < face.height(); ++y)
    for (int x = 0; x < face.width(); ++x)
      differ += face.pixel(x, y) != placed.pixel(26 + x, 43 + y);
  EXPECT_EQ(differ, 0);
}

TEST_F(TReplayRun, TheDesktopsCloseAsksAboutAChangedPortraitAndCancelGoesOn) {
  const std::string edit = "3000 click 320 200\n"
                           "3200 click 368 327\n"     // the nose button
                           "3600 dblclick 340 100\n"; // the first nose drawing
  EXPECT_EQ(Replay(edit + "4200 close\n4300 shot late.png\n"), 3) << Output();
  EXPECT_NE(Output().find("message box"), std::string::npos) << Output();
  EXPECT_FALSE(HasShot("late.png"));

  EXPECT_EQ(Replay(edit + "4100 answer no\n4200 close\n4300 shot late.png\n"), 0) << Output();
  EXPECT_FALSE(HasShot("late.png"));

  EXPECT_EQ(Replay(edit + "4100 answer cancel\n4200 close\n4300 shot late.png\n"), 0) << Output();
  EXPECT_TRUE(HasShot("late.png"));
  // Yes, then the save dialog cancelled: the program goes on too.
  std::filesystem::remove(dir_ / "late.png");
  EXPECT_EQ(Replay(edit + "4100 answer yes\n4100 file cancel\n4200 close\n4300 shot late.png\n"), 0) << Output();
  EXPECT_TRUE(HasShot("late.png"));
}

TEST_F(TReplayRun, APortraitFileOnTheCommandLineOpensOnceTheOpeningSequenceIsOver) {
  // The nose at its default place, as the picker puts the first drawing.
  std::string portrait = "POR1";
  portrait.resize(148, '\0');
  const std::uint8_t nose[12] = {114, 0, 138, 0, 60, 0, 80, 0, 4, 0, 1, 0};
  std::copy(std::begin(nose), std::end(nose), portrait.begin() + 16);
  std::ofstream(dir_ / "nose.por", std::ios::binary) << portrait;
  ASSERT_EQ(Replay("3000 click 320 200\n"
                   "3200 click 368 327\n"    // the nose button
                   "3600 dblclick 340 100\n" // the first nose drawing
                   "4000 shot placed.png\n"),
            0)
      << Output();
  ASSERT_EQ(Replay("1000 shot early.png\n4000 shot opened.png\n", "", "nose.por"), 0) << Output();
  EXPECT_FALSE(SameCanvas(Shot("early.png"), Shot("placed.png")));
  EXPECT_TRUE(SameCanvas(Shot("opened.png"), Shot("placed.png")));

  // A file that is not a portrait, or none at all, is a message box naming it, and the program goes on.
  std::ofstream(dir_ / "junk.por") << "JUNK";
  EXPECT_EQ(Replay("4000 shot late.png\n", "", "junk.por"), 3) << Output();
  EXPECT_NE(Output().find("junk.por"), std::string::npos) << Output();
  EXPECT_EQ(Replay("0 answer ok\n4000 shot late.png\n", "", "missing.por"), 0) << Output();
  EXPECT_TRUE(HasShot("late.png"));
  // Two files are a usage error.
  EXPECT_EQ(Replay("4000 shot late.png\n", "", "nose.por junk.por"), 2) << Output();
}

} // namespace
