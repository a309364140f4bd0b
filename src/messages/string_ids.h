// @file Ids in the program's string table of the texts that the program's own messages and dialogs show;
// the editor, the help and the shell load them, the string table holds them in each language.
#pragma once

#include <cstdint>

inline constexpr std::uint16_t SaveQuestionStringId = 200;   // the question before a changed portrait is dropped
inline constexpr std::uint16_t MessageCaptionStringId = 201; // the caption of the program's message boxes
inline constexpr std::uint16_t BackgroundHintStringId = 202; // the hint over the canvas's background
inline constexpr std::uint16_t PrintCaptionStringId = 203;   // the print progress box: its caption,
inline constexpr std::uint16_t PrintProgressStringId = 204;  // the line above the percentage
inline constexpr std::uint16_t PrintCancelStringId = 205;    // and its button
inline constexpr std::uint16_t SaveFailedStringId = 206;     // a save that failed: before the file and the reason
inline constexpr std::uint16_t NotAPortraitStringId = 207;   // a file named on the command line is no portrait
inline constexpr std::uint16_t PortraitFilesStringId = 208;  // the file dialogs' file types: portrait files,
inline constexpr std::uint16_t BitmapFilesStringId = 209;    // bitmap files
inline constexpr std::uint16_t PngFilesStringId = 210;       // and PNG files
inline constexpr std::uint16_t ReadOnlyFileStringId = 211;   // a read-only file refused by a file dialog
