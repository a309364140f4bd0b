// @file Runs the X11 driver under Xvfb: real X input reaches the right child window, a screenshot of the
// real window shows the expected pixels at the scale asked for, a double click arrives as one, and a
// timer ticks in real time. And two starts of a program on the start-up routine under one X server: the
// second raises the first copy's last active pop-up, which gets the X input focus, and ends with 0. And the
// window on the screen: a scale too large for it, maximising, full screen; a minimised first copy that a second
// start restores and hands a portrait file.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>

namespace {

// The first of `tools` not found on the path, or "" when all are there.
std::string MissingTool(std::initializer_list<const char*> tools) {
  for (const char* tool : tools)
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) return tool;
  return {};
}

// A fresh Xvfb for one test. The server picks a display number that is free and writes it out once it
// takes connections, so parallel runs never share a display and nobody waits for a fixed time.
class TXvfb {
public:
  explicit TXvfb(const QString& screen) {
    // Two servers starting at once can both try the same number, and the one that gives up removes the
    // other's socket: the tests' servers start one at a time. A server that still takes no connection is
    // replaced by another. -noreset: the server would reset, refusing connections, when that probe leaves.
    // -r: no key repeat, or a key that a loaded machine keeps down for long would be typed again and again.
    QLockFile starting(QDir::tempPath() + QStringLiteral("/likoton-xvfb-start.lock"));
    starting.setStaleLockTime(0);
    starting.lock();
    for (int attempt = 0; attempt < 3 && display_.isEmpty(); ++attempt) {
      Stop();
      display_ = Start(screen);
      if (!display_.isEmpty() && !Answers()) display_.clear();
    }
  }
  ~TXvfb() { Stop(); }
  // ":N", or "" when the server did not start.
  const QString& Display() const { return display_; }
  // The environment of a Qt program on this display, with its X input on the xcb platform.
  QProcessEnvironment Environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), display_);
    environment.remove(QStringLiteral("XAUTHORITY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return environment;
  }

private:
  // Starts the server and returns its display, or "" when it does not start.
  QString Start(const QString& screen) {
    server_.setStandardErrorFile(QProcess::nullDevice());
    server_.start(QStringLiteral("Xvfb"),
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"), QStringLiteral("-r"),
                   QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                   screen});
    if (!server_.waitForStarted(30000)) return {};
    QElapsedTimer clock;
    clock.start();
    QByteArray number;
    while (!number.endsWith('\n') && clock.elapsed() < 60000 && server_.state() == QProcess::Running) {
      server_.waitForReadyRead(1000);
      number += server_.readAllStandardOutput();
    }
    return number.endsWith('\n') ? QLatin1Char(':') + QString::fromLatin1(number.trimmed()) : QString();
  }
  bool Answers() const {
    QProcess client;
    client.setProcessEnvironment(Environment());
    client.start(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")});
    return client.waitForFinished(60000) && client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0;
  }
  void Stop() {
    if (server_.state() == QProcess::NotRunning) return;
    server_.terminate();
    if (!server_.waitForFinished(30000)) server_.kill();
    server_.waitForFinished();
  }

  QProcess server_;
  QString display_;
};

} // namespace

// Skips the test when a tool it drives is missing; under CI, where the tools are installed, that fails.
#define REQUIRE_TOOLS(...)                                                                                             \
  do {                                                                                                                 \
    if (const std::string missing = MissingTool({__VA_ARGS__}); !missing.empty()) {                                    \
      if (qEnvironmentVariableIsSet("CI")) FAIL() << missing << " is not installed";                                   \
      GTEST_SKIP() << missing << " is not installed";                                                                  \
    }                                                                                                                  \
  } while (false)

