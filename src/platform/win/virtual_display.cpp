// @file The virtual display of tests: a virtual clock, no host windows, input and dialog answers from the
// test, the composed screen on request.
#include "platform/win/virtual_display.h"

#include "platform/gdi/dc_state.h"
#include "platform/gdi/png_file.h"
#include "platform/sys/wave_internal.h"
#include "platform/win/desktop.h"

#include <QImage>

namespace {

// Stands in for a real display: time moves only when something sets `now`, and most host requests
// are dropped.
class TVirtualHost : public TDisplayHost {
public:
  DWORD now = 0;

  DWORD Now() override { return now; }
  bool Wait(std::optional<DWORD> deadline) override {
    // With no deadline there is nothing to wait for, and real time brings no input here, so the
    // wait fails instead of hanging.
    if (!deadline) return false;
    // Jumps to the deadline instead of sleeping. The signed difference also works when the clock
    // wraps: from 0xFFFFFFF0 to 0x10 is 32 ms ahead. A deadline already past leaves the clock
    // alone.
    if (std::int32_t(*deadline - now) > 0) now = *deadline;
    return true;
  }
  void TopLevelChanged(HWND) override {}
  void TopLevelDestroyed(HWND) override {}
  // Nothing is shown: the screen is composed when it is read (Screen, a screen DC), not at every present.
  void Present() override { TakeDirtyArea(); }
  void RaiseTopLevel(HWND) override {}
  void ShowCursorShape(HCURSOR) override {}
  // As on a real display, moving the pointer makes a mouse move.
  void MovePointer(TPoint screen) override {
    TInputEvent e;
    e.kind = TInputEvent::Move;
    e.screen = screen;
    QueueInput(e);
  }
  void StartSystemMove(HWND) override { ++Desktop().systemMoves; }
  void CaptureChanged(HWND) override {}
  void SetIcon(HWND, int) override {}
  int Scale() override { return 1; }
};

// Shared by all TVirtualDisplay objects, so only one should live at a time: constructing another
// sets the clock back to 0 and drops the script.
TVirtualHost g_host;
TDialogScript g_script;

void QueueMouse(TInputEvent::Kind kind, TPoint screen, TMouseButton button) {
  TInputEvent e;
  e.kind = kind;
  e.screen = screen;
  // Left is 0 and any other button 1.
  e.button = button == TMouseButton::Left ? 0 : 1;
  QueueInput(e);
}

void QueueKeyInput(TInputEvent::Kind kind, WPARAM virtualKey, WPARAM modifiers) {
  TInputEvent e;
  e.kind = kind;
  e.key = virtualKey;
  e.keyState = modifiers;
  QueueInput(e);
}

} // namespace

TVirtualDisplay::TVirtualDisplay(int screenWidth, int screenHeight) {
  ResetDesktop();
  g_host.now = 0;
  g_script = TDialogScript{};
  Desktop().override = &g_host;
  Desktop().dialogScript = &g_script;
  Desktop().systemMoves = 0;
  SetScreenSize(screenWidth, screenHeight);
  ResetHardwarePalette();
  ResetWaveDevices();
}

TVirtualDisplay::~TVirtualDisplay() {
  // The override is still in place during the reset, so host calls made while windows are torn
  // down reach the virtual host.
  ResetDesktop();
  Desktop().override = nullptr;
  Desktop().dialogScript = nullptr;
  ResetHardwarePalette();
  ResetWaveDevices();
}

void TVirtualDisplay::Pump() { PumpWaitingMessages(); }

// Steps the clock from one due timer to the next, so each handler sees the time it was due and not
// the end time. With a 100 ms timer, Advance(250) from 0 stops at 100 and 200 before it ends at
// 250.
void TVirtualDisplay::Advance(DWORD ms) {
  const DWORD end = g_host.now + ms;
  for (;;) {
    // Pumping comes before the look at the timers, because handlers may set or stop them.
    Pump();
    const std::optional<DWORD> next = NextTimerDue();
    // The last test ends the loop when the next timer is not ahead of the clock; going on would
    // repeat without moving time.
    if (!next || std::int32_t(*next - end) > 0 || std::int32_t(*next - g_host.now) <= 0) break;
    g_host.now = *next;
  }
  // A nested loop that waited may have taken the clock past the end already; time never goes back.
  if (std::int32_t(end - g_host.now) > 0) g_host.now = end;
  Pump();
}

// Moves the clock without pumping, as if the program had been busy: whatever came due waits for
// the next pump.
void TVirtualDisplay::Stall(DWORD ms) { g_host.now += ms; }
DWORD TVirtualDisplay::Now() const { return g_host.now; }

