// @file The message queue: sending and posting, the order in which GetMessage returns messages, timers,
// mouse and key input turned into messages (hit testing, capture, WM_SETCURSOR, double clicks), cursors.
#include "platform/gdi/dc_state.h"
#include "platform/win/desktop.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// The layer's own timers (scroll-bar repeat) arrive as this message and are never seen by windows.
constexpr UINT WM_SYSTIMER = 0x0118;
constexpr UINT kSystemTimerFlag = 0x80000000u;

bool InRange(UINT msg, UINT first, UINT last) { return (first == 0 && last == 0) || (msg >= first && msg <= last); }

bool MatchesWindow(HWND hwnd, HWND filter) {
  if (!filter) return true;
  for (HWND h = hwnd; h; h = IsWindow(h) && !Desktop().Find(h)->IsTopLevel() ? GetParent(h) : 0)
    if (h == filter) return true;
  return false;
}

WPARAM ButtonMask(int button) { return button == 0 ? MK_LBUTTON : MK_RBUTTON; }

UINT ButtonMessage(int button, TInputEvent::Kind kind, bool doubleClick) {
  if (kind == TInputEvent::Up) return button == 0 ? WM_LBUTTONUP : WM_RBUTTONUP;
  if (doubleClick) return button == 0 ? WM_LBUTTONDBLCLK : WM_RBUTTONDBLCLK;
  return button == 0 ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
}

// Where a mouse event goes: the capture window, or the window under the pointer, and whether the point
// lies on a window's non-client scroll bar or border, which get no client-area mouse messages.
struct TMouseTarget {
  HWND hwnd = 0;
  bool onScrollBar = false;
  bool onBorder = false;
};

TMouseTarget MouseTarget(const TInputEvent& event) {
  TDesktop& desktop = Desktop();
  if (desktop.capture) return {desktop.capture, false};
  HWND hit = event.topLevel ? WindowFromPointIn(event.topLevel, event.screen) : WindowFromPoint(event.screen);
  TWindowData* w = desktop.Find(hit);
  if (!w) return {};
  TPoint client = event.screen;
  ScreenToClient(hit, client);
  const TSize size = w->ClientSize();
  const bool inClient = client.x >= 0 && client.y >= 0 && client.x < size.cx && client.y < size.cy;
  if (!inClient && ScrollBarVisible(*w)) {
    const TRect onScreen = WindowRectOnScreen(*w);
    const TRect bar = ScrollBarRectInWindow(*w).Offset(onScreen.left, onScreen.top);
    if (bar.Contains(event.screen)) return {hit, true, false};
  }
  return {hit, false, !inClient};
}

TPoint BarPoint(HWND hwnd, TPoint screen) {
  TWindowData* w = Desktop().Find(hwnd);
  if (!w) return screen;
  if (w->isScrollControl) {
    ScreenToClient(hwnd, screen);
    return screen;
  }
  const TRect r = WindowRectOnScreen(*w);
  return {screen.x - r.left, screen.y - r.top};
}

