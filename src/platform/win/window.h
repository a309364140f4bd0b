// @file Windows, messages, timers, input, painting, scroll bars and the message loop: the USER half
// of the platform layer, with the OWL 2.0 classes the program derives from.
//
// The layer keeps its own tree of windows, as Windows does: every window has a rectangle in its
// parent, a Z order among its siblings, styles, an 8-bit client surface and an invalid region. A
// top-level window (no parent, or WS_POPUP) is shown by one host window of the display; children
// are composed into it in Z order, clipped to their parents. A window handle is a small value looked
// up in a table: a handle of a destroyed window is never reused, and a message to it does nothing
// and answers 0.
//
// Everything runs on the one user-interface thread.
#pragma once

#include "platform/gdi/gdi.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using HWND = std::uint32_t; // 0: no window
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using HCURSOR = std::uint32_t; // 0: no cursor
using HINSTANCE = std::uintptr_t;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

constexpr WORD LOWORD(LPARAM l) { return WORD(std::uintptr_t(l) & 0xFFFF); }
constexpr WORD HIWORD(LPARAM l) { return WORD((std::uintptr_t(l) >> 16) & 0xFFFF); }
constexpr LPARAM MAKELPARAM(WORD low, WORD high) { return LPARAM(DWORD(low) | (DWORD(high) << 16)); }
// A point packed into an LPARAM as two signed 16-bit values (mouse messages, WM_SYSCOMMAND).
constexpr LPARAM MAKELPARAM_POINT(TPoint p) { return MAKELPARAM(WORD(p.x), WORD(p.y)); }
constexpr TPoint MAKEPOINT(LPARAM l) { return {std::int16_t(LOWORD(l)), std::int16_t(HIWORD(l))}; }
// A pointer carried in an LPARAM (PM_REGISTER, PM_HINT texts, PM_OBJECTNOTIFY).
template <class T> LPARAM PointerToLParam(T* p) { return reinterpret_cast<LPARAM>(p); }
template <class T> T* LParamToPointer(LPARAM l) { return reinterpret_cast<T*>(l); }

// ---- Messages ------------------------------------------------------------------------------

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;      // wParam SIZE_*, lParam client width | height << 16
inline constexpr UINT WM_ACTIVATE = 0x0006;  // wParam WA_*, lParam the other window
inline constexpr UINT WM_SETFOCUS = 0x0007;  // wParam the window that lost the focus
inline constexpr UINT WM_KILLFOCUS = 0x0008; // wParam the window that gets the focus
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUERYENDSESSION = 0x0011; // the session is ending: non-zero lets it end (CanClose)
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ERASEBKGND = 0x0014;  // wParam TDC* of the paint; answer non-zero when erased
inline constexpr UINT WM_SHOWWINDOW = 0x0018;  // wParam TRUE shown, FALSE hidden
inline constexpr UINT WM_ACTIVATEAPP = 0x001C; // wParam TRUE when the application becomes active
inline constexpr UINT WM_FONTCHANGE = 0x001D;
inline constexpr UINT WM_SETCURSOR = 0x0020; // wParam window under the pointer, lParam hit code | message << 16
inline constexpr UINT WM_GETMINMAXINFO = 0x0024;
inline constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
inline constexpr UINT WM_KEYDOWN = 0x0100; // wParam VK_* code
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102; // wParam the character, code page 1251
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112; // wParam SC_* (0xF012: move), lParam a packed point
inline constexpr UINT WM_TIMER = 0x0113;      // wParam timer id
inline constexpr UINT WM_VSCROLL = 0x0115;    // wParam SB_*, lParam low word thumb position; see TScrollBar
inline constexpr UINT WM_MOUSEMOVE = 0x0200;  // wParam MK_* keys, lParam packed client point
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
// wParam MK_* keys | signed wheel distance << 16 (WHEEL_DELTA a notch, positive away from the user),
// lParam packed screen point. It goes to the window under the pointer; DefWindowProc hands it to the parent.
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr int WHEEL_DELTA = 120;
// The whole notches of a WM_MOUSEWHEEL's wParam, positive away from the user.
constexpr int WheelNotches(WPARAM wParam) { return std::int16_t(HIWORD(LPARAM(wParam))) / WHEEL_DELTA; }
inline constexpr UINT WM_PALETTECHANGED = 0x0311; // wParam the window that realised (0: none)
inline constexpr UINT MM_MCINOTIFY = 0x03B9;      // wParam MCI_NOTIFY_* code, lParam device id
inline constexpr UINT WM_USER = 0x0400;           // the program's PM_* messages lie above (messages/messages.h)

inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;

inline constexpr WPARAM WA_INACTIVE = 0;
inline constexpr WPARAM WA_ACTIVE = 1;
inline constexpr WPARAM WA_CLICKACTIVE = 2;

inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;

inline constexpr WPARAM SC_MOVE = 0xF010;
inline constexpr WPARAM SC_MINIMIZE = 0xF020;
inline constexpr WPARAM SC_CLOSE = 0xF060;
inline constexpr WPARAM SC_RESTORE = 0xF120;
inline constexpr WPARAM HTCAPTION = 2;
inline constexpr WPARAM HTCLIENT = 1;
inline constexpr WPARAM HTVSCROLL = 7;
inline constexpr WPARAM HTBORDER = 18;

// Scroll request codes of WM_VSCROLL.
inline constexpr WPARAM SB_LINEUP = 0;
inline constexpr WPARAM SB_LINEDOWN = 1;
inline constexpr WPARAM SB_PAGEUP = 2;
inline constexpr WPARAM SB_PAGEDOWN = 3;
inline constexpr WPARAM SB_THUMBPOSITION = 4;
inline constexpr WPARAM SB_THUMBTRACK = 5;
inline constexpr WPARAM SB_TOP = 6;
inline constexpr WPARAM SB_BOTTOM = 7;
inline constexpr WPARAM SB_ENDSCROLL = 8;
// Which bar SetScrollRange and friends address.
inline constexpr int SB_VERT = 1;
inline constexpr int SB_CTL = 2;

// Virtual key codes of WM_KEYDOWN. Letters and digits are their upper-case ASCII codes.
inline constexpr WPARAM VK_BACK = 0x08;
inline constexpr WPARAM VK_TAB = 0x09;
inline constexpr WPARAM VK_RETURN = 0x0D;
inline constexpr WPARAM VK_SHIFT = 0x10;
inline constexpr WPARAM VK_CONTROL = 0x11;
inline constexpr WPARAM VK_ESCAPE = 0x1B;
inline constexpr WPARAM VK_SPACE = 0x20;
inline constexpr WPARAM VK_PRIOR = 0x21;
inline constexpr WPARAM VK_NEXT = 0x22;
inline constexpr WPARAM VK_END = 0x23;
inline constexpr WPARAM VK_HOME = 0x24;
inline constexpr WPARAM VK_LEFT = 0x25;
inline constexpr WPARAM VK_UP = 0x26;
inline constexpr WPARAM VK_RIGHT = 0x27;
inline constexpr WPARAM VK_DOWN = 0x28;
inline constexpr WPARAM VK_DELETE = 0x2E;
inline constexpr WPARAM VK_F1 = 0x70; // F2 to F12 follow it
inline constexpr WPARAM VK_F12 = 0x7B;

// ---- Styles --------------------------------------------------------------------------------

inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_MINIMIZE = 0x20000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000; // shown as a border: the program draws its own captions
inline constexpr DWORD WS_BORDER = 0x00800000;  // a one-pixel black frame in the non-client area
inline constexpr DWORD WS_VSCROLL = 0x00200000; // a vertical scroll bar, SM_CXVSCROLL wide, right of the client
inline constexpr DWORD WS_SYSMENU = 0x00080000;

inline constexpr DWORD CS_DBLCLKS = 0x0008; // the window gets double-click messages (TWindow's default)

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_RESTORE = 9;

inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYVSCROLL = 20;
inline constexpr int SM_CXDOUBLECLK = 36;
inline constexpr int SM_CYDOUBLECLK = 37;
int GetSystemMetrics(int index); // SM_CXVSCROLL 17; double-click distance 4
UINT GetDoubleClickTime();       // 500 ms

inline constexpr int COLOR_BACKGROUND = 1;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_BTNFACE = 15;
COLORREF GetSysColor(int index);

// ---- Cursors -------------------------------------------------------------------------------

