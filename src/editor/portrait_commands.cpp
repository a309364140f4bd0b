// @file What the frame's commands do with the portrait.
#include "editor/portrait_commands.h"

#include "editor/portrait_compose.h"
#include "editor/portrait_file.h"
#include "images/bmpfile.h"
#include "messages/string_ids.h"
#include "platform/gdi/cp1251.h"
#include "platform/sys/clipboard.h"
#include "platform/sys/dialogs.h"
#include "platform/sys/files.h"
#include "platform/sys/strings.h"

#include <filesystem>
#include <span>
#include <string_view>

namespace {

// A text of the program's string table.
std::string ProgramString(UINT id) {
  // Zeroed, so an id that is not in the string table gives an empty text; longer texts are cut to
  // fit, with the terminator.
  char text[100] = {};
  LoadString(ProgramModule, id, text, int(sizeof text));
  return text;
}

// The dialog settings live as long as the program, made on first use; the file types (named in the
// program's language) and the file name are set again before every use.
TOpenSaveData& SaveDialogData() {
  static TOpenSaveData data{OFN_HIDEREADONLY | OFN_NOREADONLYRETURN | OFN_OVERWRITEPROMPT, "", 1, "", "por", ""};
  return data;
}

TOpenSaveData& OpenDialogData() {
  static TOpenSaveData data{OFN_HIDEREADONLY | OFN_NOREADONLYRETURN | OFN_FILEMUSTEXIST, "", 1, "", "por", ""};
  return data;
}

struct TFileType {
  UINT nameId;
  std::string_view pattern;
};
constexpr TFileType kOpenFileTypes[] = {{PortraitFilesStringId, "*.por"}};
constexpr TFileType kSaveFileTypes[] = {
    {PortraitFilesStringId, "*.por"}, {BitmapFilesStringId, "*.bmp"}, {PngFilesStringId, "*.png"}};

// The dialogs' filter: "Name (pattern)|pattern|" for each type.
std::string FileFilter(std::span<const TFileType> types) {
  std::string filter;
  for (const TFileType& type : types)
    filter += ProgramString(type.nameId) + " (" + std::string(type.pattern) + ")|" + std::string(type.pattern) + "|";
  return filter;
}

// Runs the save or the open dialog with freshly set fields. On true the chosen name is in both
// data.FileName and hdPath; on false, for a cancelled or failed dialog, hdPath is unchanged.
bool RunDialog(TBitBltWindow& canvas, std::string& hdPath, TOpenSaveData& data, bool save) {
  canvas.HideResizeFrame();
  data.Filter = save ? FileFilter(kSaveFileTypes) : FileFilter(kOpenFileTypes);
  data.ReadOnlyText = ProgramString(ReadOnlyFileStringId);
  data.FileName = "*.por";
  // Taken from the last path before it is overwritten below, so the dialog opens where the user
  // last was.
  data.InitialDir = DialogStartDirectory(hdPath);
  // The canvas's parent owns the dialog, so it is the parent that is disabled while the dialog is
  // open.
  const HWND owner = GetParent(canvas.GetHandle());
  if (!(save ? GetSaveFileName(owner, data) : GetOpenFileName(owner, data))) return false;
  hdPath = data.FileName;
  return true;
}

} // namespace

// Gives the directory in which a dialog starts: the path itself when it is a directory, otherwise
// the one that holds the file. An empty path gives an empty result.
std::string DialogStartDirectory(const std::string& hdPath) {
  if (hdPath.empty()) return {};
  std::error_code error;
  const std::filesystem::path path(hdPath);
  // The trailing separator makes parent_path keep the last name: the directory "faces/old" becomes
  // "faces/old/" and yields "faces/old", while the file "faces/a.por" yields "faces". With the
  // error_code form a path that cannot be examined does not throw and is treated as a file.
  const std::filesystem::path directory = std::filesystem::is_directory(path, error) ? path / "" : path;
  return directory.parent_path().string();
}

namespace {

// Compares only the last extension, dot included, with ASCII letters raised: "face.por.png"
// matches ".PNG". The argument must already be upper case, as only the path is converted.
bool HasExtension(const std::string& path, std::string_view upperCaseExtension) {
  std::string extension = std::filesystem::path(path).extension().string();
  for (char& c : extension) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return extension == upperCaseExtension;
}

} // namespace

bool IsBitmapFileName(const std::string& path) { return HasExtension(path, ".BMP"); }
bool IsPngFileName(const std::string& path) { return HasExtension(path, ".PNG"); }

