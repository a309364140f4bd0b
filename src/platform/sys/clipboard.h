// @file The clipboard: the program copies the portrait as a picture (CF_BITMAP with CF_PALETTE).
//
// On CloseClipboard the bitmap goes to the desktop's clipboard as an image in the colours it shows
// on the display (each pixel is a hardware palette slot), so other programs paste it as they would
// any picture.
#pragma once

#include "platform/win/window.h"

inline constexpr UINT CF_BITMAP = 2;
inline constexpr UINT CF_PALETTE = 9;

bool OpenClipboard(HWND owner); // false when the clipboard is open already
bool EmptyClipboard();          // false when the clipboard is not open
// The clipboard takes a copy of the bitmap; the palette is accepted (the image carries its colours).
// False when the clipboard is not open.
bool SetClipboardData(UINT format, const TBitmap& bitmap);
bool SetClipboardData(UINT format, const TPalette& palette);
bool CloseClipboard(); // hands the picture to the desktop