// Standard cursors, and the program's own hand cursor (resource 1, "HANDCURS"), drawn by the layer.
inline constexpr HCURSOR IDC_ARROW = 32512;
inline constexpr HCURSOR IDC_WAIT = 32514;
inline constexpr HCURSOR IDC_SIZEWE = 32644;
inline constexpr HCURSOR IDC_SIZENS = 32645;
inline constexpr HCURSOR HANDCURS = 1;
// LoadCursor(0, IDC_*) or LoadCursor(module, 1): the cursor, 0 for an unknown id.
HCURSOR LoadCursor(HINSTANCE instance, HCURSOR id);
// A cursor resource by name ("HANDCURS", any case); 0 for an unknown name.
HCURSOR LoadCursor(HINSTANCE instance, std::string_view name);
HCURSOR SetCursor(HCURSOR cursor); // returns the previous cursor; 0 hides the cursor
HCURSOR GetCursor();
// Moves the pointer (screen coordinates). It moves the real pointer where the windowing system
// allows it; the position reported by GetCursorPos is the new one at once.
void SetCursorPos(int x, int y);
TPoint GetCursorPos();

// The wait cursor for the life of the object (windows show it while they read their files).
class TWaitCursor {
public:
  TWaitCursor() : previous_(SetCursor(LoadCursor(0, IDC_WAIT))) {}
  ~TWaitCursor() { SetCursor(previous_); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
  HCURSOR previous_;
};

// ---- Messages and the queue ----------------------------------------------------------------

struct MSG {
  HWND hwnd = 0;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  TPoint pt;
};

inline constexpr UINT PM_NOREMOVE = 0;
inline constexpr UINT PM_REMOVE = 1;

// Calls the window's handler at once and returns its answer; 0 for a dead handle.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Queues the message (one queue, in posting order); false for a dead handle. A window of 0 posts a
// thread message, which GetMessage returns with hwnd 0.
bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Waits for the next message: posted messages in order, then input, then paints (only when nothing
// else is queued), then due timers. Returns false for WM_QUIT.
bool GetMessage(MSG& msg, HWND filter, UINT first, UINT last);
// Like GetMessage without waiting: false when nothing is there.
bool PeekMessage(MSG& msg, HWND filter, UINT first, UINT last, UINT removeFlags);
bool TranslateMessage(const MSG& msg); // WM_CHAR after WM_KEYDOWN of a character key
LRESULT DispatchMessage(const MSG& msg);
// Dispatches every message that is waiting, without waiting for more.
void PumpWaitingMessages();

// Milliseconds of the layer's one clock (real time, or the virtual clock under test).
DWORD GetTickCount();
inline DWORD GetCurrentTime() { return GetTickCount(); }

// ---- Timers --------------------------------------------------------------------------------

using TIMERPROC = void (*)(HWND hwnd, UINT msg, UINT timerId, DWORD time);
// A window timer delivers WM_TIMER (wParam = id) to the window, or calls `proc` when one is given.
// Due timers are delivered when the queue is empty, one message per timer however late it is.
// SetTimer with hwnd 0 makes a window-less timer, which must have a proc, and returns a new id (the
// id passed is ignored). Setting an existing timer again restarts it. Returns 0 on failure.
UINT SetTimer(HWND hwnd, UINT id, UINT elapseMs, TIMERPROC proc);
bool KillTimer(HWND hwnd, UINT id);

// ---- Windows by handle ---------------------------------------------------------------------

class TWindow;

bool IsWindow(HWND hwnd);
TWindow* GetWindowPtr(HWND hwnd); // the object of a live window, else nullptr
bool DestroyWindow(HWND hwnd);
HWND GetParent(HWND hwnd);
// Adds the rectangle (client coordinates; nullptr: the whole client area) to the invalid region;
// with erase, the next paint sends WM_ERASEBKGND first.
bool InvalidateRect(HWND hwnd, const TRect* rect, bool erase);
bool ValidateRect(HWND hwnd, const TRect* rect); // nullptr: the whole client area
bool UpdateWindow(HWND hwnd);                    // paints at once when the invalid region is not empty
bool GetClientRect(HWND hwnd, TRect& rect);
bool GetWindowRect(HWND hwnd, TRect& rect); // screen coordinates, non-client area included
bool ClientToScreen(HWND hwnd, TPoint& point);
bool ScreenToClient(HWND hwnd, TPoint& point);
bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint);
bool BringWindowToTop(HWND hwnd);
bool ShowWindow(HWND hwnd, int command); // returns whether the window was visible before
bool IsWindowVisible(HWND hwnd);
bool IsIconic(HWND hwnd);
bool EnableWindow(HWND hwnd, bool enable); // returns whether the window was disabled before
bool IsWindowEnabled(HWND hwnd);
HWND SetFocus(HWND hwnd); // returns the window that had the focus
// The state of VK_SHIFT or VK_CONTROL when the input message being handled was queued: the high bit set
// while the key is held. Other keys read as up.
std::int16_t GetKeyState(WPARAM virtualKey);
HWND GetFocus();
HWND GetActiveWindow();
// The pop-up owned by the window that was active last (the window itself when there is none).
HWND GetLastActivePopup(HWND hwnd);
HWND SetCapture(HWND hwnd); // all mouse input goes to the window until ReleaseCapture
bool ReleaseCapture();
HWND GetCapture();
HWND WindowFromPoint(TPoint screenPoint); // the topmost visible enabled window under the point

// Scroll bars: SB_VERT is the non-client bar of a WS_VSCROLL window, SB_CTL a TScrollBar's own.
// A range of min == max hides the non-client bar (and widens the client area); positions are clamped
// into the range.
int SetScrollPos(HWND hwnd, int bar, int pos, bool redraw); // returns the previous position
int GetScrollPos(HWND hwnd, int bar);
bool SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, bool redraw);
bool GetScrollRange(HWND hwnd, int bar, int& minPos, int& maxPos);

