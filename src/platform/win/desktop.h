// @file The window layer's state: the window table, the queue, timers, input, and the display host
// that shows top-level windows and owns the clock. Internal to the platform layer.
#pragma once

#include "platform/win/region.h"
#include "platform/win/virtual_display.h"
#include "platform/win/window.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What shows the windows and supplies time and input: the Qt host, or the virtual display of tests.
class TDisplayHost {
public:
  virtual ~TDisplayHost() = default;
  virtual DWORD Now() = 0;
  // Waits until something arrives from outside or the clock reaches `deadline` (none: no timer).
  // Returns false when nothing can ever arrive (the virtual display without a timer).
  virtual bool Wait(std::optional<DWORD> deadline) = 0;
  // A top-level window was shown, hidden, moved, resized, minimised or restored, or destroyed.
  virtual void TopLevelChanged(HWND hwnd) = 0;
  virtual void TopLevelDestroyed(HWND hwnd) = 0;
  // The windows' pixels changed: show them.
  virtual void Present() = 0;
  virtual void RaiseTopLevel(HWND hwnd) = 0;
  virtual void ShowCursorShape(HCURSOR cursor) = 0;
  virtual void MovePointer(TPoint screen) = 0;
  virtual void StartSystemMove(HWND hwnd) = 0;
  virtual void CaptureChanged(HWND hwnd) = 0;
  virtual void SetIcon(HWND hwnd, int iconId) = 0;
  // Where host window pixels lie: the integer scale of host windows.
  virtual int Scale() = 0;
  // Takes in what has arrived from outside (input, window events) without waiting.
  virtual void Poll() {}
};

// A raw mouse or key event from the host, turned into messages when it is taken from the queue.
struct TInputEvent {
  enum Kind { Move, Down, Up, KeyDown, KeyUp, Char, Wheel } kind = Move;
  TPoint screen;
  HWND topLevel = 0; // the host window it arrived in (0: find by position)
  int button = 0;    // 0 left, 1 right
  WPARAM key = 0;
  WPARAM keyState = 0; // MK_* of the buttons and modifiers
  int wheel = 0;       // Wheel: the distance, WHEEL_DELTA a notch away from the user
  // When the windowing system saw it, in its own milliseconds (none: when it is queued). Two presses are
  // timed by it, so a double click stays one while the program is busy between its presses.
  std::optional<DWORD> hostTime;
};

struct TQueued {
  MSG msg;
  bool input = false;
  TInputEvent event;
};

struct TScrollState {
  int min = 0, max = 100, pos = 0; // a fresh WS_VSCROLL bar has 0-100 as in Windows
  bool shown = true;
  // Tracking by the mouse.
  int trackPart = 0; // 0 none, else the part pressed (see scrollbar.cpp)
  bool pointerInPart = false;
  int thumbTrackPos = 0;
  int grabOffset = 0;
  int pointerY = 0; // where the pointer is, bar coordinates
};

struct TTimer {
  HWND hwnd = 0;
  UINT id = 0;
  UINT interval = 0;
  DWORD due = 0;
  TIMERPROC proc = nullptr;
  std::function<void()> system; // the layer's own timers (scroll-bar repeat), not WM_TIMER
  std::uint64_t order = 0;
};

// The window object's data; the live-window part is valid while `handle` is not 0.
struct TWindowData {
  TWindow* object = nullptr;
  TWindow* parentObject = nullptr;
  std::vector<TWindow*> childObjects;
  std::string title;
  HCURSOR cursor = IDC_ARROW;
  COLORREF background = 0xFFFFFF;
  bool isScrollControl = false;
  bool dialogFrame = false; // a dialog box: the layer draws its frame and caption bar

  // The live window.
  HWND handle = 0;
  bool setUp = false;
  bool destroying = false;
  HWND parent = 0;            // the parent of a child, the owner of a pop-up
  std::vector<HWND> children; // child windows, bottom of the Z order first
  TRect rect;                 // window rectangle: in the parent's client area, or on the screen
  DWORD style = 0;
  bool visible = false;
  bool enabled = true;
  bool iconic = false;
  TBitmap surface; // client area, 8 bits
  TRegion invalid;
  bool eraseNeeded = false;
  std::uint64_t paintsBegun = 0; // default WM_PAINT processings, to tell a handler that did not paint
  TScrollState scroll;           // WS_VSCROLL bar, or the control's own state
  HWND lastActivePopup = 0;
  int iconId = 0;

  bool IsTopLevel() const { return (style & WS_CHILD) == 0; }
  TRect ClientRectInWindow() const; // the client area within the window rectangle
  TSize ClientSize() const;
};

// Scripted answers of the dialogs under the virtual display.
struct TDialogScript {
  std::deque<int> messageBoxAnswers;
  std::deque<std::optional<std::string>> fileAnswers;
  std::vector<TDialogRequest> requests;
  bool real = false;
  bool strict = false; // nothing queued: throw TUnansweredDialog
};

// The layer's one state.
struct TDesktop {
  TDesktop();
  std::map<HWND, TWindowData*> windows;
  HWND nextHandle = 1;
  std::vector<HWND> topLevels; // bottom of the Z order first
  std::deque<TQueued> queue;
  std::map<std::pair<HWND, UINT>, TTimer> timers;
  UINT nextTimerId = 0x100;
  std::uint64_t timerOrder = 0;
  bool quitPosted = false;
  int quitCode = 0;