// Turns a raw input event into the message to return; false when it gives none (it went to a scroll
// bar, or nowhere).
bool TranslateInput(const TInputEvent& event, DWORD time, MSG& out) {
  TDesktop& desktop = Desktop();
  desktop.modifiers = event.keyState & (MK_SHIFT | MK_CONTROL);
  if (event.kind == TInputEvent::KeyDown || event.kind == TInputEvent::KeyUp || event.kind == TInputEvent::Char) {
    if (!desktop.focus) return false;
    out.hwnd = desktop.focus;
    out.message = event.kind == TInputEvent::KeyDown ? WM_KEYDOWN
                  : event.kind == TInputEvent::KeyUp ? WM_KEYUP
                                                     : WM_CHAR;
    out.wParam = event.key;
    out.lParam = 1;
    return true;
  }

  desktop.pointer = event.screen;
  if (event.kind == TInputEvent::Wheel) {
    // To the window under the pointer, as desktops do, or to the capture.
    const TMouseTarget target = MouseTarget(event);
    if (!target.hwnd) return false;
    out.hwnd = target.hwnd;
    out.message = WM_MOUSEWHEEL;
    out.wParam = (desktop.buttons | desktop.modifiers) | (WPARAM(WORD(std::int16_t(event.wheel))) << 16);
    out.lParam = MAKELPARAM_POINT(event.screen);
    return true;
  }
  if (event.kind == TInputEvent::Down) desktop.buttons |= ButtonMask(event.button);
  if (event.kind == TInputEvent::Up) desktop.buttons &= ~ButtonMask(event.button);

  if (desktop.scrollTracking) {
    // The bar follows the left button only: the right one neither ends nor restarts its tracking.
    if (event.kind != TInputEvent::Move && event.button != 0) return false;
    const HWND bar = desktop.scrollTracking;
    const UINT kind = event.kind == TInputEvent::Move ? WM_MOUSEMOVE
                      : event.kind == TInputEvent::Up ? WM_LBUTTONUP
                                                      : WM_LBUTTONDOWN;
    ScrollBarMouse(bar, kind, BarPoint(bar, event.screen));
    return false;
  }

  const TMouseTarget target = MouseTarget(event);
  if (!target.hwnd) return false;
  const bool captured = desktop.capture != 0;

  if (event.kind == TInputEvent::Down && !captured) {
    const HWND top = TopLevelOf(target.hwnd);
    if (top && top != desktop.active) ActivateTopLevel(top, WA_CLICKACTIVE);
    if (!IsWindow(target.hwnd)) return false;
  }

  UINT message = WM_MOUSEMOVE;
  if (event.kind != TInputEvent::Move) {
    bool doubleClick = false;
    if (event.kind == TInputEvent::Down) {
      const auto& last = desktop.lastDown;
      const TWindowData* w = desktop.Find(target.hwnd);
      const int dx = std::abs(event.screen.x - last.screen.x), dy = std::abs(event.screen.y - last.screen.y);
      const bool nonClient = target.onScrollBar || target.onBorder;
      const DWORD sinceLast = event.hostTime && last.hostTime ? *event.hostTime - *last.hostTime : time - last.time;
      doubleClick = !nonClient && last.valid && last.hwnd == target.hwnd && last.button == event.button &&
                    sinceLast <= GetDoubleClickTime() && dx <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                    dy <= GetSystemMetrics(SM_CYDOUBLECLK) / 2 && w && (w->object->ClassStyle & CS_DBLCLKS);
      if (doubleClick || nonClient)
        desktop.lastDown.valid = false; // a non-client press never pairs with a client one
      else
        desktop.lastDown = {target.hwnd, event.button, time, event.hostTime, event.screen, true};
    }
    message = ButtonMessage(event.button, event.kind, doubleClick);
  }

  if (!captured) {
    const WORD hit = target.onScrollBar ? WORD(HTVSCROLL) : target.onBorder ? WORD(HTBORDER) : WORD(HTCLIENT);
    SendMessage(target.hwnd, WM_SETCURSOR, target.hwnd, MAKELPARAM(hit, WORD(message)));
    if (!IsWindow(target.hwnd)) return false;
  }
  if (target.onBorder) {
    // A press on a dialog's caption bar moves the dialog, as the system does.
    const TWindowData* w = desktop.Find(target.hwnd);
    if (w && w->dialogFrame && event.kind == TInputEvent::Down && event.button == 0 &&
        DialogFrameCaption(*w).Offset(w->rect.left, w->rect.top).Contains(event.screen))
      desktop.Host().StartSystemMove(target.hwnd);
    return false;
  }
  if (target.onScrollBar) {
    if (event.kind == TInputEvent::Down && event.button == 0)
      ScrollBarMouse(target.hwnd, WM_LBUTTONDOWN, BarPoint(target.hwnd, event.screen));
    return false;
  }
  // A press on a scroll-bar control is the control's own business.
  if (TWindowData* w = desktop.Find(target.hwnd); w && w->isScrollControl && !captured) {
    if (event.kind == TInputEvent::Down && event.button == 0)
      ScrollBarMouse(target.hwnd, WM_LBUTTONDOWN, BarPoint(target.hwnd, event.screen));
    return false;
  }

  TPoint client = event.screen;
  ScreenToClient(target.hwnd, client);
  out.hwnd = target.hwnd;
  out.message = message;
  out.wParam = desktop.buttons | (event.keyState & (MK_SHIFT | MK_CONTROL));
  out.lParam = MAKELPARAM_POINT(client);
  return true;
}

// The first due timer (earliest due time, then the one set first) that matches.
TTimer* DueTimer(HWND filter, DWORD now) {
  TTimer* best = nullptr;
  for (auto& [key, timer] : Desktop().timers) {
    if (DWORD(now - timer.due) >= 0x80000000u) continue; // not due yet
    if (filter && !(timer.hwnd && MatchesWindow(timer.hwnd, filter))) continue;
    if (!best || DWORD(timer.due - best->due) >= 0x80000000u || (timer.due == best->due && timer.order < best->order))
      best = &timer;
  }
  return best;
}

