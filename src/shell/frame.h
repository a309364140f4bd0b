// @file The main frame window: the caption strip, the scene area, the bottom panel with the title, the hint
// line and the command buttons. It runs the opening sequence from its timer, shows hints, keeps the
// shared palette realised and carries out the commands its buttons post.
#pragma once

#include "platform/win/window.h"
#include "scenes/animator.h"
#include "scenes/label.h"

#include <array>
#include <memory>
#include <string>

class TMyButton;
class TCollage;
class TBitBltWindow;
class TFacePart;
class TEtalon;

// The palette of every window, filled from "interfac\caption.bmp", and the interface bitmaps that the
// application object loads.
extern TPalette SharedPalette;
extern TBitmap CaptionBitmap, BottomBitmap, Bottom0Bitmap, CoverBitmap, ButtonSheetBitmap;
extern std::array<TBitmap, 13> CategoryStrips;

// The opening sequence: 2000 ms before the cover opens, then its twelve frames.
extern int CoverDelay;
extern bool CoverRunning;
extern bool CoverWaiting;
extern int CoverFrame;

// The help screen while it is open, else 0.
extern HWND HelpWindow;

class TMyFrameWindow : public TFrameWindow {
public:
  static constexpr UINT AnimatorTimer = 1;
  static constexpr UINT AnimatorPeriod = 60;
  static constexpr int SceneId = 998;
  static constexpr TRect DragArea{51, 5, 588, 28};
  static constexpr TRect SceneRect{0, 43, 640, 388};
  static constexpr TRect HintRect{122, 420, 523, 437};
  static constexpr int BottomY = 388;
  static constexpr int CoverX = 98, CoverY = 407, CoverWidth = 444, CoverHeight = 73, CoverFrames = 12;
  static constexpr std::size_t HintSize = 80;
  static constexpr std::size_t ButtonCount = 24;
  static constexpr std::size_t FirstCategoryButton = 11;

  explicit TMyFrameWindow(std::string_view title);
  ~TMyFrameWindow() override;

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void Paint(TDC& dc, bool erase, const TRect& rect) override;
  // Every way of closing (the Exit buttons, the desktop's close, the help screen's, the end of the session)
  // asks about a changed portrait first; Cancel, or a save that does not happen, keeps the program.
  bool CanClose() override;

  void ShowScene(int number);
  void CreateCategoryButtons();
  void ShowHint(WPARAM id, LPARAM text);
  bool RealizeSharedPalette(bool repaint);

  // For the command handler and for tests.
  TMyButton* Button(std::size_t row) const { return buttons_[row].get(); }
  TCollage* Scene() const { return scene_.get(); }
  int SceneNumber() const { return sceneNumber_; }
  const std::string& Hint() const { return hintText_; }
  // The hint line's label: `text` in white over its dark ground, from the line's top left.
  static FONTDEF HintLabel(const std::string& text);
  TBitBltWindow* Canvas() const { return canvas_.get(); }
  TFacePart* Picker() const { return picker_.get(); }
  TEtalon* Etalon() const { return etalon_.get(); }
  TAnimator* Animator() const { return animator_.get(); }

private:
  void OnCreate();
  void OnTimer();
  void CreateFirstRowButtons();
  LRESULT OnCommand(WPARAM code, LPARAM lParam);
  // The first steps of every command: the menu scene, the category buttons and the editor, once.
  void PrepareEditor();
  // A portrait file named on the command line, shown in the editor.
  void OpenPortraitFromOutside(const std::string& path);
  // The keyboard: the shortcuts click their buttons, so that a key does what the button does and is
  // refused where the button is; the editing keys go to the canvas.
  void OnKeyDown(WPARAM key, LPARAM lParam);
  void ReleaseButtons(int source, char code, std::string_view codes);
  void SetButtonOff(char code);
  void MusicStep();
  void CloseHelp();
  void DestroyChildren();

  std::array<std::unique_ptr<TMyButton>, ButtonCount> buttons_;
  std::string hintText_;
  std::unique_ptr<TAnimator> animator_;
  std::unique_ptr<TCollage> scene_;
  int sceneNumber_ = 0;
  std::unique_ptr<TBitBltWindow> canvas_;
  std::unique_ptr<TFacePart> picker_;
  std::unique_ptr<TEtalon> etalon_;
};
