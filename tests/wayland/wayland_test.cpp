// @file The program on a real Wayland compositor: the headless Weston of scripts/start-weston.sh (CI starts
// it). Its window maps at the scale asked for, shows the frame the program draws (the compositor's own
// screenshot against a replay of the same opening), and the compositor's close ends it.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

namespace {

constexpr int Scale = 2, FrameWidth = 640, FrameHeight = 480;
// The opening shows its buttons by 3 s; from then on everything but its animations stays as it is.
constexpr int OpeningShownMs = 3000, OpeningSampledUntilMs = 15000, SampleStepMs = 100;

bool InCi() { return qgetenv("CI") == "true"; }

// A client of the test's compositor, run to its end in `directory`; its standard output.
QString RunClient(const QString& display, const QString& program, const QStringList& arguments,
                  const QString& directory = QDir::currentPath()) {
  QProcess client;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("WAYLAND_DISPLAY"), display);
  client.setProcessEnvironment(environment);
  client.setWorkingDirectory(directory);
  client.start(program, arguments);
  if (!client.waitForFinished(10000)) {
    client.kill();
    client.waitForFinished();
    return {};
  }
  return QString::fromLocal8Bit(client.readAllStandardOutput());
}

struct TToplevel {
  int X = 0, Y = 0, Width = 0, Height = 0;
};

// The compositor's toplevel titled `title` (weston_toplevels.c's "TITLE X Y WIDTH HEIGHT").
std::optional<TToplevel> FindToplevel(const QString& display, const QString& title) {
  for (const QString& line : RunClient(display, QStringLiteral("weston-debug"), {QStringLiteral("toplevels")})
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const QStringList fields = line.split(QLatin1Char(' '));
    if (fields.size() == 5 && fields[0] == title)
      return TToplevel{fields[1].toInt(), fields[2].toInt(), fields[3].toInt(), fields[4].toInt()};
  }
  return std::nullopt;
}

// The compositor's whole output, as weston-screenshooter writes it.
QImage Screenshot(const QString& display) {
  QTemporaryDir dir;
  RunClient(display, QStringLiteral("weston-screenshooter"), {}, dir.path());
  const QStringList files = QDir(dir.path()).entryList({QStringLiteral("*.png")}, QDir::Files);
  if (files.size() != 1) return {};
  return QImage(dir.filePath(files.first())).convertToFormat(QImage::Format_RGB32);
}

// The frame as the program draws it once the opening is shown, from a replay's shots: each pixel's colour
// where it is the same in every shot, nothing where an animation changes it.
struct TStillFrame {
  QImage Colours;
  std::vector<bool> Still;
  int StillCount = 0;
};

TStillFrame StillFrame(const QStringList& shots) {
  TStillFrame frame;
  frame.Colours = QImage(shots.first()).convertToFormat(QImage::Format_RGB32);
  frame.Still.assign(std::size_t(FrameWidth) * FrameHeight, true);
  for (const QString& shot : shots) {
    const QImage image = QImage(shot).convertToFormat(QImage::Format_RGB32);
    if (image.size() != QSize(FrameWidth, FrameHeight)) return {};
    for (int y = 0; y < FrameHeight; ++y)
      for (int x = 0; x < FrameWidth; ++x)
        if (image.pixel(x, y) != frame.Colours.pixel(x, y)) frame.Still[std::size_t(y) * FrameWidth + x] = false;
  }
  for (const bool still : frame.Still)
    frame.StillCount += still;
  return frame;
}

// Still pixels of the frame that the window at `toplevel` on `screen`, scaled, does not show.
int DifferingPixels(const QImage& screen, const TToplevel& toplevel, const TStillFrame& frame) {
  int differing = 0;
  for (int y = 0; y < FrameHeight * Scale; ++y)
    for (int x = 0; x < FrameWidth * Scale; ++x) {
      if (!frame.Still[std::size_t(y / Scale) * FrameWidth + x / Scale]) continue;
      const QPoint at(toplevel.X + x, toplevel.Y + y);
      differing += !screen.rect().contains(at) ||
                   (screen.pixel(at) & 0xffffff) != (frame.Colours.pixel(x / Scale, y / Scale) & 0xffffff);
    }
  return differing;
}

// Something outside the test finishing its work: there is no clock of ours to advance.
template <typename Done> bool PollFor(std::chrono::milliseconds limit, Done done) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QThread::msleep(50);
  }
  return true;
}

} // namespace

