// @file Bitmap buttons: a child window that shows a rectangle of a bitmap, changes its picture while held
// down, can latch on and off, can carry a caption label, plays a click when released, and can animate
// through the frames of a picture strip. A click never acts by itself: the button posts its command code
// to its parent.
#pragma once

#include "scenes/script.h"
#include "scenes/sound.h"

#include "platform/gdi/gdi.h"
#include "platform/win/window.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// A button description.
struct BTNDEF {
  std::uint8_t Id = 0;     // window id, command code and string id of the hint
  std::uint8_t Kind = 0;   // 0 push button, 1 toggle, 2 animated toggle, 3 toggle with a pressed-while-on picture
  std::uint8_t Sticky = 0; // once on, the button ignores the mouse until the program switches it off
  std::int16_t X = 0, Y = 0, W = 0, H = 0;
  TPoint UpPos, DownPos, OnPos, DimPos; // source positions of the pictures for off, pressed, on, disabled
  std::int16_t FrameCount = 0;          // animation frames (kind 2)
  std::int16_t CaptionId = 0;           // string id of the caption label, 0 for none
};

// The help screen's description line of a button: twelve integers X, Y, W, H and the up, down, on and dim
// positions; Id 200, kind 0, not sticky, no frames, no caption.
BTNDEF ReadButtonDef(char* line);

// A button script read: strip file [, static file [, load the strip now]], position, size, frame positions.
struct TBUTTONSCRIPT {
  static constexpr int MaxFrames = 250; // the frame table; later frame lines are ignored
  std::string StripFile, StaticFile;    // at most 79 characters each; empty (or NUL) for none
  bool LoadStripNow = true;             // with a static picture: the third field is not 0
  std::int16_t X = 0, Y = 0, W = 0, H = 0;
  std::array<TPoint, MaxFrames> Frames{};
  int FrameCount = 0; // frame lines minus one: the last frame line is not shown in the cycle
};
TBUTTONSCRIPT ReadButtonScript(TScriptFile& script);

class TMyButton : public TWindow {
public:
  // From a description. The strip and the frame table stay the creator's and must outlive the button.
  // `target` receives the registration messages (null: the parent); `module` holds the caption (0: the
  // program's). The sound file is played when the button is released.
  TMyButton(TWindow* parent, const TPalette& palette, const BTNDEF& def, const TBitmap& strip, int state,
            std::span<const TPoint> frames, TWindow* target, HINSTANCE module, std::string_view soundFile);
  // From a button script (kind 2): strip file [, static file [, load the strip now]], position, size, frame
  // positions. `state` is the button's start state.
  TMyButton(TWindow* parent, int id, bool sticky, const TPalette& palette, std::string_view scriptFile, int state,
            TWindow* target, HINSTANCE module);
  ~TMyButton() override;

  // Switch on or off from the program: repaints and posts the command with source 1 when the state changes.
  void SetOn();
  void SetOff();
  // A whole click made from the keyboard: what a press and a release inside the button do, click sound
  // included. False when the button refuses clicks now (disabled, or a sticky button that is on).
  bool Click();

  int State() const { return state_; }
  bool Pressed() const { return pressed_; }
  int CurrentFrame() const { return currentFrame_; }
  int FrameCount() const { return frameCount_; }
  bool StripLoaded() const { return bool(strip_); }
  const TBitmap& StaticBitmap() const { return static_; }
  MCIDEVICEID SoundDevice() const { return click_.device; }

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void Paint(TDC& dc, bool erase, const TRect& rect) override;

private:
  void SetAttributes(int id, int x, int y, int w, int h);
  TPoint FramePosition() const;
  bool Refused() const { return state_ == 3 || (state_ == 1 && sticky_); }
  void PostCommand(WORD source);
  void Animate();

  TBitmap strip_; // a reference to a creator's strip, or the script's own
  TBitmap static_;
  std::string stripFile_;
  bool hasStatic_ = false;
  TPoint upPos_, downPos_, onPos_, dimPos_;
  int frameCount_ = 0;
  int captionId_ = 0;
  int kind_ = 0;
  bool sticky_ = false;
  int w_ = 0, h_ = 0;
  int currentFrame_ = 0;
  bool scriptFrames_ = false;
  std::span<const TPoint> frames_;                           // the creator's table
  std::array<TPoint, TBUTTONSCRIPT::MaxFrames> ownFrames_{}; // a script's table
  TPalette palette_;
  TWindow* target_;
  HINSTANCE module_;
  bool inside_ = false;
  int state_ = 0;
  bool pressed_ = false;
  TClickSound click_; // description buttons only
};
