// @file Modeless dialog boxes made from a dialog template, as a resource describes them: dialog units,
// static and push-button controls, a caption bar with the title, WM_INITDIALOG, and IsDialogMessage for
// the keyboard (Escape and Enter become WM_COMMAND, Tab moves between the controls).
#pragma once

#include "platform/sys/dialogs.h"
#include "platform/win/window.h"

#include <string>
#include <string_view>
#include <vector>

inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD DS_MODALFRAME = 0x00000080;
inline constexpr DWORD SS_LEFT = 0x00000000;
inline constexpr DWORD SS_CENTER = 0x00000001;
inline constexpr DWORD BS_PUSHBUTTON = 0x00000000;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x00000001;
inline constexpr WORD BN_CLICKED = 0;

// One control: its class ("static" or "button"), text, id, place and size in dialog units, styles.
struct DLGITEMTEMPLATE {
  std::string className;
  std::string text; // code page 1251
  int id = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  DWORD style = 0;
};

// The dialog: styles, place (relative to the owner's client area) and client size in dialog units,
// caption and controls. The dialog's font is the system font.
struct DLGTEMPLATE {
  DWORD style = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  std::string caption; // code page 1251
  std::vector<DLGITEMTEMPLATE> items;
};

// The dialog procedure: TRUE when it handled the message (for WM_INITDIALOG: TRUE lets the first
// tab-stop control take the focus).
using DLGPROC = BOOL (*)(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// The dialog base units of the system font: 8 pixels across (low word) and 16 down (high word). A
// horizontal dialog unit is a quarter of the first, a vertical one an eighth of the second.
LONG GetDialogBaseUnits();

// Creates the dialog and its controls, sends WM_INITDIALOG (wParam: the first tab-stop control,
// lParam 0), then shows it when the template has WS_VISIBLE. Controls send WM_COMMAND to the dialog:
// wParam the id in the low word and the notification code (BN_CLICKED) in the high word, lParam the
// control. WM_CLOSE (the desktop's close) sends WM_COMMAND IDCANCEL instead of closing. The dialog
// lives until DestroyWindow. Returns 0 when it cannot be made.
HWND CreateDialogIndirect(HINSTANCE instance, const DLGTEMPLATE& dialogTemplate, HWND owner, DLGPROC proc);

// Handles the message when it is for the dialog or one of its controls: Escape sends WM_COMMAND
// IDCANCEL, Enter WM_COMMAND with the default push button's id (IDOK when there is none), Tab moves the
// focus to the next tab-stop control; other messages are dispatched. False (nothing done) for messages
// of other windows.
bool IsDialogMessage(HWND dialog, MSG& msg);

HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
bool SetDlgItemText(HWND dialog, int id, std::string_view text);
// A window's text (a control's text, a window's title), code page 1251. Setting it repaints.
bool SetWindowText(HWND hwnd, std::string_view text);
std::string GetWindowText(HWND hwnd);
