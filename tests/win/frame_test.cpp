// @file Frame behaviour and loops: system commands, closing through CanClose, the application's loop
// ending with its main window, nested loops that keep timers and posted messages going.
#include "recorder.h"

#include "platform/sys/files.h"
#include "platform/win/platform_main.h"
#include "platform/win/qt_host.h"

#include <QImage>
#include <QTemporaryDir>
#include <QWindow>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Drives frames and a recording window through system commands, close requests and message loops,
// then compares window state, logged messages and the clock. The closable frame counts the
// questions put to CanClose and gives a fixed answer, so a test sees both that it was asked and
// what the answer led to. The loop tests share one fixture, whose virtual clock shows how long a
// loop waited. Work that is posted needs a pump before its effect can be checked, while sent
// commands act at once. The last two tests check the command line's scale option and the icon on
// the real display.
class TClosableFrame : public TFrameWindow {
public:
  explicit TClosableFrame(bool allow) : TFrameWindow(nullptr, "Likoton"), allow_(allow) {
    Attr.Style = WS_POPUP | WS_VISIBLE;
    Attr.W = 64;
    Attr.H = 48;
  }
  // The window goes while this class's part of the object still exists, so a call to the
  // overridden CanClose could still find its fields. After an allowed close the handle is already
  // 0 here, so Destroy also runs with no window left.
  ~TClosableFrame() override { Destroy(); }
  bool CanClose() override {
    ++asked;
    return allow_;
  }
  int asked = 0;

private:
  bool allow_;
};

TEST(Frame, CloseGoesThroughCanClose) {
  for (bool allow : {true, false})
    for (const char* how : {"SC_CLOSE", "CloseWindow", "WM_CLOSE"}) {
      // A fresh display and frame for each of the six combinations keep the count at zero to start
      // with. The display is declared first, so it outlives the frame's destructor.
      TVirtualDisplay display;
      TClosableFrame frame(allow);
      ASSERT_TRUE(frame.Create());
      // The string makes the comparisons below go by content; on the bare pointers == would
      // compare addresses.
      const std::string h = how;
      if (h == "SC_CLOSE") frame.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
      if (h == "CloseWindow") frame.CloseWindow();
      if (h == "WM_CLOSE") PostMessage(frame.GetHandle(), WM_CLOSE, 0, 0);
      display.Pump();
      // Exactly one question is expected, so a route that asked twice, once for the command and
      // once for the close message, would fail as much as one that skipped CanClose.
      EXPECT_EQ(frame.asked, 1) << how;
      EXPECT_EQ(frame.GetHandle() != 0, !allow) << how;
    }
}

TEST(Frame, MinimiseAndMoveBySystemCommands) {
  TVirtualDisplay display;
  TClosableFrame frame(true);
  ASSERT_TRUE(frame.Create());
  frame.SendMessage(WM_SYSCOMMAND, 0xF012, MAKELPARAM(60, 10));
  // The move is handed on to the display as a single request and must not be mistaken for
  // minimising, although both arrive as WM_SYSCOMMAND.
  EXPECT_EQ(display.SystemMoveRequests(), 1);
  EXPECT_FALSE(frame.IsIconic());
  frame.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(frame.IsIconic());
  EXPECT_TRUE(IsIconic(frame.GetHandle()));
}

TEST(Frame, OwnedPopupsHideWithTheirMinimisedOwnerAndComeBackWithIt) {
  TVirtualDisplay display;
  TLog log;
  TRecorder owner(nullptr, log, {0, 0, 64, 48});
  owner.fill = 249;
  TRecorder popup(&owner, log, {100, 100, 140, 130}, WS_POPUP | WS_VISIBLE);
  popup.fill = 250;
  // Creating the owner also creates the pop-up, which has no Create call of its own; the pixel
  // check below depends on that.
  ASSERT_TRUE(owner.Create());
  display.Pump();
  // The point lies in the pop-up (100 to 140 by 100 to 130) and outside the owner (0 to 64 by 0 to
  // 48). Once the pop-up hides, no window is left there, so WindowFromPoint must give 0.
  const TPoint inPopup{110, 110};
  ASSERT_EQ(display.ScreenPixel(inPopup.x, inPopup.y), 250);
  owner.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  display.Pump();
  EXPECT_FALSE(IsWindowVisible(popup.GetHandle()));
  EXPECT_NE(display.ScreenPixel(inPopup.x, inPopup.y), 250);
  EXPECT_EQ(WindowFromPoint(inPopup), 0u);
  owner.SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
  display.Pump();
  EXPECT_TRUE(IsWindowVisible(popup.GetHandle()));
  EXPECT_EQ(display.ScreenPixel(inPopup.x, inPopup.y), 250);
  EXPECT_EQ(WindowFromPoint(inPopup), popup.GetHandle());
}