void TVirtualDisplay::MouseMove(TPoint screen) {
  // The button has no meaning for a move; Left only fills the parameter.
  QueueMouse(TInputEvent::Move, screen, TMouseButton::Left);
  Pump();
}
void TVirtualDisplay::MouseDown(TPoint screen, TMouseButton button) {
  QueueMouse(TInputEvent::Down, screen, button);
  Pump();
}
void TVirtualDisplay::MouseUp(TPoint screen, TMouseButton button) {
  QueueMouse(TInputEvent::Up, screen, button);
  Pump();
}
void TVirtualDisplay::Click(TPoint screen, TMouseButton button) {
  MouseDown(screen, button);
  MouseUp(screen, button);
}
// Just two clicks with no clock step of their own between them; telling them apart from single
// clicks is left to the input code.
void TVirtualDisplay::DoubleClick(TPoint screen, TMouseButton button) {
  Click(screen, button);
  Click(screen, button);
}

// Does not pump, so the click stays queued for a later pump or for a message loop that a handler
// runs.
void TVirtualDisplay::QueueClick(TPoint screen, TMouseButton button) {
  QueueMouse(TInputEvent::Down, screen, button);
  QueueMouse(TInputEvent::Up, screen, button);
}

void TVirtualDisplay::QueueKey(WPARAM virtualKey) {
  QueueKeyInput(TInputEvent::KeyDown, virtualKey, 0);
  QueueKeyInput(TInputEvent::KeyUp, virtualKey, 0);
}

void TVirtualDisplay::KeyDown(WPARAM virtualKey, WPARAM modifiers) {
  QueueKeyInput(TInputEvent::KeyDown, virtualKey, modifiers);
  Pump();
}

void TVirtualDisplay::KeyUp(WPARAM virtualKey, WPARAM modifiers) {
  QueueKeyInput(TInputEvent::KeyUp, virtualKey, modifiers);
  Pump();
}

void TVirtualDisplay::Wheel(TPoint screen, int distance) {
  TInputEvent e;
  e.kind = TInputEvent::Wheel;
  e.screen = screen;
  e.wheel = distance;
  QueueInput(e);
  Pump();
}

void TVirtualDisplay::SetApplicationActive(bool active) {
  TDesktop& desktop = Desktop();
  if (!active) {
    SetAppActive(false);
  } else {
    // Prefers the window that was last active if it still exists, else takes the last visible one
    // in `topLevels`. The choice is made before SetAppActive, so nothing that call changes can
    // affect it.
    HWND target = IsWindow(desktop.lastActive) ? desktop.lastActive : 0;
    for (auto it = desktop.topLevels.rbegin(); !target && it != desktop.topLevels.rend(); ++it)
      if (IsWindowVisible(*it)) target = *it;
    SetAppActive(true);
    if (target) ActivateTopLevel(target, WA_ACTIVE);
  }
  Pump();
}

// Composes a fresh 8-bit image of palette indices at each call.
TBitmap TVirtualDisplay::Screen() const {
  const TSize size = ScreenSize();
  TBitmap screen(size.cx, size.cy, 8);
  ComposeScreen(screen);
  return screen;
}

// Composes the whole screen for a single pixel; to check many, keep one result of Screen().
BYTE TVirtualDisplay::ScreenPixel(int x, int y) const { return Screen().Pixel(x, y); }

COLORREF TVirtualDisplay::ScreenColor(int x, int y) const {
  // The index is resolved through the current hardware palette, so the same pixel can change
  // colour when the palette does.
  const PALETTEENTRY& e = HardwarePalette()[ScreenPixel(x, y)];
  return RGB(e.peRed, e.peGreen, e.peBlue);
}

bool TVirtualDisplay::SaveScreen(const std::string& pngPath) const {
  // Composed once, so that all pixels of the file show the same moment.
  const TBitmap screen = Screen();
  QImage image(screen.Width(), screen.Height(), QImage::Format_RGB32);
  const auto& hardware = HardwarePalette();
  for (int y = 0; y < screen.Height(); ++y)
    for (int x = 0; x < screen.Width(); ++x) {
      const PALETTEENTRY& e = hardware[screen.Pixel(x, y)];
      image.setPixel(x, y, qRgb(e.peRed, e.peGreen, e.peBlue));
    }
  return WritePngFile(pngPath, image);
}

HCURSOR TVirtualDisplay::ShownCursor() const { return Desktop().cursor; }
TPoint TVirtualDisplay::PointerPosition() const { return Desktop().pointer; }
int TVirtualDisplay::SystemMoveRequests() const { return Desktop().systemMoves; }

// Answers are appended to the shared script, so several can be prepared ahead; those left over
// vanish when the next display is constructed.
void TVirtualDisplay::AnswerMessageBox(int answer) { g_script.messageBoxAnswers.push_back(answer); }
void TVirtualDisplay::AnswerFileDialog(std::optional<std::string> path) {
  g_script.fileAnswers.push_back(std::move(path));
}
void TVirtualDisplay::UseRealDialogs(bool real) { g_script.real = real; }
void TVirtualDisplay::RequireAnswers(bool strict) { g_script.strict = strict; }
const std::vector<TDialogRequest>& TVirtualDisplay::DialogRequests() const { return g_script.requests; }
