// @file Bitmap buttons.
#include "scenes/button.h"

#include "messages/messages.h"
#include "scenes/label.h"
#include "scenes/script.h"
#include "scenes/string_table.h"
#include "scenes/transition.h"

#include "images/bmpfile.h"
#include "images/draw.h"

#include <algorithm>

namespace {

// Turns mouse messages, keyboard clicks and program calls into state changes, and posts them to
// the parent window as PM_COMMAND. A button is built either from a BTNDEF with a borrowed strip
// and frame table, or from a script file that supplies its own. Kind 2 registers with target_ when
// its window is created and then advances one frame for each PM_ANIMATE it gets. Paint picks the
// source rectangle from state_, pressed_ and inside_, so handlers change these and invalidate and
// leave the drawing to Paint.
std::string FieldText(char* field) {
  char* text = TrimSpaces(field);
  if (!text || IsNul(text)) return {};
  return std::string(text).substr(0, 79); // an 80-character file name
}

} // namespace

BTNDEF ReadButtonDef(char* line) {
  BTNDEF def;
  def.Id = 200;
  std::int16_t v[12] = {};
  for (std::int16_t& value : v) {
    char* field = nullptr;
    // NextField hands back the rest of the line, so the order of the fields alone decides which
    // value lands in which member below.
    line = NextField(line, field, ',');
    value = ScriptInt(TrimSpaces(field));
  }
  def.X = v[0];
  def.Y = v[1];
  def.W = v[2];
  def.H = v[3];
  def.UpPos = {v[4], v[5]};
  def.DownPos = {v[6], v[7]};
  def.OnPos = {v[8], v[9]};
  def.DimPos = {v[10], v[11]};
  return def;
}

// A negative frame count becomes 0; Animate then puts currentFrame_ back to 0 after each painted
// tick.
TMyButton::TMyButton(TWindow* parent, const TPalette& palette, const BTNDEF& def, const TBitmap& strip, int state,
                     std::span<const TPoint> frames, TWindow* target, HINSTANCE module, std::string_view soundFile)
    : TWindow(parent), strip_(strip), upPos_(def.UpPos), downPos_(def.DownPos), onPos_(def.OnPos), dimPos_(def.DimPos),
      frameCount_(std::max<int>(def.FrameCount, 0)), captionId_(def.CaptionId), kind_(def.Kind),
      sticky_(def.Sticky != 0), w_(def.W), h_(def.H), frames_(frames), palette_(palette), target_(target),
      module_(module ? module : ProgramModule), state_(state) {
  click_.file = std::string(soundFile).substr(0, 79);
  SetAttributes(def.Id, def.X, def.Y, def.W, def.H);
}

TBUTTONSCRIPT ReadButtonScript(TScriptFile& script) {
  TBUTTONSCRIPT result;
  ReadScriptLines(script, [&](char* line, int number) {
    if (number == 0) {
      char* field = nullptr;
      char* rest = NextField(line, field, ',');
      result.StripFile = FieldText(field);
      rest = NextField(rest, field, ',');
      result.StaticFile = FieldText(field);
      // The third field is read only when a static picture is named; otherwise LoadStripNow keeps
      // its default of true.
      if (!result.StaticFile.empty()) {
        NextField(rest, field, ',');
        result.LoadStripNow = ScriptInt(TrimSpaces(field)) != 0;
      }
      return true;
    }
    std::int16_t a = 0, b = 0, unused1 = 0, unused2 = 0;
    ReadFourInts(line, a, b, unused1, unused2);
    if (number == 1) {
      result.X = a;
      result.Y = b;
    } else if (number == 2) {
      result.W = a;
      result.H = b;
    } else if (number - 3 < TBUTTONSCRIPT::MaxFrames) {
      result.Frames[std::size_t(number - 3)] = {a, b};
      // Five frame lines have numbers 3 to 7, so the count ends at 7 - 3 = 4 and frames 0 to 3 are
      // cycled. A single frame line gives 0.
      result.FrameCount = number - 3; // the last frame line is kept but not shown in the cycle
    }
    return true;
  });
  return result;
}

