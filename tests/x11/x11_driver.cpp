// @file The X11 driver: a frame with two children in a real window at scale 2, driven by xdotool.
// Started as "x11_driver --scale 2".
// Prints what it checks and exits 0 when everything held.
#include "platform/win/platform_main.h"
#include "platform/win/qt_host.h"
#include "platform/win/window.h"

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

int g_failures = 0;

void Check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  if (!ok) ++g_failures;
}

struct TEvent {
  HWND hwnd;
  UINT msg;
  TPoint at;
};

class TBox : public TWindow {
public:
  TBox(TWindow* parent, TRect rect, BYTE colour, std::vector<TEvent>& events)
      : TWindow(parent), colour_(colour), events_(events) {
    Attr.Style = parent ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_VISIBLE;
    Attr.X = rect.left;
    Attr.Y = rect.top;
    Attr.W = rect.Width();
    Attr.H = rect.Height();
  }
  ~TBox() override { Destroy(); }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg >= WM_LBUTTONDOWN && msg <= WM_RBUTTONDBLCLK) events_.push_back({GetHandle(), msg, MAKEPOINT(lParam)});
    if (msg == WM_TIMER) ++ticks;
    // A press on the frame itself drags it, as the program's caption strip does.
    if (msg == WM_LBUTTONDOWN && !Parent()) SendMessage(WM_SYSCOMMAND, 0xF012, lParam);
    return TWindow::WindowProc(msg, wParam, lParam);
  }
  void Paint(TDC& dc, bool, const TRect&) override { dc.FillRect(GetClientRect(), TBrush(PALETTEINDEX(colour_))); }
  int ticks = 0;

private:
  BYTE colour_;
  std::vector<TEvent>& events_;
};

// How long a step waits for what it needs to see, in ms: generous, as it only matters when the step fails
// and a loaded machine can be slow.
constexpr int kPatience = 60000;

// Serves the layer's queue and Qt's events until `done` holds or `ms` pass.
bool PumpUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) {
    PumpWaitingMessages();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  PumpWaitingMessages();
  return done();
}