  HWND capture = 0;
  HWND focus = 0;
  HWND active = 0;
  HWND lastActive = 0; // the active window while the application is inactive
  bool appActive = false;
  HCURSOR cursor = IDC_ARROW;
  TPoint pointer;
  HWND scrollTracking = 0; // a window whose scroll bar follows the mouse
  // The last button press, for double clicks.
  struct {
    HWND hwnd = 0;
    int button = -1;
    DWORD time = 0;
    std::optional<DWORD> hostTime;
    TPoint screen;
    bool valid = false;
  } lastDown;
  WPARAM buttons = 0;   // MK_LBUTTON | MK_RBUTTON held
  WPARAM modifiers = 0; // MK_SHIFT | MK_CONTROL of the input taken last

  std::unique_ptr<TDisplayHost> host;
  TDisplayHost* override = nullptr; // the virtual display while a test runs one
  TDialogScript* dialogScript = nullptr;
  int systemMoves = 0; // system moves asked for under the virtual display
  int requestedScale = 0;
  bool dirty = false;
  TRect dirtyArea; // the part of the screen that changed since the last present
  TApplication* application = nullptr;

  // The windows that waited for WM_PAINT when last looked for, in paint order, and the first that may
  // still wait: paints then take them in turn instead of walking every window for each one. Whatever can
  // make a window wait or change the order (an invalidation, a window made, shown, hidden, minimised,
  // restored or raised) calls PaintOrderChanged, and the next look walks again.
  std::vector<HWND> paintOrder;
  std::size_t paintNext = 0;
  bool paintOrderKnown = false;
  void PaintOrderChanged() { paintOrderKnown = false; }

  TDisplayHost& Host();
  TWindowData* Find(HWND hwnd) const;
};

TDesktop& Desktop();

// Screen position of a window's client origin, and of its window rectangle.
TPoint ClientOriginOnScreen(const TWindowData& w);
TRect WindowRectOnScreen(const TWindowData& w);
HWND TopLevelOf(HWND hwnd);
// A top-level window is on the screen when it is shown, not minimised, and no window that owns it is
// minimised: owned pop-ups hide with their minimised owner and come back with it, as in Windows.
bool TopLevelOnScreen(const TWindowData& w);
// The window under a screen point within one top-level window (0: none, or disabled).
HWND WindowFromPointIn(HWND topLevel, TPoint screen);
// The next window that waits for WM_PAINT (0: none); `filter` limits it to a window and its children.
HWND FindWindowToPaint(HWND filter);
// Something on the screen changed: all of it, or a rectangle of a window's surface (its client area).
void MarkDirty();
void MarkDirty(HWND hwnd, const TRect& surfaceRect);
void MarkDirty(const TRect& screenRect);
// What changed since the last call, in screen coordinates (empty: nothing), and the screen up to date.
TRect TakeDirtyArea();
// The client area of a window changed size (a scroll bar came or went): new surface, WM_SIZE.
void ClientAreaChanged(TWindowData& w);
// The layer's own repeating timers (scroll-bar repeat): they call `tick` and are not seen by windows.
void SetSystemTimer(HWND hwnd, UINT id, UINT elapseMs, std::function<void()> tick);
void KillSystemTimer(HWND hwnd, UINT id);
// Sends WM_PALETTECHANGED to every top-level window (wParam: the window that realised, or 0).
void BroadcastPaletteChanged(HWND realiser);

// The queue's input side, for hosts: queues an event; a move replaces a move at the queue's end.
void QueueInput(const TInputEvent& event);
// Activation from the host or the virtual display.
void SetAppActive(bool active);
void ActivateTopLevel(HWND hwnd, WPARAM how);
// The user minimised or restored a top-level window through the windowing system.
void SetIconicFromHost(HWND hwnd, bool iconic);
// The next due timer, if any.
std::optional<DWORD> NextTimerDue();
// Destroys every window and drops queue and timers (the virtual display's end).
void ResetDesktop();

// Scroll bars (scrollbar.cpp).
TRect ScrollBarRectInWindow(const TWindowData& w); // the non-client bar, window coordinates
bool ScrollBarVisible(const TWindowData& w);
void DrawScrollBar(TBitmap& target, const TRect& clip, const TRect& barOnTarget, const TScrollState& state,
                   bool enabled);
// Mouse on a scroll bar: `bar` is the window of a WS_VSCROLL bar or a TScrollBar; point in window coordinates
// of the bar (non-client: the owner's window rectangle; control: its client area).
void ScrollBarMouse(HWND hwnd, UINT message, TPoint pointInBar);
void CancelScrollTracking();

// Dialog boxes (dialog.cpp): the frame's width on each side and the caption bar's height below it
// (with its bottom line); the caption within the window rectangle; the frame and caption drawn with the
// window rectangle at `at` of the target.
inline constexpr int DialogFrameWidth = 4;
inline constexpr int DialogCaptionHeight = 19;
TRect DialogFrameCaption(const TWindowData& w);
void DrawDialogFrame(const TWindowData& w, TBitmap& target, TPoint at, const TRect& clip);

// Composition (compose.cpp): the top-level window with its children, window size; only `area` (window
// coordinates) is drawn unless the frame is new.
void ComposeTopLevel(HWND hwnd, TBitmap& frame, const TRect& area);
// The whole virtual screen.
void ComposeScreen(TBitmap& screen);

// The Qt host (qt_host.cpp).
std::unique_ptr<TDisplayHost> MakeQtHost();
