// @file The replay mode in-process: the file's reader (malformed lines, every verb), and the run of a small
// frame on the virtual display (order and timing of events, shots, dialog answers, the program's end).
#include "platform/sys/dialogs.h"
#include "program_frame.h"
#include "shell/replay.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks script parsing and script execution separately, because a script is fully parsed before a
// run starts. The parser tests pass text with a fixed file name and base directory, so expected
// messages and resolved paths are literal. The run tests parse into a scratch directory, hand
// RunReplay a factory for a small application, and judge the outcome by exit code, message,
// written PNG files and a log of received messages. The fixture owns that log; the application and
// its frame only hold references to it, so it can still be read after the program has ended. Times
// are milliseconds on the replay's clock.
std::optional<TReplayScript> Parse(std::string_view text, std::string& error) {
  return ParseReplay(text, "s.replay", "/base", error);
}

// Each text must be refused as a whole, with one exact message. The cases sit on both sides of the
// limits: x runs from 0 to 639, y from 0 to 479 and notches from 1 to 100, so 640, 480, -1, 0 and
// 101 are the first values outside.
TEST(ReplayFile, AMalformedLineIsNamedByFileAndLine) {
  struct Case {
    std::string text, error;
  };
  const Case cases[] = {
      {"0 jump 1 2", "s.replay:1: unknown verb 'jump'"},
      {"x click 1 2", "s.replay:1: the time 'x' is not a number of milliseconds"},
      {"-5 click 1 2", "s.replay:1: the time '-5' is not a number of milliseconds"},
      {"99999999999 click 1 2", "s.replay:1: the time '99999999999' is not a number of milliseconds"},
      {"10", "s.replay:1: a verb is missing after the time"},
      {"10 click 1", "s.replay:1: 'click' takes X Y [right]"},
      {"10 click 1 2 left", "s.replay:1: 'click' takes X Y [right]"},
      {"10 down a 2", "s.replay:1: 'down' takes X Y [right]"},
      {"10 move 1 2 right", "s.replay:1: 'move' takes X Y"},
      {"10 click 640 0", "s.replay:1: the point 640 0 is off the 640 x 480 screen"},
      {"10 up 0 -1", "s.replay:1: the point 0 -1 is off the 640 x 480 screen"},
      {"10 key F13", "s.replay:1: unknown key 'F13'"},
      {"10 key F01", "s.replay:1: unknown key 'F01'"},
      {"10 key alt+s", "s.replay:1: unknown modifier 'alt' (ctrl or shift)"},
      {"10 key ctrl+", "s.replay:1: unknown key 'ctrl+'"},
      {"10 key ctrl+shift+Sp", "s.replay:1: unknown key 'Sp'"},
      {"10 wheel 1 2", "s.replay:1: 'wheel' takes X Y up|down [NOTCHES]"},
      {"10 wheel 1 2 left", "s.replay:1: 'wheel' takes X Y up|down [NOTCHES]"},
      {"10 wheel 1 2 up 0", "s.replay:1: the notches of 'wheel' are 1 to 100"},
      {"10 wheel 1 2 up 101", "s.replay:1: the notches of 'wheel' are 1 to 100"},
      {"10 wheel 1 480 down", "s.replay:1: the point 1 480 is off the 640 x 480 screen"},
      {"10 key ab", "s.replay:1: unknown key 'ab'"},
      {"10 key", "s.replay:1: 'key' takes one key name"},
      {"10 answer maybe", "s.replay:1: 'answer' takes yes, no, ok or cancel"},
      {"10 shot", "s.replay:1: 'shot' takes the PNG file to write"},
      {"10 printed", "s.replay:1: 'printed' takes the PNG file to write"},
      {"10 file   ", "s.replay:1: 'file' takes a path or cancel"},
      {"10 close now", "s.replay:1: 'close' takes nothing"},
      {"# a comment\n\n  \n20 move 1 1\n10 move 1 1", "s.replay:5: the time goes back from 20 to 10"},
  };
  for (const Case& c : cases) {
    std::string error;
    // The text is printed on failure because all cases share these two checks.
    EXPECT_FALSE(Parse(c.text, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(ReplayFile, EveryVerbIsRead) {
  std::string error;
  // The first two lines end in CR LF, the others in LF, and the last has no line end at all; all
  // three forms must parse. Several events share a time, which keeps their order in the file.
  const std::optional<TReplayScript> script = Parse("# session\r\n"
                                                    "0 move 1 2\r\n"
                                                    "5 down 3 4 right\n"
                                                    "5 up 3 4\n"
                                                    "7 click 639 479\n"
                                                    "8 dblclick 10 20 right\n"
                                                    "9 key a\n"
                                                    "9 key 7\n"
                                                    "9 key PageUp\n"
                                                    "10 answer yes\n"
                                                    "10 file cancel\n"
                                                    "10 file portraits/my face.por\n"
                                                    "11 shot /tmp/out 1.png  \n"
                                                    "12 activate\n"
                                                    "12 deactivate\n"
                                                    "13 close\n"
                                                    "14 key ctrl+s\n"
                                                    "14 key Shift+ctrl+Right\n"
                                                    "14 key F12\n"
                                                    "14 key Delete\n"
                                                    "14 key BackSpace\n"
                                                    "15 wheel 300 200 down 3\n"
                                                    "15 wheel 300 200 up\n"
                                                    "16 printed page.png",
                                                    error);
  ASSERT_TRUE(script) << error;
  using V = TReplayEvent;
  // One entry for each event, in file order; the comment line yields none. The indexes used below
  // follow this list, so a verb inserted in the middle shifts those after it.
  const std::vector<V::Verb> verbs{V::Move,     V::Down,       V::Up,     V::Click, V::DoubleClick, V::Key,
                                   V::Key,      V::Key,        V::Answer, V::File,  V::File,        V::Shot,
                                   V::Activate, V::Deactivate, V::Close,  V::Key,   V::Key,         V::Key,
                                   V::Key,      V::Key,        V::Wheel,  V::Wheel, V::Printed};
  // Stops the test on a wrong count, since the indexing below would otherwise read past the end.
  ASSERT_EQ(script->events.size(), verbs.size());
  for (std::size_t i = 0; i < verbs.size(); ++i)
    EXPECT_EQ(script->events[i].verb, verbs[i]) << i;
  const std::vector<TReplayEvent>& e = script->events;
  EXPECT_EQ(e[0].line, 2);
  EXPECT_EQ(e[1].time, 5u);
  EXPECT_EQ(e[1].point, (TPoint{3, 4}));
  EXPECT_TRUE(e[1].right);
  EXPECT_FALSE(e[2].right);
  EXPECT_EQ(e[3].point, (TPoint{639, 479}));
  EXPECT_TRUE(e[4].right);
  // A lower-case letter in the script becomes the upper-case virtual key code, as Windows key
  // messages carry it.
  EXPECT_EQ(e[5].key, WPARAM('A'));
  EXPECT_EQ(e[6].key, WPARAM('7'));
  EXPECT_EQ(e[7].key, VK_PRIOR);
  EXPECT_EQ(e[8].answer, IDYES);
  // A cancelled file dialog is an event without a path, which keeps it distinct from a file that
  // happens to have a name.
  EXPECT_EQ(e[9].path, std::nullopt);
  EXPECT_EQ(e[10].path, "/base/portraits/my face.por"); // relative to where the program started
  // An absolute path is left as it is. The space inside the name belongs to it, while the two
  // trailing spaces are dropped.
  EXPECT_EQ(e[11].path, "/tmp/out 1.png");
  EXPECT_EQ(e[14].line, 16);
  // Modifiers are read in either order and any letter case: Shift+ctrl+Right gives both flags.
  // These five pairs match events 15 to 19.
  const std::vector<std::pair<WPARAM, WPARAM>> keys{
      {'S', MK_CONTROL}, {VK_RIGHT, MK_CONTROL | MK_SHIFT}, {VK_F12, 0}, {VK_DELETE, 0}, {VK_BACK, 0}};
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(e[15 + i].key, keys[i].first) << i;
    EXPECT_EQ(e[15 + i].modifiers, keys[i].second) << i;
  }
  EXPECT_EQ(e[20].point, (TPoint{300, 200}));
  // The sign carries the direction: down 3 is three negative steps. Without a count, as in the
  // next event, the wheel turns one notch.
  EXPECT_EQ(e[20].wheel, -3 * WHEEL_DELTA);
  EXPECT_EQ(e[21].wheel, WHEEL_DELTA);
  EXPECT_EQ(e[22].path, "/base/page.png");
}

TEST(ReplayFile, AFileThatCannotBeReadIsReported) {
  std::string error;
  EXPECT_FALSE(LoadReplay("missing.replay", "/nonexistent-dir", error));
  // A file that fails to load has no line to blame, so the message carries the file name alone.
  EXPECT_EQ(error, "missing.replay: cannot be read (or is larger than 16 MiB)");
}

// The program's frame, logging its input with the time it arrives.
struct TEntry {
  UINT msg;
  WPARAM wParam;
  DWORD time;
  // Lets the tests compare whole vectors of entries, and so check order, parameters and times in
  // one step.
  friend bool operator==(const TEntry&, const TEntry&) = default;
};

class TFrame : public TProgramFrame {
public:
  // Keeps a reference, so the log must outlive the frame.
  explicit TFrame(std::vector<TEntry>& log) : TProgramFrame("frame"), log_(log) {}
  // Records the chosen messages before the base class handles them, so an entry exists whatever
  // that handling leads to. Other messages, such as timers and painting, pass through unlogged;
  // adding a case here changes the exact list that the timing test expects.
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_ACTIVATEAPP:
      log_.push_back({msg, wParam, GetTickCount()});
      break;
    default:
      break;
    }
    return TProgramFrame::WindowProc(msg, wParam, lParam);
  }

private:
  std::vector<TEntry>& log_;
};

class TApp : public TApplication {
public:
  explicit TApp(std::vector<TEntry>& log) : log_(log) {}
  // The application keeps ownership of the frame through frame_ and passes on a plain pointer, so
  // the window lives as long as the application object.
  void InitMainWindow() override {
    frame_ = std::make_unique<TFrame>(log_);
    SetMainWindow(frame_.get());
  }

private:
  std::vector<TEntry>& log_;
  std::unique_ptr<TFrame> frame_;
};

class ReplayRun : public ::testing::Test {
protected:
  // Parses and runs one script, and returns the replay's exit code. Relative paths in the script
  // land in the scratch directory. The log is emptied first, so a test may call this repeatedly
  // and see only the latest run.
  int Run(const std::string& text) {
    std::string error;
    const std::optional<TReplayScript> script = ParseReplay(text, "s.replay", dir.path().toStdString(), error);
    // ASSERT_TRUE needs a function returning void, so a parse failure is recorded here and the
    // next line leaves before the empty optional is dereferenced.
    EXPECT_TRUE(script) << error;
    if (!script) return -1;
    log.clear();
    return RunReplay(
        *script, [this] { return std::make_unique<TApp>(log); }, message);
  }
  QString File(const char* name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }
  // Looks the expected colour up in the palette in force, so the tests name palette indexes rather
  // than RGB values.
  static QRgb Colour(BYTE index) {
    const PALETTEENTRY& e = HardwarePalette()[index];
    return qRgb(e.peRed, e.peGreen, e.peBlue);
  }

  QTemporaryDir dir;
  std::vector<TEntry> log;
  std::string message;
};

// Brackets a timer due at 500: the shot at 499 still shows colour 250 at 10, 10, and the one at
// 500 already shows 255. A shot therefore comes after everything due at its own time.
TEST_F(ReplayRun, AShotSeesWhatWasDueByItsTimeIncludingInputOfTheSameTime) {
  ASSERT_EQ(Run("0 click 10 10\n"
                "0 shot a.png\n"
                "499 shot b.png\n"
                "500 shot c.png\n"),
            ReplayDone)
      << message;
  const QImage a(File("a.png")), b(File("b.png")), c(File("c.png"));
  // An image that did not load is null and has size 0 x 0, so this stops the test before pixels
  // are read from it.
  ASSERT_EQ(a.size(), QSize(640, 480));
  EXPECT_EQ(a.pixel(10, 10), Colour(250)); // the click of the same time was handled
  EXPECT_EQ(b.pixel(10, 10), Colour(250)); // the timer is not due yet
  EXPECT_EQ(c.pixel(10, 10), Colour(255)); // now it is
  EXPECT_EQ(c.pixel(10, 30), Colour(250));
}

TEST_F(ReplayRun, InputArrivesAtItsTimeAndADoubleClickTakesFiftyMilliseconds) {
  ASSERT_EQ(Run("100 dblclick 10 10\n"
                "200 down 10 10 right\n"
                "210 up 10 10 right\n"
                "300 key a\n"
                "400 deactivate\n"
                "450 activate\n"),
            ReplayDone)
      << message;
  // Six script lines give ten messages. The double click is a full click at 100, then the
  // double-click message and its release at 150. A key line gives press and release at the same
  // time. Releases carry 0 because no button is held any more.
  const std::vector<TEntry> expected{{WM_LBUTTONDOWN, MK_LBUTTON, 100},
                                     {WM_LBUTTONUP, 0, 100},
                                     {WM_LBUTTONDBLCLK, MK_LBUTTON, 150},
                                     {WM_LBUTTONUP, 0, 150},
                                     {WM_RBUTTONDOWN, MK_RBUTTON, 200},
                                     {WM_RBUTTONUP, 0, 210},
                                     {WM_KEYDOWN, 'A', 300},
                                     {WM_KEYUP, 'A', 300},
                                     {WM_ACTIVATEAPP, FALSE, 400},
                                     {WM_ACTIVATEAPP, TRUE, 450}};
  // The activation at the start is the program's own.
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front().msg, WM_ACTIVATEAPP);
  // Skips the start-up activation checked above. The emptiness check before it matters, since
  // begin() + 1 is not valid on an empty log.
  EXPECT_EQ(std::vector<TEntry>(log.begin() + 1, log.end()), expected);
}