// Runs xdotool while the queue is served.
bool XDoTool(const QStringList& arguments) {
  QProcess tool;
  tool.start(QStringLiteral("xdotool"), arguments);
  if (!tool.waitForStarted(kPatience)) return false;
  PumpUntil([&tool] { return tool.state() == QProcess::NotRunning; }, kPatience);
  return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

QRgb Colour(BYTE index) {
  const PALETTEENTRY& e = HardwarePalette()[index];
  return qRgb(e.peRed, e.peGreen, e.peBlue);
}

int Drive(const std::vector<std::string>&) {
  std::vector<TEvent> events;
  // Default-palette slots: 249 red, 250 green, 252 blue.
  TBox frame(nullptr, {0, 0, 200, 150}, 249, events);
  TBox left(&frame, {20, 20, 80, 60}, 250, events);
  TBox right(&frame, {100, 20, 160, 60}, 252, events);
  if (!frame.Create()) return 2;
  QWindow* host = HostWindowOf(frame.GetHandle());
  Check(host != nullptr, "the frame has a host window");
  if (!host) return 1;
  host->requestActivate();
  Check(PumpUntil([host] { return host->isExposed(); }, kPatience), "the host window is exposed");
  Check(DisplayScale() == 2 && host->width() == 400 && host->height() == 300,
        "the host window is 400 x 300 at scale 2");

  // The real window's pixels: children at twice their places, edges exact (once the server has drawn
  // them all).
  const QPoint origin = host->mapToGlobal(QPoint(0, 0));
  struct Probe {
    int x, y;
    BYTE colour;
  };
  const Probe probes[] = {{10, 10, 249},  {39, 50, 249},   {40, 40, 250},   {159, 119, 250}, {160, 60, 249},
                          {200, 40, 252}, {319, 119, 252}, {320, 100, 249}, {399, 299, 249}};
  QImage shot;
  PumpUntil(
      [&] {
        shot = host->screen()->grabWindow(0, origin.x(), origin.y(), 400, 300).toImage();
        return std::all_of(std::begin(probes), std::end(probes),
                           [&shot](const Probe& p) { return shot.pixel(p.x, p.y) == Colour(p.colour); });
      },
      kPatience);
  for (const Probe& p : probes)
    Check(shot.pixel(p.x, p.y) == Colour(p.colour),
          "screenshot pixel " + std::to_string(p.x) + "," + std::to_string(p.y));

  // A real click reaches the left child at its client coordinates.
  const QPoint leftPoint = origin + QPoint((20 + 10) * 2 + 1, (20 + 5) * 2 + 1);
  XDoTool({QStringLiteral("mousemove"), QString::number(leftPoint.x()), QString::number(leftPoint.y()),
           QStringLiteral("click"), QStringLiteral("1")});
  PumpUntil([&events] { return events.size() >= 2; }, kPatience);
  Check(events.size() == 2 && events[0].hwnd == left.GetHandle() && events[0].msg == WM_LBUTTONDOWN &&
            events[0].at == TPoint{10, 5} && events[1].msg == WM_LBUTTONUP,
        "a click reaches the left child at (10, 5)");

  // A real double click on the right child is a double click.
  events.clear();
  PumpUntil([] { return false; }, 600); // not a double click with the first one
  const QPoint rightPoint = origin + QPoint((100 + 30) * 2, (20 + 20) * 2);
  XDoTool({QStringLiteral("mousemove"), QString::number(rightPoint.x()), QString::number(rightPoint.y()),
           QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
           QStringLiteral("80"), QStringLiteral("1")});
  PumpUntil([&events] { return events.size() >= 4; }, kPatience);
  std::vector<UINT> sequence;
  for (const TEvent& e : events)
    if (e.hwnd == right.GetHandle()) sequence.push_back(e.msg);
  Check(sequence == std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP},
        "a double click arrives as down, up, double click, up");

  // SetCursorPos moves the real pointer to the place of the window's pixel.
  TRect placed;
  GetWindowRect(frame.GetHandle(), placed);
  SetCursorPos(placed.left + 30, placed.top + 40);
  const QPoint pointed = origin + QPoint(30 * 2 + 1, 40 * 2 + 1);
  PumpUntil([&] { return QCursor::pos() == pointed; }, kPatience);
  Check(QCursor::pos() == pointed, "SetCursorPos moves the X pointer");

  // A press on the frame's own background moves the real window with the pointer.
  const QPoint before = host->position();
  const QPoint grab = origin + QPoint(190 * 2, 100 * 2);
  XDoTool({QStringLiteral("mousemove"), QString::number(grab.x()), QString::number(grab.y()),
           QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
           QString::number(grab.x() + 40), QString::number(grab.y() + 30), QStringLiteral("mouseup"),
           QStringLiteral("1")});
  PumpUntil([&] { return host->position() == before + QPoint(40, 30); }, kPatience);
  Check(host->position() == before + QPoint(40, 30), "dragging by WM_SYSCOMMAND 0xF012 moves the window");
  TRect moved;
  PumpUntil([&] { return GetWindowRect(frame.GetHandle(), moved) && moved == placed.Offset(20, 15); }, kPatience);
  Check(moved == placed.Offset(20, 15), "the window's rectangle follows the move, at the display scale");

  // A loop of PeekMessage alone, as the printer's abort procedure runs, takes in real input.
  events.clear();
  const QPoint leftNow = host->mapToGlobal(QPoint((20 + 10) * 2 + 1, (20 + 5) * 2 + 1));
  QProcess clicker;
  clicker.start(QStringLiteral("xdotool"),
                {QStringLiteral("mousemove"), QString::number(leftNow.x()), QString::number(leftNow.y()),
                 QStringLiteral("click"), QStringLiteral("1")});
  QElapsedTimer peeking;
  peeking.start();
  while (events.size() < 2 && peeking.elapsed() < kPatience) {
    MSG msg;
    while (PeekMessage(msg, 0, 0, 0, PM_REMOVE))
      DispatchMessage(msg);
  }
  clicker.waitForFinished(kPatience);
  Check(events.size() >= 2 && events[0].hwnd == left.GetHandle() && events[0].msg == WM_LBUTTONDOWN,
        "a loop of PeekMessage takes in a real click");

  // A timer ticks in real time.
  const DWORD start = GetTickCount();
  frame.SetTimer(1, 100);
  QElapsedTimer real;
  real.start();
  PumpUntil([] { return false; }, 650);
  const auto elapsed = real.elapsed();
  Check(frame.ticks >= 3 && frame.ticks <= 7,
        "a 100 ms timer ticked " + std::to_string(frame.ticks) + " times in 650 ms");
  Check(std::abs(int(GetTickCount() - start) - int(elapsed)) < 100, "the layer's clock follows real time");

  frame.Destroy();
  std::printf("%d failure(s)\n", g_failures);
  return g_failures ? 1 : 0;
}

} // namespace

// The scale comes from the command line ("--scale 2"), as the program's does.
int main(int argc, char** argv) { return PlatformMain(argc, argv, Drive); }