// True means that the caller may go on: nothing had changed, the user declined to save, or the
// save went through. Cancelling the save dialog after answering yes gives false, so the changes
// are not dropped by accident.
bool SaveChangesFirst(TBitBltWindow& canvas, std::string& hdPath, bool offerCancel) {
  if (!PortraitModified) return true;
  const UINT buttons = offerCancel ? MB_YESNOCANCEL : MB_YESNO;
  switch (MessageBox(GetParent(canvas.GetHandle()), ProgramString(SaveQuestionStringId),
                     ProgramString(MessageCaptionStringId), buttons | MB_ICONQUESTION)) {
  case IDYES:
    return SavePortrait(canvas, hdPath);
  case IDNO:
    return true;
  // Takes in Cancel as well as a message box that could not be shown, so that neither counts as a
  // no.
  default:
    return false;
  }
}

// Asks for a file name and lets its extension choose the format: .bmp and .png write the composed
// picture, anything else the portrait records. hdPath already holds the chosen name when the
// writing starts, so it keeps that name even if the write fails.
bool SavePortrait(TBitBltWindow& canvas, std::string& hdPath) {
  TOpenSaveData& data = SaveDialogData();
  if (!RunDialog(canvas, hdPath, data, true)) return false;
  const bool bitmap = IsBitmapFileName(data.FileName), png = IsPngFileName(data.FileName);
  const bool written = bitmap ? ExportBitmap(canvas, data.FileName)
                       : png  ? ExportPng(canvas, data.FileName)
                              : WritePortraitFile(data.FileName, PortraitParts);
  if (!written) {
    const std::string reason = LastFileError();
    MessageBox(GetParent(canvas.GetHandle()),
               ProgramString(SaveFailedStringId) + "\n" + Utf8ToCp1251(data.FileName) + "\n" + Utf8ToCp1251(reason),
               ProgramString(MessageCaptionStringId), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  // A picture does not hold the part records, so after an export the portrait still counts as
  // modified.
  if (!bitmap && !png) PortraitModified = false;
  return true;
}

// Opens a portrait by path, without a dialog. Unlike LoadPortrait, which gets its path through
// RunDialog, it changes hdPath only after the portrait has been read.
bool OpenPortraitFile(TBitBltWindow& canvas, const std::string& path, std::string& hdPath) {
  const HCURSOR previous = SetCursor(LoadCursor(0, IDC_WAIT));
  const auto file = ReadPortraitBytes(path);
  // The test of file comes first, because an empty result must not be dereferenced.
  const bool read = file && ReadPortraitFile(*file, true, canvas.Drawings(), PortraitParts, PartBitmaps);
  // Restored before the message box, so the user does not answer it under the wait cursor.
  SetCursor(previous);
  if (!read) {
    MessageBox(GetParent(canvas.GetHandle()), ProgramString(NotAPortraitStringId) + "\n" + Utf8ToCp1251(path),
               ProgramString(MessageCaptionStringId), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  // The shared parts and bitmaps already hold the new portrait here; the canvas is told before it
  // is asked to repaint.
  canvas.PortraitReplaced();
  canvas.Invalidate(false);
  hdPath = path;
  return true;
}

// Lets the user choose a portrait and reads it into the shared state. False means that the dialog
// gave no file or that its bytes could not be read; in the second case the canvas is not touched.
bool LoadPortrait(TBitBltWindow& canvas, std::string& hdPath) {
  TOpenSaveData& data = OpenDialogData();
  if (!RunDialog(canvas, hdPath, data, false)) return false;
  const HCURSOR previous = SetCursor(LoadCursor(0, IDC_WAIT));
  const auto file = ReadPortraitBytes(data.FileName);
  if (file) {
    ReadPortraitFile(*file, true, canvas.Drawings(), PortraitParts, PartBitmaps);
    canvas.PortraitReplaced();
    canvas.Invalidate(false);
  }
  SetCursor(previous);
  return bool(file);
}

bool ExportBitmap(TBitBltWindow& canvas, const std::string& path) {
  return WriteDeviceBitmapFile(path, canvas.ComposedImage(), canvas.Drawings().Palette());
}

bool ExportPng(TBitBltWindow& canvas, const std::string& path) {
  return WriteDeviceBitmapPng(path, canvas.ComposedImage(), canvas.Drawings().Palette());
}

// Puts the composed picture and its palette on the clipboard. The order is fixed by Windows: open,
// empty, set the data, close.
bool CopyToClipboard(TBitBltWindow& canvas) {
  // The image is tested first, so without one the clipboard is not opened and keeps its contents.
  if (!canvas.ComposedImage() || !OpenClipboard(canvas.GetHandle())) return false;
  if (!EmptyClipboard()) {
    // Without this the clipboard would stay open and other programs could not use it.
    CloseClipboard();
    return false;
  }
  // The palette goes along with the bitmap so that a program pasting it can match the colours on a
  // palette display.
  SetClipboardData(CF_PALETTE, canvas.Drawings().Palette());
  SetClipboardData(CF_BITMAP, canvas.ComposedImage());
  return CloseClipboard();
}
