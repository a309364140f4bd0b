// @file The whole program run by `likoton --replay` on the demo kit: replay files of the opening sequence,
// the editor and closing, checked by exit status and by the screenshots the files take.
#include "images/bmpfile.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

  // Runs the program on the replay text; the exit status.
  int Replay(const std::string& events) {
    const auto file = dir_ / "session.txt";
    std::ofstream(file) << events;
    const std::string command = std::string("cd '") + dir_.string() + "' && '" + LIKOTON_PROGRAM + "' --replay '" +
                                file.string() + "' --kit '" + LIKOTON_KIT_DIR + "' >out.txt 2>&1";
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

} // namespace