TEST(X11, TheQtSideShowsAndDeliversUnderARealXServer) {
  REQUIRE_TOOLS("Xvfb", "xdotool");
  const TXvfb server(QStringLiteral("1024x768x24"));
  ASSERT_FALSE(server.Display().isEmpty()) << "Xvfb did not start";
  QProcess driver;
  driver.setProcessChannelMode(QProcess::MergedChannels);
  driver.setProcessEnvironment(server.Environment());
  driver.start(QStringLiteral(LIKOTON_X11_DRIVER), {QStringLiteral("--scale"), QStringLiteral("2")});
  ASSERT_TRUE(driver.waitForStarted(30000));
  ASSERT_TRUE(driver.waitForFinished(300000)) << "the driver did not end";
  const QString output = QString::fromLocal8Bit(driver.readAll());
  EXPECT_EQ(driver.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(driver.exitCode(), 0) << output.toStdString();
}

namespace {

// What every script starts with. Every step waits for what it needs to see for at most 60 s (that bound
// only matters when the step fails); a step that times out prints "timed out: STEP" and ends the script.
// Frame coordinates are 640 x 480 ones, shown at the scale $S from ($OX, $OY) of the window $w.
constexpr char kPrelude[] = R"script(
S=1 OX=0 OY=0
poll() { step=$1; shift; end=$(($(date +%s) + 60)); while ! "$@"; do [ $(date +%s) -ge $end ] && { echo "timed out: $step"; [ -n "$program" ] && kill $program; exit 9; }; sleep 0.1; done; }
focused() { [ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" = "$1" ]; }
not_focused() { ! focused "$1"; }
ended() { ! kill -0 $program 2>/dev/null; }
manages() { wmctrl -m >/dev/null 2>&1; }
start_window_manager() { openbox & wm=$!; poll "window manager" manages; }
# $w: the window named "$1", once it is shown.
find_window() { w=$(timeout 60 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1); [ -n "$w" ] || { echo "timed out: window"; exit 9; }; }
region() { import -window $w -crop $(($3*S))x$(($4*S))+$((OX+$1*S))+$((OY+$2*S)) -format "$5" info: 2>/dev/null; }
colours_at_least() { [ "$(region $1 $2 $3 $4 %k)" -ge $5 ] 2>/dev/null; }
colours_at_most() { [ "$(region $1 $2 $3 $4 %k)" -le $5 ] 2>/dev/null; }
canvas() { region 26 43 272 345 %#; }
canvas_is() { [ "$(canvas)" = "$1" ]; }
canvas_is_not() { [ "$(canvas)" != "$1" ]; }
at() { xdotool mousemove --window $w $((OX+$1*S+S/2)) $((OY+$2*S+S/2)); }
click() { at $1 $2; xdotool click 1; }
double_click() { at $1 $2; xdotool click --repeat 2 --delay 80 1; }
# The opening has shown the first-row buttons (the Save button's face); a click anywhere ends it, and the
# menu shows an empty (white) picker, which the nose button fills.
to_the_menu() { poll intro colours_at_least 162 441 64 34 30; click 100 100; poll menu colours_at_most 308 54 297 250 16; }
to_the_noses() { to_the_menu; click 368 327; poll noses colours_at_least 308 54 297 250 17; }
)script";

// Runs the prelude and `script` with sh under a fresh Xvfb, $0 being `program` and $1... the `arguments`, with the
// single-instance socket and the configuration in the test's own directory; returns the output lines.
QStringList RunUnderXvfb(const QString& script, const QString& program, const QStringList& arguments = {},
                         const QString& screen = QStringLiteral("1024x768x24")) {
  const TXvfb server(screen);
  if (server.Display().isEmpty()) return {QStringLiteral("Xvfb did not start")};
  QTemporaryDir dir;
  QProcess run;
  run.setProcessChannelMode(QProcess::MergedChannels);
  QProcessEnvironment environment = server.Environment();
  environment.insert(QStringLiteral("TMPDIR"), dir.path());
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
  environment.remove(QStringLiteral("LIKOTON_KIT"));
  run.setProcessEnvironment(environment);
  run.start(QStringLiteral("sh"),
            QStringList{QStringLiteral("-c"), QLatin1String(kPrelude) + script, program} + arguments);
  // Generous: every step polls with its own bound; this one only ends a script that hangs.
  const bool ended = run.waitForStarted(30000) && run.waitForFinished(300000);
  if (!ended) {
    run.kill();
    run.waitForFinished();
  }
  QStringList lines = QString::fromLocal8Bit(run.readAll()).split(QLatin1Char('\n'));
  if (!ended) lines.append(QStringLiteral("the starts did not end"));
  return lines;
}

// Each of `expected` is a line of a script's `lines`.
void ExpectLines(const QStringList& lines, std::initializer_list<const char*> expected) {
  for (const char* line : expected)
    EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line << "\n"
                                                           << lines.join(QLatin1Char('\n')).toStdString();
}

} // namespace

TEST(X11, ASecondStartRaisesTheFirstCopysPopupAndEnds) {
  REQUIRE_TOOLS("Xvfb", "xdotool");
  // The first copy starts, shows its frame with the pop-up and then brings the frame to the top, which
  // takes the X focus; a second copy starts.
  const QStringList lines = RunUnderXvfb(QStringLiteral("\"$0\" & program=$!\n"
                                                        "find_window 'Likoton test'\n"
                                                        "poll \"frame focused\" focused 'Likoton test'\n"
                                                        "echo \"before=$(xdotool getwindowfocus getwindowname)\"\n"
                                                        "\"$0\"; echo \"second=$?\"\n"
                                                        "poll \"pop-up focused\" focused popup\n"
                                                        "echo \"after=$(xdotool getwindowfocus getwindowname)\"\n"
                                                        "wait $program; echo \"first=$?\"\n"),
                                         QStringLiteral(LIKOTON_TEST_PROGRAM));
  ExpectLines(lines, {"before=Likoton test", "second=0", "raised", "after=popup", "first=0"});
}

namespace {

// The opening draws the bottom row with the buttons' faces a moment before the buttons themselves are
// there, and a click in between only ends the opening. They are there once the exit button, with the
// pointer on it, shows its hint on the hint line, which has come out of the opening's last picture empty
// (the pointer waits on the caption, which has no hint). The pointer moves on each look: a button created
// under a resting pointer hears nothing of it.
constexpr char kOpening[] = R"script(
"$0" --scale 1 & program=$!
find_window Likoton
at 300 15
exit_hint() { n=$((n + 1)); at $((505 + n % 2)) 458; colours_at_least 122 420 401 17 2; }
poll "first-row buttons" colours_at_least 162 441 64 34 30
poll "empty hint line" colours_at_most 122 420 401 17 1
poll "exit button's hint" exit_hint
"$0"; echo "second=$?"
kill -0 $program && echo running
eval $(xdotool getwindowgeometry --shell $w)
echo "size=${WIDTH}x${HEIGHT}"
echo "icon=$(xprop -id $w _NET_WM_ICON | cut -c 1-24)"
click 505 458
poll "the end" ended
wait $program; echo "first=$?"
)script";

} // namespace

TEST(X11, TheProgramOpensItsWindowASecondStartEndsAndTheExitButtonClosesIt) {
  REQUIRE_TOOLS("Xvfb", "xdotool", "xprop", "import");
  // The window shows the program's icon (from the kit: the build tree has no icon theme). A real click on
  // the exit button (477, 441, 58 x 34) ends the program, which has nothing to save.
  const QStringList lines = RunUnderXvfb(QString::fromUtf8(kOpening), QStringLiteral(LIKOTON_PROGRAM));
  ExpectLines(lines, {"second=0", "running", "size=640x480", "icon=_NET_WM_ICON(CARDINAL) =", "first=0"});
}

namespace {

// The editing session, at the scale $4.
constexpr char kEditingSession[] = R"script(
kit=$1 kittool=$2 out=$3 S=$4
# In English, whatever the locale: the dialogs' titles and the answer keys below are those of Qt's own texts.
"$0" --scale $S --kit "$kit" --lang en & program=$!
find_window Likoton
drag() { at $1 $2; xdotool mousedown 1; for k in 1 2 3 4; do sleep 0.05; at $(($1+($3-$1)*k/4)) $(($2+($4-$2)*k/4)); done; sleep 0.05; xdotool mouseup 1; }
# Types the name $2 into the file dialog $1 once it has the focus. Its mnemonic takes the focus to the file
# name field, and the name replaces all the field holds. A loaded dialog can take Return before it has
# caught up with the name (its button still stands for a part of it, a folder, say) and stay open: Return
# is pressed again. A dialog open after that lost what was typed on its way: the name is typed again.
enter_file_name() {
  poll "$1 dialog" focused "$1"
  for try in 1 2 3; do
    xdotool key alt+n ctrl+a; xdotool type --delay 5 "$2"
    for press in 1 2; do
      xdotool key Return
      end=$(($(date +%s) + 10)); while focused "$1" && [ $(date +%s) -lt $end ]; do sleep 0.1; done
      not_focused "$1" && return
    done
  done
  echo "timed out: $1 dialog taking the name"; kill $program; exit 9
}
to_the_noses
empty=$(canvas)
double_click 365 92
poll "nose on the canvas" canvas_is_not "$empty"
placed=$(canvas)
drag 168 225 208 265
poll "nose dragged" canvas_is_not "$placed"
saved=$(canvas)
click 194 458
enter_file_name "Save As" "$out/face.por"
poll "saved file" test -s "$out/face.por"
# Moved again after the save, the nose comes back where it was saved only through the load, which first
# asks whether to save the change: no.
drag 208 265 168 225
poll "nose dragged back" canvas_is_not "$saved"
click 257 458
poll "save question" focused "LIKOTON"
xdotool key alt+n
enter_file_name "Open" "$out/face.por"
poll "loaded portrait" canvas_is "$saved"
click 383 458
clipboard() { xclip -selection clipboard -t image/png -o >"$out/clipboard.png" 2>/dev/null && test -s "$out/clipboard.png"; }
poll clipboard clipboard
"$kittool" render "$out/face.por" --kit "$kit" -o "$out/render.png"; echo "render=$?"
# The change made before the load is still unsaved (loading leaves that as it is): leaving asks again.
click 36 17
poll "save question on leaving" focused "LIKOTON"
xdotool key alt+n
poll "the end" ended
wait $program; echo "exit=$?"
)script";

} // namespace

TEST(X11, ARealEditingSessionSavesLoadsAndCopiesThePortraitItRenders) {
  REQUIRE_TOOLS("Xvfb", "xdotool", "xclip", "import");
  QTemporaryDir out;
  ASSERT_TRUE(out.isValid());
  const QStringList lines =
      RunUnderXvfb(QString::fromUtf8(kEditingSession), QStringLiteral(LIKOTON_PROGRAM),
                   {QStringLiteral(LIKOTON_KIT_DIR), QStringLiteral(LIKOTON_KIT_TOOL), out.path(), QStringLiteral("2")},
                   QStringLiteral("1600x1200x24"));
  ExpectLines(lines, {"render=0", "exit=0"});
  const std::string output = lines.join(QLatin1Char('\n')).toStdString();

  EXPECT_EQ(QFileInfo(out.filePath(QStringLiteral("face.por"))).size(), 148);
  // The clipboard holds the composed portrait exactly as the renderer draws the saved file: the same
  // 272 x 345 picture, pixel for pixel (both are the kit palette's colours, written out as RGB).
  const QImage clipboard = QImage(out.filePath(QStringLiteral("clipboard.png"))).convertToFormat(QImage::Format_RGB32);
  const QImage render = QImage(out.filePath(QStringLiteral("render.png"))).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(clipboard.size(), QSize(272, 345)) << output;
  ASSERT_EQ(render.size(), QSize(272, 345)) << output;
  int differing = 0;
  for (int y = 0; y < render.height(); ++y)
    for (int x = 0; x < render.width(); ++x)
      differing += clipboard.pixel(x, y) != render.pixel(x, y);
  EXPECT_EQ(differing, 0);
  // The nose is on it, where it was dragged to: below and right of its default place.
  int noseLeft = render.width(), noseTop = render.height();
  for (int y = 0; y < render.height(); ++y)
    for (int x = 0; x < render.width(); ++x)
      if (render.pixel(x, y) != render.pixel(0, 0)) {
        noseLeft = std::min(noseLeft, x);
        noseTop = std::min(noseTop, y);
      }
  EXPECT_GT(noseLeft, 113 + 20);
  EXPECT_GT(noseTop, 140 + 20);
}

namespace {

// A changed portrait closed through a real window manager: wmctrl's close asks the save question,
// Cancel keeps the program; Alt+F4 asks again and No ends it.
constexpr char kWindowManagerClose[] = R"script(
start_window_manager
"$0" --scale 1 --kit "$1" --lang en & program=$!
find_window Likoton
to_the_noses
empty=$(canvas)
double_click 365 92
poll "nose on the canvas" canvas_is_not "$empty"
wmctrl -c Likoton
poll "save question" focused "LIKOTON"
xdotool key Escape
poll "question closed" not_focused "LIKOTON"
xdotool windowactivate --sync $w
poll "focus back" focused "Likoton"
kill -0 $program 2>/dev/null && echo "kept after cancel"
xdotool key alt+F4
poll "save question on Alt+F4" focused "LIKOTON"
xdotool key alt+n
poll "the end" ended
wait $program; echo "exit=$?"
kill $wm
)script";

} // namespace

