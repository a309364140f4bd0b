// @file The virtual display and clock on which tests run windows: no display server, no waiting.
//
// While a TVirtualDisplay exists, time is a virtual clock that only moves when the test advances it,
// host windows are not shown, input comes from the test at screen coordinates, and the message box
// and file dialogs answer from a script. The screen is the composition of every top-level window at
// its position on a virtual screen of the given size.
#pragma once

#include "platform/sys/dialogs.h"
#include "platform/win/window.h"

#include <deque>
#include <exception>
#include <optional>
#include <string>
#include <vector>

enum class TMouseButton { Left, Right };

// What the program asked of a dialog (the newest last).
struct TDialogRequest {
  enum Kind { MessageBoxKind, OpenFileKind, SaveFileKind } kind = MessageBoxKind;
  HWND owner = 0;
  std::string text, caption; // message box, code page 1251
  UINT style = 0;
  TOpenSaveData data; // file dialogs: the settings as passed
};

class TVirtualDisplay {
public:
  // Installs the virtual display and a clock at 0; the screen size is set for the GDI as well.
  explicit TVirtualDisplay(int screenWidth = 640, int screenHeight = 480);
  // Destroys every window that is left, drops timers and queued messages, and restores the real
  // display and clock.
  ~TVirtualDisplay();
  TVirtualDisplay(const TVirtualDisplay&) = delete;
  TVirtualDisplay& operator=(const TVirtualDisplay&) = delete;

  // Time. Advance moves the clock to `ms` later step by step: at each moment it dispatches what is
  // waiting (posted messages and input in order, then paints, then due timers, until nothing is
  // left), then moves on to the next timer due within the interval.
  void Advance(DWORD ms);
  void Pump();          // dispatches what is waiting now, without moving the clock
  void Stall(DWORD ms); // the clock moves without dispatching anything (a handler that takes long)
  DWORD Now() const;

  // Input at screen coordinates. Each call queues the event and then pumps.
  void MouseMove(TPoint screen);
  void MouseDown(TPoint screen, TMouseButton button = TMouseButton::Left);
  void MouseUp(TPoint screen, TMouseButton button = TMouseButton::Left);
  void Click(TPoint screen, TMouseButton button = TMouseButton::Left);       // down and up
  void DoubleClick(TPoint screen, TMouseButton button = TMouseButton::Left); // two clicks
  // `modifiers`: MK_SHIFT and MK_CONTROL held with the key (GetKeyState reads them).
  void KeyDown(WPARAM virtualKey, WPARAM modifiers = 0);
  void KeyUp(WPARAM virtualKey, WPARAM modifiers = 0);
  // The wheel turned by `distance` (WHEEL_DELTA a notch, positive away from the user) over `screen`.
  void Wheel(TPoint screen, int distance);
  // The same input queued without dispatching it: it waits for the next loop that takes messages (a
  // nested loop of the program, say).
  void QueueClick(TPoint screen, TMouseButton button = TMouseButton::Left);
  void QueueKey(WPARAM virtualKey); // down and up
  // The application gains or loses the activation (WM_ACTIVATEAPP, WM_ACTIVATE).
  void SetApplicationActive(bool active);

  // Pixels: the composed screen (hardware indices) and its colours.
  TBitmap Screen() const;
  BYTE ScreenPixel(int x, int y) const;
  COLORREF ScreenColor(int x, int y) const; // RGB through the hardware palette
  // Saves the composed screen as a PNG file, for a failure report.
  bool SaveScreen(const std::string& pngPath) const;
  // The cursor shown now, and where the pointer is (SetCursorPos moves it).
  HCURSOR ShownCursor() const;
  TPoint PointerPosition() const;
  // How many window moves through the windowing system were asked for (WM_SYSCOMMAND 0xF012).
  int SystemMoveRequests() const;

  // Dialogs answer in the order queued; with nothing queued a message box answers IDCANCEL (IDNO
  // for MB_YESNO) and a file dialog cancels. Or the real Qt dialogs run (a test answers them).
  void AnswerMessageBox(int answer);
  void AnswerFileDialog(std::optional<std::string> path); // nullopt: cancel
  void UseRealDialogs(bool real);
  const std::vector<TDialogRequest>& DialogRequests() const;
  // With `strict`, a dialog that opens with nothing queued for it does not answer: it throws
  // TUnansweredDialog, which leaves the handlers and comes out of the call that led to it (Advance, an
  // input call, Pump).
  void RequireAnswers(bool strict);
};

struct TUnansweredDialog : std::exception {
  explicit TUnansweredDialog(TDialogRequest r) : request(std::move(r)) {}
  const char* what() const noexcept override { return "a dialog opened with no answer queued"; }
  TDialogRequest request;
};