TEST(Wayland, TheWindowMapsAtTheScaleShowsTheProgramsFrameAndTheCompositorsCloseEndsIt) {
  const QString display = qEnvironmentVariable("LIKOTON_WESTON_DISPLAY");
  if (display.isEmpty()) {
    if (InCi()) FAIL() << "no test Wayland compositor under CI (scripts/start-weston.sh)";
    GTEST_SKIP() << "no test Wayland compositor: eval \"$(scripts/start-weston.sh)\" starts one";
  }
  for (const char* tool : {"weston-debug", "weston-screenshooter"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
      if (InCi()) FAIL() << tool << " is not installed";
      GTEST_SKIP() << tool << " is not installed";
    }
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("DISPLAY"));
  environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
  environment.remove(QStringLiteral("LIKOTON_KIT"));
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
  environment.insert(QStringLiteral("TMPDIR"), dir.path());
  const QStringList options{QStringLiteral("--kit"), QStringLiteral(LIKOTON_KIT_DIR), QStringLiteral("--lang"),
                            QStringLiteral("en")};

  // The replay of the same opening runs meanwhile, headless.
  QFile script(dir.filePath(QStringLiteral("opening.replay")));
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  QStringList shots;
  for (int ms = OpeningShownMs; ms <= OpeningSampledUntilMs; ms += SampleStepMs) {
    shots << dir.filePath(QStringLiteral("shot-%1.png").arg(ms));
    script.write(QStringLiteral("%1 shot %2\n").arg(ms).arg(shots.last()).toUtf8());
  }
  script.close();
  QProcess replay;
  replay.setProcessEnvironment(environment);
  replay.start(QStringLiteral(LIKOTON_PROGRAM), QStringList{QStringLiteral("--replay"), script.fileName()} + options);

  QProcessEnvironment wayland = environment;
  wayland.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
  wayland.insert(QStringLiteral("WAYLAND_DISPLAY"), display);
  QProcess program;
  program.setProcessChannelMode(QProcess::MergedChannels);
  program.setProcessEnvironment(wayland);
  program.start(QStringLiteral(LIKOTON_PROGRAM),
                QStringList{QStringLiteral("--scale"), QString::number(Scale)} + options);
  ASSERT_TRUE(program.waitForStarted(10000));
  struct TEnd {
    QProcess& Program;
    ~TEnd() {
      if (Program.state() == QProcess::NotRunning) return;
      Program.kill();
      Program.waitForFinished();
    }
  } end{program};

  std::optional<TToplevel> window;
  ASSERT_TRUE(PollFor(std::chrono::seconds(20), [&] {
    window = FindToplevel(display, QStringLiteral("Likoton"));
    return window.has_value() || program.state() == QProcess::NotRunning;
  })) << "no window mapped";
  ASSERT_TRUE(window) << "the program ended without a window: " << program.readAll().toStdString();
  EXPECT_EQ(window->Width, FrameWidth * Scale);
  EXPECT_EQ(window->Height, FrameHeight * Scale);

  ASSERT_TRUE(replay.waitForFinished(30000));
  ASSERT_EQ(replay.exitCode(), 0) << replay.readAllStandardError().toStdString();
  const TStillFrame frame = StillFrame(shots);
  ASSERT_GT(frame.StillCount, FrameWidth * FrameHeight * 8 / 10) << "the replay's opening hardly stands still";
  int blackStill = 0;
  for (int y = 0; y < FrameHeight; ++y)
    for (int x = 0; x < FrameWidth; ++x)
      blackStill += frame.Still[std::size_t(y) * FrameWidth + x] && (frame.Colours.pixel(x, y) & 0xffffff) == 0;
  ASSERT_LT(blackStill, frame.StillCount / 2) << "the frame to look for is mostly black";

  int differing = -1;
  EXPECT_TRUE(PollFor(std::chrono::seconds(20),
                      [&] {
                        differing = DifferingPixels(Screenshot(display), *window, frame);
                        return differing == 0;
                      }))
      << differing << " of the frame's " << frame.StillCount * Scale * Scale
      << " still pixels are not on the compositor's screen";

  // The compositor's close, as a title bar's close button sends it: with nothing to save the program ends.
  EXPECT_EQ(RunClient(display, QStringLiteral("weston-debug"), {QStringLiteral("close-toplevels")}),
            QStringLiteral("closed Likoton\n"));
  ASSERT_TRUE(program.waitForFinished(10000)) << "the close did not end the program";
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << program.readAll().toStdString();
}
