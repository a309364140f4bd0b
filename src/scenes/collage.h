// @file A scene: a background picture with animated scene objects, optional music, and a transition effect
// with which it comes into view; on the title scene the title pictures cycle through the effects until
// the user clicks.
#pragma once

#include "platform/win/window.h"
#include "scenes/animator.h"
#include "scenes/collobject.h"
#include "scenes/script.h"
#include "scenes/sound.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The four title pictures ("collag\eyes1.bmp" ... "collag\eyes4.bmp"), loaded and freed by the frame, and
// the index of the next one the title scene shows.
extern std::array<TBitmap, 4> EyeBitmaps;
extern int TitlePicture;

class TCollage : public TWindow {
public:
  static constexpr UINT AnimatorTimer = 5;
  static constexpr UINT AnimatorPeriod = 100;
  static constexpr int TitleX = 222, TitleY = 129; // where the title pictures are revealed
  static constexpr std::size_t TextSize = 80;

  // Reads the script's first eleven lines; `rect` is left, top, right, bottom in the parent. The scene
  // plays music when `musicAllowed` and a wave device exists. The scale values have no effect.
  TCollage(TWindow* parent, int id, std::string_view scriptFile, const TRect& rect, const TPalette& palette,
           bool musicAllowed, int scaleX, int scaleY);
  ~TCollage() override;

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void Paint(TDC& dc, bool erase, const TRect& rect) override;

  int EffectNumber() const { return effect_; }
  int EffectDuration() const { return duration_; }
  const TBitmap& Background() const { return background_; }
  const TPalette& Palette() const { return palette_; }
  const std::vector<std::unique_ptr<TCollObject>>& Objects() const { return objects_; }
  TSceneMusic& Music() { return music_; }

private:
  void ReadHeaderLine(char* line, int number);
  void CreateObjects();
  void CreateObjectWindows(); // of the objects that have none yet, in list order
  void OnTransitionDone();
  void RemoveObject(const TCollObject* object);

  std::string scriptName_;
  std::unique_ptr<TScriptFile> script_; // open between construction and window creation
  TBitmap background_;
  TPalette palette_;
  int effect_ = -1;
  int duration_ = 1000;
  std::array<std::string, 3> texts_;
  std::string closingText_;
  std::array<std::uint8_t, 2> smallNumbers_{};
  TSceneMusic music_;
  std::vector<std::unique_ptr<TCollObject>> objects_;
  std::unique_ptr<TAnimator> animator_;
};
