// @file The portrait editor's process-wide state.
#include "editor/editor_state.h"

#include <algorithm>

// Defines the values that the editor's windows share; they start as a portrait without parts and
// with nothing to undo.
TPortrait PortraitParts{};
TPartBitmaps PartBitmaps{};
TUndoPart UndoPart{};
bool PortraitModified = false;
HWND CanvasWindowHandle = 0;

int CurrentCategory = 0;
int PickerColumns = 0;
int PickerRows = 0;
int PickerVisibleRows = 0;
int PickerPageCells = 0;
int PickerFirstRow = 0;
TBitmap PickerPageImage;

std::string HotSpotName;
std::string ReferencePortraitFile;

bool AnyPartPresent(const TPortrait& parts) {
  // Priority alone decides: a record that still holds a position or size but has priority 0 is
  // absent.
  return std::any_of(parts.begin(), parts.end(), [](const PARTDEF& part) { return part.priority != 0; });
}
