// @file What the frame's commands do with the portrait: save it (or export it as a bitmap file), load it,
// copy it to the clipboard, and the question whether to save a changed portrait.
#pragma once

#include "editor/bitblt_window.h"

#include <string>

// Before the portrait is left (the program closed, the portrait cleared or another one loaded): when it has
// changed, the save question "Сохранить сделанные изменения?" with Yes and No, and Cancel when
// `offerCancel`. True when the caller may go on: nothing had changed, the answer was No, or Yes and the
// portrait was saved. Cancel, or Yes with a save that was cancelled or failed, gives false, so nothing
// the user made is dropped.
bool SaveChangesFirst(TBitBltWindow& canvas, std::string& hdPath, bool offerCancel);

// Runs the save dialog, starting from `hdPath`, and writes the chosen file: a bitmap export when its
// extension is .bmp in any case, a PNG export for .png, else a portrait file (which clears PortraitModified). On OK
// `hdPath` becomes the chosen file's path. False when cancelled or when the file could not be written, which leaves any
// old file as it was; a failed write is shown in a message box that names the file and the reason.
bool SavePortrait(TBitBltWindow& canvas, std::string& hdPath);
// Runs the open dialog and reads the chosen portrait file into the canvas, checking drawing numbers; the
// canvas is repainted. False when cancelled or when the file cannot be opened.
bool LoadPortrait(TBitBltWindow& canvas, std::string& hdPath);
// Reads the portrait file at `path`, named on the command line, into the canvas as the load does, checking
// drawing numbers; `hdPath` becomes the path. A file that cannot be read or is not a portrait file changes
// nothing and says so in a message box.
bool OpenPortraitFile(TBitBltWindow& canvas, const std::string& path, std::string& hdPath);
// Writes the composed portrait, 272 x 345, as a bitmap file (through a temporary file).
bool ExportBitmap(TBitBltWindow& canvas, const std::string& path);
// The same picture as an 8-bit PNG file in the portrait's colours (through a temporary file).
bool ExportPng(TBitBltWindow& canvas, const std::string& path);
// Puts the canvas palette and a copy of the composed portrait on the clipboard.
bool CopyToClipboard(TBitBltWindow& canvas);

// The directory a portrait dialog starts in: `hdPath` itself when it is a directory, else the directory of
// the file it names; empty (the current directory) when there is none.
std::string DialogStartDirectory(const std::string& hdPath);
// True when the path's file name ends in ".bmp" (".png"), compared without regard to case.
bool IsBitmapFileName(const std::string& path);
bool IsPngFileName(const std::string& path);