bool TakeMessage(MSG& out, HWND filter, UINT first, UINT last, bool remove) {
  TDesktop& desktop = Desktop();
  const DWORD now = desktop.Host().Now();
  // Posted messages come before input, as in Windows: a message posted while input waits is taken first.
  for (;;) {
    for (std::size_t i = 0; i < desktop.queue.size(); ++i) {
      const TQueued& item = desktop.queue[i];
      if (!item.input && MatchesWindow(item.msg.hwnd, filter) && InRange(item.msg.message, first, last)) {
        out = item.msg;
        if (remove) desktop.queue.erase(desktop.queue.begin() + std::ptrdiff_t(i));
        return true;
      }
    }
    if (filter || first || last) break;
    const auto input =
        std::find_if(desktop.queue.begin(), desktop.queue.end(), [](const TQueued& q) { return q.input; });
    if (input == desktop.queue.end()) break;
    const TQueued taken = *input;
    desktop.queue.erase(input);
    MSG msg;
    msg.time = taken.msg.time;
    msg.pt = taken.event.screen;
    if (TranslateInput(taken.event, taken.msg.time, msg)) {
      out = msg;
      if (!remove) desktop.queue.push_front({msg, false, {}});
      return true;
    }
    // The event gave no message; its translation may have posted some, which come first again.
  }
  if (desktop.quitPosted && !filter && InRange(WM_QUIT, first, last)) {
    out = MSG{0, WM_QUIT, WPARAM(desktop.quitCode), 0, now, desktop.pointer};
    if (remove) desktop.quitPosted = false;
    return true;
  }
  if (InRange(WM_PAINT, first, last))
    if (HWND h = FindWindowToPaint(filter)) {
      out = MSG{h, WM_PAINT, 0, 0, now, desktop.pointer};
      return true;
    }
  if (InRange(WM_TIMER, first, last) || InRange(WM_SYSTIMER, first, last))
    if (TTimer* timer = DueTimer(filter, now)) {
      const bool system = bool(timer->system);
      out = MSG{timer->hwnd, system ? WM_SYSTIMER : WM_TIMER, timer->id, LPARAM(timer->proc), now, desktop.pointer};
      if (remove) {
        // One message however late: the next is due a whole period on, against the clock.
        timer->due += timer->interval;
        if (DWORD(now - timer->due) < 0x80000000u) timer->due = now + timer->interval;
      }
      return true;
    }
  return false;
}

} // namespace

TDesktop::TDesktop() {
  SetPaletteChangedHandler([](HWND realiser) { BroadcastPaletteChanged(realiser); });
  SetScreenComposer([] { ComposeScreen(ScreenSurface()); });
}

TDesktop& Desktop() {
  static TDesktop desktop;
  return desktop;
}

TWindowData* TDesktop::Find(HWND hwnd) const {
  if (!hwnd) return nullptr;
  auto it = windows.find(hwnd);
  return it == windows.end() ? nullptr : it->second;
}

TDisplayHost& TDesktop::Host() {
  if (override) return *override;
  if (!host) host = MakeQtHost();
  return *host;
}

void MarkDirty() {
  Desktop().dirty = true;
  Desktop().dirtyArea = {-32768, -32768, 32767, 32767};
}

void MarkDirty(HWND hwnd, const TRect& surfaceRect) {
  const TWindowData* w = Desktop().Find(hwnd);
  if (!w || surfaceRect.IsEmpty()) return;
  const TPoint origin = ClientOriginOnScreen(*w);
  MarkDirty(surfaceRect.Offset(origin.x, origin.y));
}

void MarkDirty(const TRect& screenRect) {
  if (screenRect.IsEmpty()) return;
  Desktop().dirty = true;
  Desktop().dirtyArea = Desktop().dirtyArea.Union(screenRect);
}

TRect TakeDirtyArea() {
  TDesktop& desktop = Desktop();
  const TRect area = desktop.dirtyArea;
  desktop.dirty = false;
  desktop.dirtyArea = {};
  return area;
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TWindowData* w = Desktop().Find(hwnd);
  if (!w) return 0;
  return w->object->WindowProc(msg, wParam, lParam);
}

bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TDesktop& desktop = Desktop();
  if (hwnd && !desktop.Find(hwnd)) return false;
  desktop.queue.push_back({MSG{hwnd, msg, wParam, lParam, desktop.Host().Now(), desktop.pointer}, false, {}});
  return true;
}

void PostQuitMessage(int exitCode) {
  Desktop().quitPosted = true;
  Desktop().quitCode = exitCode;
}

void QueueInput(const TInputEvent& event) {
  TDesktop& desktop = Desktop();
  // Moves coalesce: only the newest position of a run of moves is kept, as Windows does.
  if (event.kind == TInputEvent::Move && !desktop.queue.empty() && desktop.queue.back().input &&
      desktop.queue.back().event.kind == TInputEvent::Move) {
    desktop.queue.back().event = event;
    return;
  }
  TQueued item;
  item.input = true;
  item.event = event;
  item.msg.time = desktop.Host().Now();
  desktop.queue.push_back(item);
}

// As in Windows, a PeekMessage that finds nothing yields: the screen is brought up to date and what the
// windowing system has for us is taken in, so a loop of PeekMessage keeps the program shown and answering.
bool PeekMessage(MSG& msg, HWND filter, UINT first, UINT last, UINT removeFlags) {
  const bool remove = (removeFlags & PM_REMOVE) != 0;
  if (TakeMessage(msg, filter, first, last, remove)) return true;
  TDesktop& desktop = Desktop();
  if (desktop.dirty) desktop.Host().Present();
  desktop.Host().Poll();
  return TakeMessage(msg, filter, first, last, remove);
}

bool GetMessage(MSG& msg, HWND filter, UINT first, UINT last) {
  TDesktop& desktop = Desktop();
  for (;;) {
    if (TakeMessage(msg, filter, first, last, true)) return msg.message != WM_QUIT;
    if (desktop.dirty) desktop.Host().Present();
    if (!desktop.Host().Wait(NextTimerDue())) {
      std::fprintf(stderr, "likoton: GetMessage: no message can arrive any more; ending the loop\n");
      msg = MSG{0, WM_QUIT, 0, 0, desktop.Host().Now(), desktop.pointer};
      return false;
    }
  }
}