TEST(X11, AChangedPortraitClosedThroughTheWindowManagerAsksAndCancelKeepsTheProgram) {
  REQUIRE_TOOLS("Xvfb", "xdotool", "import", "openbox", "wmctrl");
  const QStringList lines = RunUnderXvfb(QString::fromUtf8(kWindowManagerClose), QStringLiteral(LIKOTON_PROGRAM),
                                         {QStringLiteral(LIKOTON_KIT_DIR)});
  ExpectLines(lines, {"kept after cancel", "exit=0"});
}

TEST(X11, AScaleTooLargeForTheScreenIsLoweredToTheLargestThatFitsWithANote) {
  REQUIRE_TOOLS("Xvfb", "xdotool");
  // 640 x 480 at 2 does not fit 800 x 600: the window takes scale 1.
  const QStringList lines =
      RunUnderXvfb(QStringLiteral("\"$0\" --scale 2 --kit \"$1\" & program=$!\n"
                                  "find_window Likoton\n"
                                  "eval $(xdotool getwindowgeometry --shell $w)\n"
                                  "echo \"size=${WIDTH}x${HEIGHT}\"\n"
                                  "kill $program; wait $program\n"),
                   QStringLiteral(LIKOTON_PROGRAM), {QStringLiteral(LIKOTON_KIT_DIR)}, QStringLiteral("800x600x24"));
  ExpectLines(lines,
              {"size=640x480", "likoton: the display scale 2 does not fit the screen (800 x 600 free); using scale 1"});
}

