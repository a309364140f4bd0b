// @file A scene object: an animated picture on a scene that cycles through frames of a strip, travels a
// path, can shrink, can be drawn transparently over the scene's background, shows a hint and its own
// cursor, and can ask its scene to remove it.
#pragma once

#include "platform/win/window.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One step of an object's path. Codes: 0 a position; 1 stop the frames (and move); 2 stop moving; 3 stop
// both; 4 remove the object; 5 shrink: x ticks long, to y percent of the base size.
struct TRAECT {
  std::int16_t x = 0, y = 0, code = 0;
};

// Layout mode for scene objects: a right double click on a scene toggles it, a new scene clears it.
extern bool DesignMode;

class TCollObject : public TWindow {
public:
  static constexpr std::size_t HintSize = 80;   // at most 79 characters
  static constexpr std::size_t CursorSize = 20; // at most 19 characters

  // Reads the object's script; `target` (0: the parent) is the window whose animator drives the object.
  // The two scale values have no effect.
  TCollObject(TWindow* parent, int id, const TPalette& palette, std::string_view scriptFile,
              const TBitmap& sceneBackground, HWND target, int scaleX, int scaleY);
  ~TCollObject() override;

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void Paint(TDC& dc, bool erase, const TRect& rect) override;

  // The script's values, as read (for the scene's designer and for tests).
  const std::vector<TPoint>& Frames() const { return frames_; }
  const std::vector<TRAECT>& Path() const { return path_; }
  int FrameIndex() const { return frameIndex_; }
  int PathIndex() const { return pathIndex_; }
  int Zoom() const { return zoom_; }
  int TransparentColor() const { return transparent_; }
  const std::string& HintText() const { return hint_; }
  const TBitmap& Strip() const { return strip_; }

private:
  void ReadScript(std::string_view scriptFile);
  void ReadHeaderLine(char* line, int number);
  void Animate();
  void PaintTransparent(TDC& dc, TPoint frame);
  void SendHint();
  void OnMouseMove();

  TBitmap strip_;
  TPalette palette_;
  TBitmap background_;
  HWND target_;
  int baseWidth_ = 0, baseHeight_ = 0;
  std::vector<TPoint> frames_;
  int frameIndex_ = 0, framePeriod_ = 0, frameTick_ = 0;
  bool framesStopped_ = false;
  std::vector<TRAECT> path_;
  int pathIndex_ = 0, stepPeriod_ = 0, stepTick_ = 0;
  bool movingStopped_ = false;
  bool removalAsked_ = false;
  std::int32_t zoom_ = 1000;
  bool shrinking_ = false;
  std::int32_t shrinkStart_ = 0, shrinkChange_ = 0, shrinkLength_ = 0, shrinkTick_ = 0;
  int transparent_ = -1;
  std::string hint_, cursorName_;
  TRect dragRect_;
  TPoint dragPoint_;
  bool dragging_ = false;
  TBitmap backCopy_, stretched_; // off-screen pictures of transparent drawing, made on first use
  std::string designHint_;
  // Stored from the script, read by nothing.
  std::int32_t number_ = 0;
  std::string name_, textA_, textB_;
  std::array<std::uint8_t, 3> smallNumbers_{};
  TRect hitRect_{-1, -1, -1, -1};
};