TEST_F(ReplayRun, AMessageBoxWithNoAnswerQueuedEndsTheRunWithThree) {
  EXPECT_EQ(Run("0 answer no\n"
                "10 click 600 400\n"
                "1000 click 600 400\n"
                "1010 shot after.png\n"),
            ReplayUnanswered);
  EXPECT_EQ(message, "s.replay:3: the message box \"Close?\" opened with no answer queued");
  EXPECT_FALSE(QFile::exists(File("after.png")));
}

TEST_F(ReplayRun, AFileDialogWithNoAnswerQueuedEndsTheRunWithThree) {
  EXPECT_EQ(Run("10 click 600 100\n"), ReplayUnanswered);
  EXPECT_EQ(message, "s.replay:1: the save file dialog opened with no answer queued");
}

// Both answers wait from time 0. The click at 10 takes the cancel, and the one at 1000 takes
// out.txt, which resolves inside the scratch directory.
TEST_F(ReplayRun, QueuedAnswersAreGivenInOrder) {
  ASSERT_EQ(Run("0 file cancel\n"
                "0 file out.txt\n"
                "10 click 600 100\n"
                "1000 click 600 100\n"),
            ReplayDone)
      << message;
  QFile out(File("out.txt"));
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  EXPECT_EQ(out.readAll(), QByteArray("saved"));
}

