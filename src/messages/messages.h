// @file The private window messages that tie the program's windows together.
#pragma once

#include <cstdint>

// Window messages of the platform start at WM_USER; the program's own are above it.
inline constexpr unsigned WM_USER_BASE = 0x400;

inline constexpr unsigned PM_SELECTPART = WM_USER_BASE + 40;     // 0x428: wParam category, lParam cell in page
inline constexpr unsigned PM_TAKEPART = WM_USER_BASE + 42;       // 0x42A: wParam category, lParam drawing - 1
inline constexpr unsigned PM_TAKEFACE = WM_USER_BASE + 43;       // 0x42B: take the whole reference portrait
inline constexpr unsigned PM_HINT = WM_USER_BASE + 51;           // 0x433: wParam string id / 0 / 0xFFFF / 0xFFFE
inline constexpr unsigned PM_COMMAND = WM_USER_BASE + 52;        // 0x434: wParam code, lParam source | state << 16
inline constexpr unsigned PM_REGISTER = WM_USER_BASE + 53;       // 0x435: wParam sender window, lParam sender object
inline constexpr unsigned PM_UNREGISTER = WM_USER_BASE + 54;     // 0x436
inline constexpr unsigned PM_ANIMATE = WM_USER_BASE + 55;        // 0x437: advance one animation step
inline constexpr unsigned PM_OBJECTNOTIFY = WM_USER_BASE + 56;   // 0x438: wParam event code, lParam object
inline constexpr unsigned PM_TRANSITIONDONE = WM_USER_BASE + 59; // 0x43B
inline constexpr unsigned PM_HELPCLOSED = WM_USER_BASE + 61;     // 0x43D
inline constexpr unsigned PM_PRINTPROGRESS = 0x7E8;              // to the print progress box: wParam percent

// PM_HINT ids that carry their text in lParam instead of naming a string.
inline constexpr std::uint16_t HINT_TEXT = 0xFFFF;
inline constexpr std::uint16_t HINT_TEXT_REPAINT = 0xFFFE;

// The hint id that PM_HINT carries: wParam as a 16-bit value, so that a sender's -1 is HINT_TEXT.
constexpr std::uint16_t HintId(std::uintptr_t wParam) { return std::uint16_t(wParam); }

// PM_OBJECTNOTIFY event codes.
inline constexpr unsigned OBJECT_FINISHED = 7;
inline constexpr unsigned OBJECT_MOUSEOVER = 8;
inline constexpr unsigned OBJECT_CLICKED = 9;
inline constexpr unsigned OBJECT_DBLCLICKED = 10;