TMyButton::TMyButton(TWindow* parent, int id, bool sticky, const TPalette& palette, std::string_view scriptFile,
                     int state, TWindow* target, HINSTANCE module)
    : TWindow(parent), kind_(2), sticky_(sticky), scriptFrames_(true), palette_(palette), target_(target),
      module_(module ? module : ProgramModule), state_(state) {
  TBUTTONSCRIPT script;
  // If the script does not open, the default TBUTTONSCRIPT stands: zero size, no pictures and no
  // frames.
  if (auto file = TScriptFile::Open(scriptFile)) script = ReadButtonScript(*file);
  stripFile_ = script.StripFile;
  hasStatic_ = !script.StaticFile.empty();
  if (hasStatic_) static_ = LoadBmpFile(script.StaticFile, palette_);
  // With a static picture and a third field of 0 the strip stays unloaded here; Animate loads it
  // on a tick that finds state_ at 1.
  if (!stripFile_.empty() && (!hasStatic_ || script.LoadStripNow)) strip_ = LoadBmpFile(stripFile_, palette_);
  w_ = script.W;
  h_ = script.H;
  ownFrames_ = script.Frames;
  frameCount_ = script.FrameCount;
  SetAttributes(id, script.X, script.Y, w_, h_);
}

// Destroying the window here, while the object is still a TMyButton, lets WM_DESTROY reach this
// class's WindowProc; in the base destructor the override would no longer be called.
TMyButton::~TMyButton() { Destroy(); }

void TMyButton::SetAttributes(int id, int x, int y, int w, int h) {
  Attr.Id = id;
  Attr.X = x;
  Attr.Y = y;
  Attr.W = w;
  Attr.H = h;
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
}

void TMyButton::SetOn() {
  if (state_ == 1) return;
  state_ = 1;
  Invalidate(false);
  // Posted after the change, because PostCommand reads state_ for the message.
  PostCommand(1);
}

void TMyButton::SetOff() {
  if (state_ == 0) return;
  state_ = 0;
  Invalidate(false);
  PostCommand(1);
}

bool TMyButton::Click() {
  // This comes before the refusal test, so even a click on a disabled button ends the intro.
  if (IntroRunning) {
    IntroRunning = false;
    StopTransition();
  }
  if (Refused()) return false;
  PressClick(click_);
  ReleaseClick(click_);
  // Kind 0 keeps its state. The other kinds go from 1 to 0 and from 0 or 2 to 1; state 3 was
  // refused above.
  if (kind_ != 0) state_ = state_ == 1 ? 0 : 1;
  PostCommand(0);
  Invalidate(true);
  return true;
}

// The low word of lParam holds the source (0 user, 1 program) and the high word the state: a user
// switching the button on gives 0x00010000. Posting lets the button finish its own handler before
// the parent reacts.
void TMyButton::PostCommand(WORD source) {
  ::PostMessage(::GetParent(GetHandle()), PM_COMMAND, WPARAM(Attr.Id), MAKELPARAM(source, WORD(state_)));
}

// An index outside the table yields a default point instead of reading past the end.
TPoint TMyButton::FramePosition() const {
  const std::size_t frame = std::size_t(currentFrame_);
  if (scriptFrames_) return frame < ownFrames_.size() ? ownFrames_[frame] : TPoint{};
  return frame < frames_.size() ? frames_[frame] : TPoint{};
}

