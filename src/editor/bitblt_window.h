// @file The portrait canvas: shows the portrait composed of up to twelve parts and lets the user move a
// part with the left button, stretch it with a resize frame after a double-click, delete it with a right
// click and take the last change back with a right double-click. From the keyboard: Delete removes the
// selected part, the arrow keys move it (Shift: 10 pixels a press), Ctrl+Z and Ctrl+Shift+Z or Ctrl+Y walk
// the portrait's history.
#pragma once

#include "editor/drawing_source.h"
#include "editor/editor_state.h"
#include "editor/portrait_history.h"
#include "platform/win/window.h"

#include <string>
#include <string_view>

class TBitBltWindow : public TWindow {
public:
  static constexpr int StepLimit = 30;      // pixels a dragged part moves per mouse message at most
  static constexpr UINT PickCycleTimer = 2; // tells a click from a double-click, then cycles the pick
  static constexpr UINT DeleteTimer = 3;    // tells a right click from a right double-click
  static constexpr UINT ClickDelayMs = 200;
  static constexpr int PartImageSize = 300; // the work, drag and undo images
  // A move redraws the area around both places of the part, at most this large (2 x 300 + 2 x 30).
  static constexpr int MoveAreaSize = 2 * PartImageSize + 2 * StepLimit;

  // A child of `parent` at (26, 43), 272 x 345. Empties the portrait and the undo step.
  TBitBltWindow(TWindow* parent, const TPalette& palette, std::string_view baseDir, const std::string& archiveName);
  ~TBitBltWindow() override;

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void SetupWindow() override;
  void CleanupWindow() override;
  void Paint(TDC& dc, bool erase, const TRect& rect) override;

  static constexpr int ArrowStep = 1, ShiftArrowStep = 10;

  // Frame command 'h': an empty portrait, nothing to undo.
  void ClearPortrait();

  // The part that the keys act on: the one last placed, clicked, moved or stretched, while it is present;
  // -1 for none.
  int SelectedPart() const { return selected_; }
  // Moves the selected part by (dx, dy), no further out of the canvas than it lies already: a part that
  // fits stays inside it, a larger one keeps covering it.
  void MoveSelectedPart(int dx, int dy);
  void DeleteSelectedPart();
  // After a portrait file was read into the portrait: no part is selected, and the portrait is the newest
  // state of the history.
  void PortraitReplaced();
  // Restores the state one step back or forward; false at either end.
  bool UndoChange();
  bool RedoChange();
  const TPortraitHistory& History() const { return history_; }
  // Removes the resize frame's outline from the window if it is shown.
  void HideResizeFrame();

  // The present category under the point with the smallest priority (the lowest index between equals),
  // -1 over the background.
  int PartAt(TPoint point) const;
  // Rebuilds the composed image without category `skip` (-1: all parts) and shows it.
  void ComposeExcept(int skip);
  // Puts the current category's drawing (already in the drag image) at its place, natural size, default
  // priority, on top of the others.
  void PlacePart();
  // Shows the drag image with its top-left at `topLeft`, restoring the area around the last position.
  void DrawMovingPart(TPoint topLeft);
  // Takes the part's rectangle at `topLeft` from the window into the composed image.
  void CommitPart(TPoint topLeft);
  // After a click that did not move `category`: the next present category at `click` with the same
  // priority gets one less, so that the next click there picks it; returns it (or `category`).
  int CyclePick(int category, TPoint click);

  // The portrait as shown, without the resize frame: what the bitmap export and the clipboard take.
  const TBitmap& ComposedImage() const { return composed_; }
  TDrawingSource& Drawings() { return drawings_; }
  int CurrentPart() const { return current_; }
  bool ResizeFrameShown() const { return frameShown_; }
  // The resize frame's edges, inclusive canvas pixels.
  TRect ResizeFrameEdges() const { return {frameLeft_, frameTop_, frameRight_, frameBottom_}; }

private:
  void OnLButtonDown(TPoint point);
  void OnMouseMove(TPoint point);
  void OnLButtonUp();
  void OnLButtonDblClk(TPoint point);
  void OnRButtonDown(TPoint point);
  void OnRButtonUp();
  void OnRButtonDblClk();
  void OnTimer(UINT id);
  void OnSize(int width, int height);
  void OnSelectPart(WPARAM category, LPARAM cell);
  void OnTakePart(WPARAM category, LPARAM drawingIndex);
  void OnTakeFace();

  void DragEdge(TPoint point);
  void ApplyResizeFrame();
  // Ends a part or frame-edge drag where it is: the mouse is released and the portrait recomposed.
  void EndDrag();
  void DeletePartAt(TPoint point);
  void DeletePart(int category);
  void Undo();
  void OnKeyDown(WPARAM key);
  void Restore(const TPortraitState& state);
  // The present portrait becomes the newest state of the history.
  void RecordChange();
  // Whether the mouse holds a part, a frame edge or the right button: the keys then wait.
  bool MouseBusy() const { return leftDrag_ || edgeDrag_ || rightDown_; }
  // Starts a new part for `category`: undo keeps its old drawing and record when it has one.
  void BeginNewDrawing(int category);
  void SetDrawing(int category, const TBitmap& drawing, int sx, int sy);
  void FillDragImage(int category);
  void DrawFrameOutline();
  void CancelTimer(UINT id, bool& pending);
  void SendHint(int category);

  TDrawingSource drawings_;
  TBitmap composed_, work_, drag_, undo_;
  int current_ = -1;
  int selected_ = -1;
  TPortraitHistory history_;
  bool leftDrag_ = false, rightDown_ = false;
  TPoint grab_, last_, click_, rightClick_;
  bool frameShown_ = false, edgeDrag_ = false;
  int frameLeft_ = 0, frameRight_ = 0, frameTop_ = 0, frameBottom_ = 0;
  bool dragLeft_ = false, dragRight_ = false, dragTop_ = false, dragBottom_ = false;
  bool pickTimerPending_ = false, deleteTimerPending_ = false;
  int clientWidth_ = 0, clientHeight_ = 0;
};

// The text that the hint line shows over the background, code page 1251, from the program's string table.
const char* BackgroundHint();
