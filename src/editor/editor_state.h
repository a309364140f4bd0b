// @file The portrait editor's process-wide state: the portrait, its drawings, the undo step and the values
// that the canvas, the part picker and the reference-face window share.
#pragma once

#include "editor/catalogue.h"
#include "platform/gdi/gdi.h"
#include "platform/win/window.h"

#include <array>
#include <cstdint>
#include <string>

// One part of a portrait, and one record of the portrait file.
struct PARTDEF {
  std::int16_t x = 0, y = 0;          // top-left on the canvas; may lie outside it
  std::int16_t width = 0, height = 0; // drawn size
  std::int16_t priority = 0;          // pick priority, smaller wins; 0: the category is absent
  std::int16_t drawing = 0;           // 1 to the category's drawing count
  friend bool operator==(const PARTDEF&, const PARTDEF&) = default;
};

// Twelve parts, index = category.
using TPortrait = std::array<PARTDEF, PartCategoryCount>;
// The drawing of each present category at its natural size; empty slots for absent ones.
using TPartBitmaps = std::array<TBitmap, PartCategoryCount>;

struct TUndoPart {
  int category = -1; // -1: nothing to undo
  PARTDEF part;      // the category's record as it was; its drawing is in the canvas's undo image
};

extern TPortrait PortraitParts;
extern TPartBitmaps PartBitmaps;
extern TUndoPart UndoPart;
// Set when a part is placed, moved or stretched; recomputed on delete; cleared by save and by clear.
extern bool PortraitModified;
// The canvas's window, 0 while it has none.
extern HWND CanvasWindowHandle;

// The category that the part picker shows, 0-11, set by the frame.
extern int CurrentCategory;
// The grid of the part picker or the reference-face window, whichever was made last.
extern int PickerColumns;
extern int PickerRows;
extern int PickerVisibleRows;
extern int PickerPageCells;
// The picker's first visible row at the last double-click; the canvas adds it to a picked cell.
extern int PickerFirstRow;
// The picker's page image while its window exists (null otherwise); the canvas copies picked cells from it.
extern TBitmap PickerPageImage;

// Written by the reference-face window, read by the canvas: the name of the hot spot last
// double-clicked (such as "v02015") and the portrait file of the face shown.
extern std::string HotSpotName;
extern std::string ReferencePortraitFile;

// True when any category is present.
bool AnyPartPresent(const TPortrait& parts);