// With nothing due, the clock jumps to the next line however far it is: a line at the clock's end runs
// at once, after what was due before it.
TEST_F(ReplayRun, ALineAtTheEndOfTheClockRunsAtOnceWhenNothingIsDue) {
  // 2147483647 is the largest signed 32-bit value, almost 25 days in milliseconds. The test can
  // only finish promptly because the clock skips the idle time.
  ASSERT_EQ(Run("0 click 10 10\n2147483647 click 10 10\n2147483647 shot far.png\n"), ReplayDone) << message;
  const QImage far(File("far.png"));
  EXPECT_EQ(far.pixel(10, 30), Colour(249)); // clicked back
  EXPECT_EQ(far.pixel(10, 10), Colour(255)); // the timer ran on the way
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().time, 2147483647u);
}

TEST_F(ReplayRun, WhenTheProgramEndsLaterLinesDoNotRun) {
  // Ends the program in two ways: by a box answered with yes, and by the close verb. Declaring the
  // loop variable as std::string turns each literal into a string, which the concatenation below
  // needs.
  for (const std::string ending : {"10 answer yes\n10 click 600 400\n", "10 close\n"}) {
    // An early end still counts as done: the line left over at 20 is not an error.
    EXPECT_EQ(Run(ending + "20 shot after.png\n"), ReplayDone) << ending << message;
    EXPECT_FALSE(QFile::exists(File("after.png"))) << ending;
    EXPECT_TRUE(log.empty() || log.back().time <= 10) << ending;
  }
}

TEST_F(ReplayRun, AProgramWithoutAWindowOrAShotThatCannotBeWrittenFails) {
  std::string error;
  const std::optional<TReplayScript> script = ParseReplay("0 move 1 1\n", "s.replay", "/", error);
  ASSERT_TRUE(script);
  // A plain TApplication sets no main window here, so the run fails before its first line; that is
  // why the message has no line number.
  EXPECT_EQ(RunReplay(
                *script, [] { return std::make_unique<TApplication>(); }, message),
            ReplayFailed);
  EXPECT_EQ(message, "s.replay: the program opened no main window");
  // The subdirectory is not created beforehand, so the PNG cannot be written. This failure belongs
  // to a line, and the message gives its number and the resolved path.
  EXPECT_EQ(Run("10 shot no-such-dir/a.png\n"), ReplayFailed);
  EXPECT_EQ(message, "s.replay:1: cannot write " + File("no-such-dir/a.png").toStdString());
}

} // namespace
