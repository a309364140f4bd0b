// @file The editor on the virtual display: a test kit of loose drawings in code-made colours, a frame that
// records hints, and the canvas; pickers and reference-face windows are added by the tests that need them.
#pragma once

#include "editor/bitblt_window.h"
#include "editor/portrait_file.h"
#include "fixtures.h"
#include "hot_spots_fixture.h"
#include "messages/messages.h"
#include "platform/sys/files.h"
#include "platform/win/virtual_display.h"
#include "stand_in_frame.h"

#include <ostream>
#include <string>
#include <vector>

// Palette of the test drawings: 0 black, 255 white, and 254 distinct colours between, none of them white.
std::vector<RGBQUAD> TestColors();
TPalette TestPalette();
// The colour index of the rectangle that test drawing `number` of `category` shows: white except a filled
// rectangle two pixels in from its edges.
BYTE DrawingColor(int category, int number);
inline constexpr BYTE White = 255;

class TTestKit {
public:
  std::string BaseDir() const { return dir_.Path().string() + "/"; }
  void WriteDrawing(int category, int number) const;
  void WriteCategory(int category) const; // every drawing of the category
  void WriteReferencePicture(int face, BYTE color) const;
  void WriteHotSpots(int face, const std::vector<TSpotFixture>& spots) const;
  void WriteReferencePortrait(int face, const TPortrait& parts) const;
  // interfac\caption.bmp, whose colours are the kit's palette.
  void WriteCaption() const;
  std::string File(const std::string& relative) const { return dir_.File(relative); }

private:
  void WriteImage(const std::string& relative, int width, int height, BYTE color) const;
  TScratchDir dir_;
};

struct THint {
  WPARAM id;
  std::string text; // for HINT_TEXT
  friend bool operator==(const THint&, const THint&) = default;
};

// The main frame's stand-in: a 640 x 480 top-level window at (0, 0) that records PM_HINT.
class THintFrame : public TStandInFrame {
public:
  ~THintFrame() override { Destroy(); }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  std::vector<THint> hints;
  THint LastHint() const { return hints.empty() ? THint{0, ""} : hints.back(); }
};

inline void PrintTo(const THint& hint, std::ostream* os) {
  *os << "{" << hint.id << (hint.text.empty() ? "" : ", text") << "}";
}

inline const THint BackgroundHintRecord{0xFFFF, "\xD4\xEE\xED"};
inline THint CategoryHint(int category) { return {WPARAM(113 + category), ""}; }

class TEditorScene {
public:
  static constexpr TPoint CanvasOrigin{26, 43};
  static constexpr TPoint PickerOrigin{308, 54};

  TEditorScene();
  ~TEditorScene();

  // Puts a part straight into the portrait: drawing `number` of the category at (x, y), natural size unless
  // given, default priority, then repaints the canvas.
  void Put(int category, int x, int y, int number = 1, int width = 0, int height = 0);
  void Repaint();

  TPoint Screen(TPoint canvasPoint) const { return {CanvasOrigin.x + canvasPoint.x, CanvasOrigin.y + canvasPoint.y}; }
  TPoint PickerScreen(TPoint point) const { return {PickerOrigin.x + point.x, PickerOrigin.y + point.y}; }
  // A left drag on the canvas from `from` through `through` (one move message each).
  void Drag(TPoint from, const std::vector<TPoint>& through);
  // Lets the double-click time pass, so that the next click is a single one.
  void Settle() { display.Advance(600); }

  BYTE CanvasPixel(TPoint point) const { return canvas.Surface().Pixel(point.x, point.y); }
  BYTE ComposedPixel(TPoint point) const { return canvas.ComposedImage().Pixel(point.x, point.y); }

  TVirtualDisplay display;
  TTestKit kit;
  TPalette palette;
  THintFrame frame;
  TBitBltWindow canvas;
};