class TApp : public TApplication {
public:
  void InitMainWindow() override {
    frame = std::make_unique<TClosableFrame>(true);
    // The application object keeps ownership through its unique_ptr, so the test can still ask the
    // frame for its handle after Run has returned.
    SetMainWindow(frame.get());
  }
  std::unique_ptr<TClosableFrame> frame;
};

void CloseMainWindow(HWND, UINT, UINT, DWORD) {
  // Posting lets the timer callback return before the close is handled by the loop itself. The
  // callback gets no context, so it finds the window through the application object.
  PostMessage(GetApplicationObject()->GetMainWindow()->GetHandle(), WM_SYSCOMMAND, SC_CLOSE, 0);
}

TEST(Loops, TheMessageLoopEndsWhenTheMainWindowIsDestroyed) {
  TVirtualDisplay display;
  TApp app;
  SetTimer(0, 0, 500, CloseMainWindow);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.frame->GetHandle(), 0u);
  EXPECT_EQ(display.Now(), 500u); // the loop waited on the virtual clock
}

// Member order matters: the window holds on to the log and needs the display, so both are built
// before it and destroyed after it.
struct Looping {
  TVirtualDisplay display;
  TLog log;
  TRecorder w{nullptr, log, {0, 0, 10, 10}};
  Looping() {
    // Set before Create, so that creation messages stay out of the log and the tests can compare
    // it whole without clearing it first.
    w.only = {WM_USER + 1, WM_USER + 2, WM_TIMER};
    w.Create();
    display.Pump();
  }
};