bool TranslateMessage(const MSG& msg) {
  if (msg.message != WM_KEYDOWN) return false;
  const WPARAM key = msg.wParam;
  const bool character = (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') || key == VK_SPACE ||
                         key == VK_RETURN || key == VK_BACK || key == VK_ESCAPE || key == VK_TAB;
  if (!character) return false;
  TQueued item;
  item.msg = MSG{msg.hwnd, WM_CHAR, key, msg.lParam, msg.time, msg.pt};
  Desktop().queue.push_front(item);
  return true;
}

LRESULT DispatchMessage(const MSG& msg) {
  TDesktop& desktop = Desktop();
  if (msg.message == WM_SYSTIMER) {
    auto it = desktop.timers.find({msg.hwnd, UINT(msg.wParam)});
    if (it == desktop.timers.end() || !it->second.system) return 0;
    const std::function<void()> tick = it->second.system;
    tick();
    return 0;
  }
  if (msg.message == WM_TIMER && msg.lParam != 0) {
    auto it = desktop.timers.find({msg.hwnd, UINT(msg.wParam)});
    if (it == desktop.timers.end()) return 0; // killed after it was taken
    reinterpret_cast<TIMERPROC>(msg.lParam)(msg.hwnd, WM_TIMER, UINT(msg.wParam), msg.time);
    return 0;
  }
  if (msg.message == WM_TIMER && !desktop.timers.count({msg.hwnd, UINT(msg.wParam)})) return 0;
  if (msg.message == WM_PAINT) {
    TWindowData* w = desktop.Find(msg.hwnd);
    if (!w) return 0;
    const std::uint64_t paintsBefore = w->paintsBegun;
    const LRESULT result = SendMessage(msg.hwnd, WM_PAINT, 0, 0);
    // A handler that did not paint still validates, or the window would be asked for ever. What a paint
    // invalidated again is painted next time.
    if (TWindowData* after = desktop.Find(msg.hwnd); after && after->paintsBegun == paintsBefore)
      ValidateRect(msg.hwnd, nullptr);
    return result;
  }
  return SendMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

void PumpWaitingMessages() {
  TDesktop& desktop = Desktop();
  MSG msg;
  while (PeekMessage(msg, 0, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(int(msg.wParam)); // left for the outer loop
      break;
    }
    TranslateMessage(msg);
    DispatchMessage(msg);
  }
  if (desktop.dirty) desktop.Host().Present();
}

DWORD GetTickCount() { return Desktop().Host().Now(); }

// ---- Timers --------------------------------------------------------------------------------

UINT SetTimer(HWND hwnd, UINT id, UINT elapseMs, TIMERPROC proc) {
  TDesktop& desktop = Desktop();
  if (hwnd && !desktop.Find(hwnd)) return 0;
  if (!hwnd && !proc) return 0;
  if (!hwnd) id = desktop.nextTimerId++;
  TTimer& timer = desktop.timers[{hwnd, id}];
  timer.hwnd = hwnd;
  timer.id = id;
  timer.interval = std::max<UINT>(elapseMs, 1);
  timer.due = desktop.Host().Now() + timer.interval;
  timer.proc = proc;
  timer.system = nullptr;
  timer.order = desktop.timerOrder++;
  return hwnd ? (id ? id : 1) : id;
}

bool KillTimer(HWND hwnd, UINT id) { return Desktop().timers.erase({hwnd, id}) > 0; }

// The layer's own repeating timer for a window (scroll bars), id without the flag.
void SetSystemTimer(HWND hwnd, UINT id, UINT elapseMs, std::function<void()> tick) {
  TDesktop& desktop = Desktop();
  TTimer& timer = desktop.timers[{hwnd, id | kSystemTimerFlag}];
  timer.hwnd = hwnd;
  timer.id = id | kSystemTimerFlag;
  timer.interval = std::max<UINT>(elapseMs, 1);
  timer.due = desktop.Host().Now() + timer.interval;
  timer.proc = nullptr;
  timer.system = std::move(tick);
  timer.order = desktop.timerOrder++;
}

void KillSystemTimer(HWND hwnd, UINT id) { Desktop().timers.erase({hwnd, id | kSystemTimerFlag}); }

std::optional<DWORD> NextTimerDue() {
  std::optional<DWORD> next;
  const DWORD now = Desktop().Host().Now();
  for (const auto& [key, timer] : Desktop().timers)
    if (!next || std::int32_t(timer.due - now) < std::int32_t(*next - now)) next = timer.due;
  return next;
}

// ---- Cursors -------------------------------------------------------------------------------

HCURSOR LoadCursor(HINSTANCE instance, HCURSOR id) {
  if (instance == 0) {
    switch (id) {
    case IDC_ARROW:
    case IDC_WAIT:
    case IDC_SIZEWE:
    case IDC_SIZENS:
      return id;
    default:
      return 0;
    }
  }
  return id == HANDCURS ? HANDCURS : 0;
}

HCURSOR LoadCursor(HINSTANCE, std::string_view name) {
  std::string upper(name);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return upper == "HANDCURS" ? HANDCURS : 0;
}

HCURSOR SetCursor(HCURSOR cursor) {
  TDesktop& desktop = Desktop();
  const HCURSOR old = desktop.cursor;
  if (cursor != old) {
    desktop.cursor = cursor;
    desktop.Host().ShowCursorShape(cursor);
  }
  return old;
}

HCURSOR GetCursor() { return Desktop().cursor; }

void SetCursorPos(int x, int y) {
  Desktop().pointer = {x, y};
  Desktop().Host().MovePointer({x, y});
}

TPoint GetCursorPos() { return Desktop().pointer; }

// ---- Palette changes -----------------------------------------------------------------------

void BroadcastPaletteChanged(HWND realiser) {
  TDesktop& desktop = Desktop();
  MarkDirty();
  for (HWND h : std::vector<HWND>(desktop.topLevels))
    SendMessage(h, WM_PALETTECHANGED, realiser, 0);
}

// ---- The end of a virtual display ----------------------------------------------------------

void ResetDesktop() {
  TDesktop& desktop = Desktop();
  for (HWND h : std::vector<HWND>(desktop.topLevels))
    DestroyWindow(h);
  desktop.queue.clear();
  desktop.timers.clear();
  desktop.quitPosted = false;
  desktop.capture = desktop.focus = desktop.active = desktop.lastActive = desktop.scrollTracking = 0;
  desktop.appActive = false;
  desktop.cursor = IDC_ARROW;
  desktop.pointer = {};
  desktop.lastDown = {};
  desktop.buttons = 0;
  TakeDirtyArea();
}