namespace {

// Under a real window manager at scale 1 on a 1600 x 1200 screen: maximising leaves the window's size; F11
// (pressed in the help window) shows the frame full screen at scale 2, centred (160 and 120 pixels of black
// around it), with the help still over it; clicks on what is drawn work there; F11 brings the window back,
// where the exit button ends the program.
constexpr char kFullScreen[] = R"script(
start_window_manager
"$0" --scale 1 --kit "$1" --lang en & program=$!
find_window Likoton
size() { eval $(xdotool getwindowgeometry --shell $w); echo "${WIDTH}x${HEIGHT}"; }
size_is() { [ "$(size)" = "$1" ]; }
state() { xprop -id $w _NET_WM_STATE | grep -o FULLSCREEN || echo normal; }
above() { xprop -id $w _NET_WM_STATE | grep -q ABOVE; }
not_above() { ! above; }
# The help window: the program's other window.
help() { wmctrl -l | awk '$4 == "likoton" { print $1 }' | head -n 1; }
help_shown() { [ -n "$(help)" ]; }
help_gone() { [ -z "$(help)" ]; }
on_top() { [ "$(xprop -root _NET_CLIENT_LIST_STACKING | awk '{print $NF}')" = "$(printf 0x%x $(($1)))" ]; }
# The number of colours and the brightest value of a band of the window, in window pixels.
band() { import -window $w -crop $3x$4+$1+$2 -format '%k %[max]' info: 2>/dev/null; }
# The full-screen window has repainted: one colour, black, in each band around the frame.
black_around() { for b in "0 0 160 1200" "0 0 1600 120" "1440 0 160 1200" "0 1080 1600 120"; do [ "$(band $b)" = "1 0" ] || return 1; done; }
poll intro colours_at_least 162 441 64 34 30
echo "window=$(size)"
wmctrl -r Likoton -b add,maximized_vert,maximized_horz
# The window manager takes the requests in order: once it has put the window above the others and back,
# it has dealt with the maximising.
wmctrl -r Likoton -b add,above
poll "maximising dealt with" above
wmctrl -r Likoton -b remove,above
poll "back among the others" not_above
echo "maximised=$(size)"
click 100 100
poll menu colours_at_most 308 54 297 250 16
click 132 458
poll "help" help_shown
h=$(help)
xdotool windowactivate --sync $h
xdotool key F11
poll "full screen" size_is 1600x1200
S=2 OX=160 OY=120
echo "full=$(state)"
poll "black around the frame" black_around
echo "left=$(band 0 0 160 1200) top=$(band 0 0 1600 120) right=$(band 1440 0 160 1200) bottom=$(band 0 1080 1600 120)"
poll "help over the frame" on_top $h
echo "help on top"
xdotool key Escape
poll "help closed" help_gone
click 368 327
poll noses colours_at_least 308 54 297 250 17
echo "noses shown"
xdotool key F11
poll "back in the window" size_is 640x480
S=1 OX=0 OY=0
echo "back=$(state)"
poll "noses in the window" colours_at_least 308 54 297 250 17
click 505 458
poll "the end" ended
wait $program; echo "exit=$?"
kill $wm
)script";

} // namespace

