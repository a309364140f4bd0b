// @file Modal dialogs: the message box and the file open and save dialogs (USER and COMMDLG).
//
// They are Qt's dialogs, so the desktop's own conventions and file chooser apply. While one is open
// the layer keeps serving its queue: timers, posted messages and paints go on. Under the virtual
// display (tests) they answer from a script instead (see win/virtual_display.h).
#pragma once

#include "platform/win/window.h"

#include <string>
#include <string_view>

inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_OKCANCEL = 0x0001;
inline constexpr UINT MB_YESNOCANCEL = 0x0003;
inline constexpr UINT MB_YESNO = 0x0004;
inline constexpr UINT MB_ICONSTOP = 0x0010;
inline constexpr UINT MB_ICONQUESTION = 0x0020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x0030;
inline constexpr UINT MB_ICONINFORMATION = 0x0040;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// A modal message box owned by `owner` (0: none). Text and caption are code page 1251. Returns the
// button chosen: IDOK, IDCANCEL, IDYES or IDNO (closing the box answers IDCANCEL, or IDNO for
// MB_YESNO).
int MessageBox(HWND owner, std::string_view text, std::string_view caption, UINT style);

// Options of the file dialogs (OPENFILENAME flags).
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002; // save: ask before replacing a file
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;    // no read-only check box
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;    // open: only an existing file
inline constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000; // refuse read-only files

// The settings and result of a file dialog (OWL's TOpenSaveDialog::TData).
struct TOpenSaveData {
  DWORD Flags = 0;
  // "Name|pattern|Name|pattern", code page 1251, patterns separated by ';' (a trailing '|' is allowed).
  std::string Filter;
  int FilterIndex = 1;    // 1-based entry of Filter chosen first; on return, the one used
  std::string FileName;   // in: the initial name (a pattern such as "*.por" only sets the filter); out: the full path
  std::string DefExt;     // added to a name typed without extension ("por")
  std::string InitialDir; // where the dialog starts; empty: the current directory
  // Why a read-only file is refused (OFN_NOREADONLYRETURN), code page 1251, in the program's language.
  std::string ReadOnlyText = "This file is read-only. Use a different name.";
};

// Run the dialog; true on OK with FileName set to the chosen file's full path (native file-system
// bytes, '/' separated), false on cancel with FileName unchanged. The default extension is added to
// a name without one; the options above are enforced (a read-only file is refused with a message,
// an existing file is replaced only after the overwrite question).
// Whether a message box or file dialog is open on the display (its own loop runs and serves the queue).
bool DialogOpen();

bool GetOpenFileName(HWND owner, TOpenSaveData& data);
bool GetSaveFileName(HWND owner, TOpenSaveData& data);