LRESULT TMyButton::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
  case WM_CREATE:
    // The window handle does not exist in the constructor, so the sound's owner and the default
    // target are settled here, before registration needs the target.
    click_.owner = GetHandle();
    if (!target_) target_ = Parent();
    if (kind_ == 2 && target_) ::SendMessage(target_->GetHandle(), PM_REGISTER, GetHandle(), PointerToLParam(this));
    break;
  case WM_DESTROY:
    // Unregistering while the handle is still valid lets the target drop this window from its
    // ticks.
    if (kind_ == 2 && target_) ::SendMessage(target_->GetHandle(), PM_UNREGISTER, GetHandle(), PointerToLParam(this));
    CloseClick(click_);
    break;
  case WM_ERASEBKGND:
    // Reporting the background as erased keeps Windows from filling it before Paint, which would
    // flicker.
    return 1;
  case WM_LBUTTONDOWN:
    if (IntroRunning) {
      IntroRunning = false;
      StopTransition();
    }
    if (Refused()) return 0;
    inside_ = GetClientRect().Contains(MAKEPOINT(lParam));
    // Capture brings the release to this window even when the mouse has left it.
    SetCapture();
    pressed_ = true;
    Invalidate(true);
    PressClick(click_);
    return 0;
  // Where the window class asks for double clicks, Windows sends this in place of the second
  // press, so it must set pressed_ for the next release to count as a click.
  case WM_LBUTTONDBLCLK:
    if (Refused()) return 0;
    SetCapture();
    pressed_ = true;
    Invalidate(true);
    return 0;
  case WM_MOUSEMOVE:
    if (pressed_) {
      const bool inside = GetClientRect().Contains(MAKEPOINT(lParam));
      // Repaints only when the mouse crosses the edge, not on each move.
      if (inside != inside_) {
        inside_ = inside;
        Invalidate(true);
      }
    }
    return 0;
  case WM_LBUTTONUP:
    ReleaseClick(click_);
    if (pressed_) {
      ::ReleaseCapture();
      pressed_ = false;
      // A release outside the client area cancels the click: no state change and no command.
      if (GetClientRect().Contains(MAKEPOINT(lParam))) {
        if (kind_ != 0) state_ = state_ == 1 ? 0 : 1;
        PostCommand(0);
      }
      Invalidate(true);
    }
    return 0;
  case WM_SETCURSOR:
    ::SendMessage(::GetParent(GetHandle()), PM_HINT, WPARAM(Attr.Id), 0);
    break;
  case WM_PALETTECHANGED:
    // The window's own palette change is skipped, since answering it by realizing again could
    // loop.
    if (HWND(wParam) != GetHandle() && RealizeWindowPalette(GetHandle(), palette_) > 0) Invalidate(false);
    return 0;
  case MM_MCINOTIFY:
    RewindClick(click_, wParam);
    return 0;
  case PM_ANIMATE:
    if (kind_ != 2) return 0;
    Animate();
    return 1;
  }
  return TWindow::WindowProc(msg, wParam, lParam);
}

void TMyButton::Animate() {
  if (hasStatic_) {
    if (state_ == 1 && !strip_) {
      strip_ = LoadBmpFile(stripFile_, palette_);
    } else if (state_ == 0 && strip_) {
      // Freeze on the frame where the animation stopped and give the strip's memory back.
      const TPoint frame = FramePosition();
      // The copy must precede Delete. With strip_ empty, Paint falls back to static_, which now
      // holds this frame.
      CopyIntoBitmap(static_, palette_, 0, 0, w_, h_, strip_, frame.x, frame.y);
      strip_.Delete();
    }
  }
  // UpdateWindow paints the current frame before the index moves on; a count of 4 shows 0, 1, 2,
  // 3, 0. Holding the button down pauses the cycle.
  if (state_ == 1 && !pressed_) {
    Invalidate(false);
    UpdateWindow();
    if (++currentFrame_ >= frameCount_) currentFrame_ = 0;
  }
}

void TMyButton::Paint(TDC& dc, bool, const TRect& rect) {
  if (rect.IsEmpty() || IsIconic()) return;
  dc.SelectPalette(palette_, false);
  dc.RealizePalette();
  const TBitmap* bitmap = &strip_;
  TPoint source;
  if (scriptFrames_) {
    if (strip_)
      source = FramePosition();
    else
      bitmap = &static_;
  } else if (state_ == 3) {
    source = dimPos_;
  } else if (pressed_ && inside_ && kind_ != 2) {
    // For kind 3, dimPos_ doubles as the picture for being pressed while on; the disabled state
    // was handled before this branch.
    source = kind_ == 3 && state_ == 1 ? dimPos_ : downPos_;
  } else if (kind_ == 2) {
    if (strip_)
      source = FramePosition();
    else
      bitmap = &static_;
  } else {
    switch (state_) {
    case 0:
      source = upPos_;
      break;
    case 1:
      source = onPos_;
      break;
    case 2:
      source = downPos_;
      break;
    default:
      source = dimPos_;
      break;
    }
  }
  // An empty bitmap, such as a strip that did not load, draws no picture, but the caption below is
  // still drawn.
  if (*bitmap) DrawBitmapPart(dc, 0, 0, w_, h_, *bitmap, source.x, source.y, SRCCOPY);
  if (captionId_ != 0) DrawButtonLabel(GetHandle(), module_, UINT(captionId_), pressed_ ? 1 : 0, palette_);
}