TEST(X11, TheWindowKeepsItsSizeAndF11ShowsTheFrameFullScreenWhereClicksWorkAndBack) {
  REQUIRE_TOOLS("Xvfb", "xdotool", "xprop", "import", "openbox", "wmctrl");
  const QStringList lines = RunUnderXvfb(QString::fromUtf8(kFullScreen), QStringLiteral(LIKOTON_PROGRAM),
                                         {QStringLiteral(LIKOTON_KIT_DIR)}, QStringLiteral("1600x1200x24"));
  ExpectLines(lines, {"window=640x480", "maximised=640x480", "full=FULLSCREEN", "left=1 0 top=1 0 right=1 0 bottom=1 0",
                      "help on top", "noses shown", "back=normal", "exit=0"});
}

namespace {

// A minimised first copy under a real window manager, covered by another window: a second start with a
// portrait file restores it on top of the others and the first copy opens the file in its editor.
constexpr char kSecondStartWithAFile[] = R"script(
start_window_manager
"$0" --scale 1 --kit "$1" --lang en & program=$!
find_window Likoton
viewable() { xwininfo -id $w | grep -q IsViewable; }
unmapped() { ! viewable; }
top() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*[ ,]//'; }
on_top() { [ $(($(top))) -eq $w ]; }
covered() { ! on_top; }
to_the_menu
empty=$(canvas)
xmessage -geometry 700x500+0+0 cover & cover=$!
poll "covered" covered
xdotool windowminimize --sync $w
poll minimised unmapped
"$0" --kit "$1" "$2"; echo "second=$?"
poll "shown again" viewable
poll "on top" on_top
echo "restored on top"
poll "portrait opened" canvas_is_not "$empty"
echo "opened"
kill $cover $program
wait $program
kill $wm
)script";

} // namespace

TEST(X11, ASecondStartRestoresTheMinimisedFirstCopyOnTopAndHandsItTheFile) {
  REQUIRE_TOOLS("Xvfb", "xdotool", "import", "openbox", "wmctrl", "xmessage", "xprop", "xwininfo");
  QTemporaryDir dir;
  // A portrait with the first nose drawing at its default place.
  QByteArray portrait("POR1");
  portrait.resize(148, '\0');
  const char nose[12] = {114, 0, char(138), 0, 60, 0, 80, 0, 4, 0, 1, 0};
  portrait.replace(16, 12, QByteArray(nose, 12));
  const QString file = dir.filePath(QStringLiteral("nose.por"));
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(portrait) == portrait.size());
  out.close();
  const QStringList lines = RunUnderXvfb(QString::fromUtf8(kSecondStartWithAFile), QStringLiteral(LIKOTON_PROGRAM),
                                         {QStringLiteral(LIKOTON_KIT_DIR), file});
  ExpectLines(lines, {"second=0", "restored on top", "opened"});
}