// ---- Device contexts of windows ------------------------------------------------------------

// A DC on the client surface of a window (GetDC / ReleaseDC), outside painting. A DC of a dead
// window, or of 0, draws nothing.
class TClientDC : public TDC {
public:
  explicit TClientDC(HWND hwnd);
  ~TClientDC() override;
  HWND Window() const { return hwnd_; }

private:
  HWND hwnd_;
};

// Selects the palette into a client DC of the window as a foreground palette and realises it; returns
// how many hardware slots changed (what windows do on WM_PALETTECHANGED from another window).
UINT RealizeWindowPalette(HWND hwnd, const TPalette& palette);

// ---- OWL classes ---------------------------------------------------------------------------

// Creation attributes (OWL's TWindowAttr). X, Y are in the parent's client coordinates for a
// child, screen coordinates for a top-level window; W, H is the whole window, non-client included.
struct TWindowAttr {
  DWORD Style = 0;
  DWORD ExStyle = 0;
  int X = 0, Y = 0, W = 0, H = 0;
  int Id = 0;
};

struct TWindowData;

// A window. Derived classes bind messages in their own WindowProc (a switch over the messages they
// handle, ending in TWindow::WindowProc for the default processing) and override Paint,
// SetupWindow, CleanupWindow and CanClose where needed.
//
// Life cycle: construction sets Attr; Create makes the window: WM_CREATE (whose default processing
// calls SetupWindow, which creates the children constructed so far), WM_SIZE, then the window is
// shown when WS_VISIBLE is set. Destroy (or DestroyWindow, or destruction of the parent window)
// sends WM_DESTROY to the window and then to its children, calls CleanupWindow, and makes the
// handles invalid; the objects stay. A window object does not own its child objects: whoever
// creates them deletes them. A derived class whose WM_DESTROY handling matters destroys its window
// before it is deleted (the base destructor only does the base's part).
class TWindow {
public:
  explicit TWindow(TWindow* parent, std::string_view title = {});
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;
  virtual ~TWindow();

  TWindowAttr Attr;
  DWORD ClassStyle = CS_DBLCLKS;

  bool Create(); // false when the parent has no window or WM_CREATE answered -1
  void Destroy();
  HWND GetHandle() const;
  TWindow* Parent() const;
  // Children constructed with this window as parent, in construction order.
  const std::vector<TWindow*>& Children() const;
  // Sends the message to each child that has a window, over a copy of the list, so that a child may come
  // or go meanwhile.
  void SendToChildren(UINT msg, WPARAM wParam, LPARAM lParam);
  // WM_PALETTECHANGED for a window whose children show its palette: unless the window itself realised the
  // palette (`realiser`), it realises `palette` again, repaints and passes the message on to its children.
  void PaletteChanged(HWND realiser, const TPalette& palette);
  const std::string& Title() const;

  // The message map: handles one message. TWindow's version is the default processing.
  virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
  // Called by the default WM_CREATE processing (once per window): creates the child windows of the
  // child objects that have none. Overrides call the base.
  virtual void SetupWindow();
  // Called while the window is destroyed, after WM_DESTROY, before the handle dies.
  virtual void CleanupWindow();
  // Asked by CloseWindow; true closes.
  virtual bool CanClose();
  // Called by the default WM_PAINT processing with the paint DC (clipped to the invalid region),
  // whether the background still needs erasing (WM_ERASEBKGND answered 0) and the update rectangle.
  virtual void Paint(TDC& dc, bool erase, const TRect& rect);
  // CanClose, then Destroy. The main window's destruction ends the message loop.
  virtual void CloseWindow(int returnValue = 0);

  LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  bool PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

  void Invalidate(bool erase = true);
  void InvalidateRect(const TRect& rect, bool erase = true);
  void Validate();
  void ValidateRect(const TRect& rect);
  void UpdateWindow();
  TRect GetClientRect() const;
  TRect GetWindowRect() const;
  TPoint ClientToScreen(TPoint point) const;
  TPoint ScreenToClient(TPoint point) const;
  void MoveWindow(int x, int y, int width, int height, bool repaint = false);
  void BringWindowToTop();
  bool ShowWindow(int command);
  bool IsWindowVisible() const;
  bool IsIconic() const;
  bool EnableWindow(bool enable);
  bool IsWindowEnabled() const;
  HWND SetFocus();
  HWND SetCapture();
  UINT SetTimer(UINT id, UINT elapseMs, TIMERPROC proc = nullptr);
  bool KillTimer(UINT id);
  int SetScrollPos(int bar, int pos, bool redraw = true);
  int GetScrollPos(int bar) const;
  void SetScrollRange(int bar, int minPos, int maxPos, bool redraw = true);
  void GetScrollRange(int bar, int& minPos, int& maxPos) const;

  // The cursor that the default WM_SETCURSOR processing shows over this window (the window class
  // cursor): IDC_ARROW unless set. With 0 (such as an unknown cursor resource) the cursor shown stays.
  void SetWindowCursor(HCURSOR cursor);
  HCURSOR GetWindowCursor() const;
  // The colour the default WM_ERASEBKGND processing fills with: white unless set.
  void SetBkgndColor(COLORREF color);

  // The window's client surface: 8-bit hardware indices, client size (for the layer and tests).
  const TBitmap& Surface() const;

protected:
  TWindowData& Data() const { return *data_; }

private:
  friend struct TWindowData;
  std::unique_ptr<TWindowData> data_;
};

// A top-level frame window. The program's frame is borderless (WS_POPUP) and draws everything
// itself; the frame takes a client window as OWL's does (the program passes none).
class TFrameWindow : public TWindow {
public:
  TFrameWindow(TWindow* parent, std::string_view title, TWindow* clientWindow = nullptr);
  TWindow* GetClientWindow() const { return client_; }
  // The icon of the host window (resource 1 of the module: the program's icon).
  void SetIcon(HINSTANCE instance, int iconId);

private:
  TWindow* client_;
};

// A vertical scroll-bar control as a child window. It sends WM_VSCROLL to its parent with the
// request code in wParam and, in lParam, the thumb position in the low word and the bar's handle
// from bit 16 on (ScrollBarOfLParam). It does not move its own position: the parent does that with
// SetPosition, as with a Windows scroll-bar control; only the dragged thumb follows the pointer. The
// layer draws it; it has no Paint of its own.
class TScrollBar : public TWindow {
public:
  TScrollBar(TWindow* parent, int id, int x, int y, int width, int height, bool isHScrollBar = false);
  void SetRange(int minPos, int maxPos);
  void GetRange(int& minPos, int& maxPos) const;
  void SetPosition(int pos); // clamped into the range
  int GetPosition() const;
};
inline HWND ScrollBarOfLParam(LPARAM lParam) { return HWND(std::uintptr_t(lParam) >> 16); }

// The application object. Run: InitInstance, which calls InitMainWindow, creates the main window
// and shows it with nCmdShow; then the message loop until the main window is destroyed (or
// PostQuitMessage). Returns the exit code.
class TApplication {
public:
  explicit TApplication(std::string_view name = {});
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;
  virtual ~TApplication();

  virtual int Run();
  virtual void InitInstance();
  virtual void InitMainWindow();
  virtual int MessageLoop();
  // Dispatches every waiting message without waiting (the nested loop of long operations).
  void PumpWaitingMessages();

  void SetMainWindow(TFrameWindow* window); // the application does not own it
  TFrameWindow* GetMainWindow() const { return mainWindow_; }
  HINSTANCE GetInstance() const { return 1; }
  int nCmdShow = SW_SHOWNORMAL;

private:
  std::string name_;
  TFrameWindow* mainWindow_ = nullptr;
};
TApplication* GetApplicationObject();

// ---- Display ------------------------------------------------------------------------------

// The integer scale at which host windows show the 8-bit frames (0: the largest scale at which the
// main window fits 90% of the screen; the default). The shell sets it from --scale or the ini key
// before the first window is shown.
void SetDisplayScale(int scale);
int DisplayScale(); // the scale in use (resolves 0 once a screen is known)