TEST(Loops, PumpWaitingMessagesDispatchesWhatWaitsWithoutWaiting) {
  Looping l;
  PostMessage(l.w.GetHandle(), WM_USER + 1, 0, 0);
  PostMessage(l.w.GetHandle(), WM_USER + 2, 0, 0);
  // Due at 100 while the clock stands at 0, so a pump that waited would log WM_TIMER and move the
  // clock.
  l.w.SetTimer(1, 100);
  PumpWaitingMessages();
  EXPECT_EQ(Messages(l.log), (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
  EXPECT_EQ(l.display.Now(), 0u);
}

TEST(Loops, ANestedGetMessageLoopServesTimersAndPostedMessages) {
  Looping l;
  int ticks = 0;
  l.w.handler = [&](UINT msg, WPARAM, LPARAM, bool&) -> LRESULT {
    if (msg == WM_TIMER) ++ticks;
    if (msg == WM_USER + 2) {
      // Wait for three ticks, as a long operation waits for an effect to finish.
      MSG m;
      // The count is tested before GetMessage, so the loop ends right after the third tick instead
      // of waiting for a fourth. The first pass takes the posted WM_USER + 1, then the ticks at
      // 60, 120 and 180 re-enter this handler and raise the count.
      while (ticks < 3 && GetMessage(m, 0, 0, 0)) {
        TranslateMessage(m);
        DispatchMessage(m);
      }
    }
    return 0;
  };
  l.w.SetTimer(1, 60);
  PostMessage(l.w.GetHandle(), WM_USER + 2, 0, 0);
  PostMessage(l.w.GetHandle(), WM_USER + 1, 0, 0);
  l.display.Pump();
  EXPECT_EQ(Messages(l.log), (std::vector<UINT>{WM_USER + 2, WM_USER + 1, WM_TIMER, WM_TIMER, WM_TIMER}));
  EXPECT_EQ(l.display.Now(), 180u);
  // Advancing less than the nested loop waited leaves the clock where the loop took it.
  PostMessage(l.w.GetHandle(), WM_USER + 2, 0, 0);
  // The posted message has not been dispatched yet, so the reset comes in time; with 3 left over,
  // the nested loop would end at once. The next ticks fall at 240, 300 and 360, well past the 190
  // that Advance alone would reach.
  ticks = 0;
  l.display.Advance(10);
  EXPECT_EQ(l.display.Now(), 360u);
}

TEST(Loops, APeekMessageLoopTakesEverythingDueAndStops) {
  Looping l;
  l.w.SetTimer(1, 10);
  // Moves the clock to the timer's due time without dispatching, so that the timer and the message
  // posted next wait together. The posted message is still taken first.
  l.display.Stall(10);
  PostMessage(l.w.GetHandle(), WM_USER + 1, 0, 0);
  MSG m;
  // PM_NOREMOVE leaves the message in place, which is why the loop below still counts two.
  EXPECT_TRUE(PeekMessage(m, 0, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_USER + 1u);
  int dispatched = 0;
  while (PeekMessage(m, 0, 0, 0, PM_REMOVE)) {
    DispatchMessage(m);
    ++dispatched;
  }
  EXPECT_EQ(dispatched, 2);
  EXPECT_EQ(Messages(l.log), (std::vector<UINT>{WM_USER + 1, WM_TIMER}));
}

TEST(Loops, AQuitMessageReachesTheOuterLoopThroughNestedPumps) {
  Looping l;
  // Posted before the window's message, yet delivered after it: the quit is held back until the
  // posted messages are gone.
  PostQuitMessage(3);
  PostMessage(l.w.GetHandle(), WM_USER + 1, 0, 0);
  PumpWaitingMessages(); // the posted message first, then it stops at the quit and leaves it
  EXPECT_EQ(Messages(l.log), (std::vector<UINT>{WM_USER + 1}));
  MSG m;
  EXPECT_FALSE(GetMessage(m, 0, 0, 0));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
}

} // namespace

namespace {

TEST(Display, TheScaleOptionOfTheCommandLine) {
  struct Case {
    std::vector<std::string> arguments;
    int scale;
  };
  // A result of 0 stands for no usable scale: a missing value, 0, 17 and trailing letters all end
  // there. When the option is repeated the last value wins, so 2 followed by 4 gives 4.
  const Case cases[] = {
      {{"likoton"}, 0},
      {{"likoton", "--scale", "3"}, 3},
      {{"likoton", "--scale=2"}, 2},
      {{"likoton", "--scale", "2", "--scale", "4"}, 4},
      {{"likoton", "--scale"}, 0},
      {{"likoton", "--scale", "0"}, 0},
      {{"likoton", "--scale", "17"}, 0},
      {{"likoton", "--scale", "2x"}, 0},
      {{"likoton", "--kit", "--scale"}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DisplayScaleOption(c.arguments), c.scale) << c.arguments.size();
}

} // namespace

namespace {

// On the real (offscreen) display the frame's icon is likoton.png of the current directory: read as any
// other file of the program, so that a FIFO in its place is passed over at once instead of waited on.
TEST(Display, TheFramesIconComesFromAPictureFileAndNeverFromASpecialFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The current directory belongs to the whole process, so it is put back at the end, before the
  // temporary directory is removed.
  const std::string before = GetCurrentDir();
  ASSERT_TRUE(SetCurrentDir(dir.path().toStdString()));
  for (const bool fifo : {false, true}) {
    const std::string icon = dir.filePath(QStringLiteral("likoton.png")).toStdString();
    // Both rounds use the same name, and mkfifo fails on a name that exists, so the picture of the
    // first round has to go. In the first round there is nothing to remove and the result is
    // ignored.
    std::remove(icon.c_str());
    if (fifo) {
      // Nothing opens the other end for writing, so an ordinary blocking open for reading would
      // hang the test here.
      ASSERT_EQ(::mkfifo(icon.c_str(), 0600), 0);
    } else {
      QImage picture(16, 16, QImage::Format_RGB32);
      picture.fill(Qt::red);
      ASSERT_TRUE(picture.save(QString::fromStdString(icon), "PNG"));
    }
    TClosableFrame frame(true);
    ASSERT_TRUE(frame.Create());
    frame.SetIcon(0, 1);
    const QWindow* host = HostWindowOf(frame.GetHandle());
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->icon().isNull(), fifo) << fifo;
  }
  ASSERT_TRUE(SetCurrentDir(before));
}

} // namespace
