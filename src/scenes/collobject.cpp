// @file A scene object.
#include "scenes/collobject.h"

#include "images/bmpfile.h"
#include "images/draw.h"
#include "messages/messages.h"
#include "scenes/script.h"
#include "scenes/transition.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// Shows one movable, animated picture in a scene. The script gives a header, a list of frame
// positions and a path of steps; PM_ANIMATE then drives Animate, which applies the step's code,
// updates zoom, position and size, repaints, and moves to the next frame. Three tick counters run
// independently, so frames, movement and shrinking each keep their own pace. Clicks are posted to
// the scene as PM_OBJECTNOTIFY, while in DesignMode the mouse drags the object instead. Paint
// copies the frame directly, or composes it off screen when a transparent colour is set.
bool DesignMode = false;

namespace {

// A text field cut to fit a buffer of `size` characters (the last one is the terminating zero).
std::string Cut(const char* text, std::size_t size) {
  // A null field becomes an empty string, so callers can pass HeaderValue's result unchecked.
  const std::string value = text != nullptr ? text : "";
  return value.substr(0, size - 1);
}

// The header line's text, or null for the placeholder.
char* HeaderValue(char* line) {
  line = TrimSpaces(line);
  return IsNul(line) ? nullptr : line;
}

} // namespace

TCollObject::TCollObject(TWindow* parent, int id, const TPalette& palette, std::string_view scriptFile,
                         const TBitmap& sceneBackground, HWND target, int, int)
    : TWindow(parent), palette_(palette), background_(sceneBackground), target_(target) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  Attr.Id = id;
  ReadScript(scriptFile);
  if (frames_.empty()) frames_.push_back({0, 0});
  if (path_.empty()) path_.push_back({std::int16_t(Attr.X), std::int16_t(Attr.Y), 0});
  // The script's start frame may lie outside the list; with 4 frames a start of 9 becomes 3.
  frameIndex_ = std::clamp(frameIndex_, 0, int(frames_.size()) - 1);
  HCURSOR cursor = cursorName_.empty() ? 0 : LoadCursor(HINSTANCE{1}, cursorName_);
  SetWindowCursor(cursor != 0 ? cursor : LoadCursor(0, IDC_ARROW));
  // Has to follow ReadScript, which fills Attr.
  dragRect_ = {Attr.X, Attr.Y, Attr.X + Attr.W, Attr.Y + Attr.H};
}

TCollObject::~TCollObject() { Destroy(); }

void TCollObject::ReadScript(std::string_view scriptFile) {
  enum class Section { Header, Frames, Path } section = Section::Header;
  int number = 0;
  ReadScriptLines(scriptFile, [&](char* line, int) {
    if (line[0] == '$' || line[0] == '#') {
      section = line[0] == '$' ? Section::Frames : Section::Path;
      number = 0;
      return true;
    }
    const int n = number++;
    if (section == Section::Header) {
      ReadHeaderLine(line, n);
    } else if (section == Section::Frames) {
      char* value = TrimSpaces(line);
      if (n == 0) {
        if (IsNul(value)) {
          frameIndex_ = framePeriod_ = 0;
        } else {
          std::int16_t start = 0, period = 0, unused = 0;
          // The first two numbers are the start frame and the ticks per frame; the rest are read
          // into a dummy.
          ReadFourInts(value, start, period, unused, unused);
          frameIndex_ = start;
          framePeriod_ = period;
        }
      } else {
        std::int16_t x = 0, y = 0, unused = 0;
        ReadFourInts(value, x, y, unused, unused);
        frames_.push_back({x, y});
      }
    } else {
      char* value = TrimSpaces(line);
      if (n == 0) {
        stepPeriod_ = IsNul(value) ? 0 : ScriptInt(value);
      } else {
        TRAECT step;
        std::int16_t unused = 0;
        // A line "120,80,0" is a step to (120, 80) with code 0; Animate gives codes 1 to 5 a
        // special effect.
        ReadFourInts(value, step.x, step.y, step.code, unused);
        path_.push_back(step);
      }
    }
    return true;
  });
}

void TCollObject::ReadHeaderLine(char* line, int number) {
  char* value = HeaderValue(line);
  switch (number) {
  case 0:
    // A strip named by the placeholder is no strip.
    if (value != nullptr) strip_ = LoadBmpFile(value, palette_);
    break;
  case 1:
    if (value != nullptr) {
      std::int16_t x = 0, y = 0, w = 0, h = 0;
      ReadFourInts(value, x, y, w, h);
      Attr.X = x;
      Attr.Y = y;
      // The base size stays fixed, while Attr.W and Attr.H shrink with the zoom.
      Attr.W = baseWidth_ = w;
      Attr.H = baseHeight_ = h;
    }
    break;
  case 2:
    number_ = value != nullptr ? std::int32_t(std::atol(value)) : 0;
    break;
  case 3:
    name_ = Cut(value, 20);
    break;
  case 4:
    hint_ = Cut(value, HintSize);
    break;
  case 5:
    cursorName_ = Cut(value, CursorSize);
    break;
  case 6:
  case 7:
  case 8:
    smallNumbers_[std::size_t(number - 6)] = value != nullptr ? std::uint8_t(ScriptInt(value)) : 0;
    break;
  case 9:
    // Both are cleared first, so the placeholder leaves them empty.
    textA_.clear();
    textB_.clear();
    if (value != nullptr) {
      char* a = nullptr;
      char* b = nullptr;
      char* rest = NextField(value, a, ',');
      NextField(rest, b, ',');
      textA_ = Cut(TrimSpaces(a), 40);
      textB_ = Cut(TrimSpaces(b), 80);
    }
    break;
  case 10:
    if (value != nullptr) {
      std::int16_t l = 0, t = 0, r = 0, b = 0;
      ReadFourInts(value, l, t, r, b);
      hitRect_ = {l, t, r, b};
    } else {
      hitRect_ = {-1, -1, -1, -1};
    }
    break;
  case 11:
    // -1 selects opaque drawing; other values are used as the palette index of the transparent
    // colour.
    transparent_ = value != nullptr ? ScriptInt(value) : -1;
    break;
  default:
    break; // later header lines mean nothing
  }
}

LRESULT TCollObject::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
  case WM_CREATE: {
    // Without a given target, the parent receives the registration.
    if (target_ == 0 && Parent() != nullptr) target_ = Parent()->GetHandle();
    const LRESULT result = TWindow::WindowProc(msg, wParam, lParam);
    ::SendMessage(target_, PM_REGISTER, GetHandle(), PointerToLParam(this));
    return result;
  }
  case WM_DESTROY:
    ::SendMessage(target_, PM_UNREGISTER, GetHandle(), PointerToLParam(this));
    return TWindow::WindowProc(msg, wParam, lParam);
  case WM_ERASEBKGND:
    return 1;
  case WM_PALETTECHANGED:
    // Its own palette change is ignored, as realizing again in answer could repeat without end.
    if (HWND(wParam) != GetHandle() && RealizeWindowPalette(GetHandle(), palette_) > 0) Invalidate(false);
    return 0;
  case WM_SETCURSOR:
    SendHint();
    return TWindow::WindowProc(msg, wParam, lParam);
  case WM_LBUTTONDOWN:
    // The click reaches this child and not the scene, so the flag is cleared here as well.
    // OnTransitionDone then starts no further picture.
    IntroRunning = false;
    if (!DesignMode) {
      ::PostMessage(Parent()->GetHandle(), PM_OBJECTNOTIFY, OBJECT_CLICKED, PointerToLParam(this));
    } else {
      // Screen coordinates are used because the window moves under the mouse, which would shift
      // client coordinates during the drag.
      dragPoint_ = GetCursorPos();
      dragging_ = true;
      SetCapture();
    }
    return 0;
  case WM_MOUSEMOVE:
    OnMouseMove();
    return 0;
  case WM_LBUTTONUP:
    // Testing dragging_ as well ends a drag properly even if DesignMode was switched off
    // meanwhile.
    if (DesignMode || dragging_) {
      dragging_ = false;
      dragPoint_ = {};
      if (::GetCapture() == GetHandle()) ReleaseCapture();
    }
    return 0;
  case WM_LBUTTONDBLCLK:
    ::PostMessage(Parent()->GetHandle(), PM_OBJECTNOTIFY, OBJECT_DBLCLICKED, PointerToLParam(this));
    return 0;
  case PM_ANIMATE:
    Animate();
    return 0;
  default:
    return TWindow::WindowProc(msg, wParam, lParam);
  }
}

void TCollObject::SendHint() {
  const HWND scene = Parent()->GetHandle();
  if (DesignMode) {
    char text[HintSize];
    std::snprintf(text, sizeof text, " x = %d y = %d", Attr.X, Attr.Y);
    // The text is kept in a member because the receiver gets a bare pointer; the local buffer ends
    // with this call.
    designHint_ = text;
    ::SendMessage(scene, PM_HINT, HINT_TEXT, PointerToLParam(designHint_.c_str()));
  } else {
    ::SendMessage(scene, PM_HINT, HINT_TEXT, PointerToLParam(hint_.c_str()));
    ::PostMessage(scene, PM_OBJECTNOTIFY, OBJECT_MOUSEOVER, PointerToLParam(this));
  }
}

void TCollObject::OnMouseMove() {
  if (!dragging_) return;
  const TPoint now = GetCursorPos();
  const int dx = now.x - dragPoint_.x, dy = now.y - dragPoint_.y;
  // Windows can send a mouse move without any movement; such a message changes nothing.
  if (dx == 0 && dy == 0) return;
  dragPoint_ = now;
  const TRect previous = dragRect_;
  dragRect_ = {dragRect_.left + dx, dragRect_.top + dy, dragRect_.right + dx, dragRect_.bottom + dy};
  // The designer reads the object's place in the hint line: it follows the drag.
  Attr.X = dragRect_.left;
  Attr.Y = dragRect_.top;
  MoveWindow(Attr.X, Attr.Y, Attr.W, Attr.H, false);
  // The margin grows with the step: a move by (12, -3) repaints the old place widened by 17 and 8
  // pixels on each side.
  const int mx = std::abs(dx) + 5, my = std::abs(dy) + 5;
  const TRect around{previous.left - mx, previous.top - my, previous.right + mx, previous.bottom + my};
  ::InvalidateRect(Parent()->GetHandle(), &around, false);
  Invalidate(false);
}

void TCollObject::Animate() {
  if (GetHandle() == 0) return;
  // pathIndex_ names the step to be taken next, so its code acts before the object moves there.
  const TRAECT step = path_[std::size_t(pathIndex_)];
  switch (step.code) {
  case 1:
    framesStopped_ = true;
    break;
  case 2:
    movingStopped_ = true;
    break;
  case 3:
    framesStopped_ = movingStopped_ = true;
    break;
  case 4:
    // Asked once: the scene destroys the object when the notification comes.
    if (!removalAsked_) ::PostMessage(Parent()->GetHandle(), PM_OBJECTNOTIFY, OBJECT_FINISHED, PointerToLParam(this));
    removalAsked_ = true;
    break;
  // Here x is a length in ticks and y a size in percent, while zoom_ counts thousandths. From
  // 1000, a step of 10 and 50 gives a change of 50 * 10 - 1000 = -500; at tick 4 the zoom is -500
  // * 4 / 10 + 1000 = 800, and at tick 10 it is 500.
  case 5:
    shrinking_ = true;
    shrinkLength_ = step.x;
    shrinkChange_ = std::int32_t(step.y) * 10 - zoom_;
    shrinkStart_ = zoom_;
    shrinkTick_ = 0;
    // Moving past this step keeps its x and y from being taken as a position.
    pathIndex_ = (pathIndex_ + 1) % int(path_.size());
    break;
  default:
    break;
  }

  if (shrinking_) {
    // A shrink of no length reaches its size at once.
    zoom_ =
        shrinkLength_ > 0 ? shrinkChange_ * shrinkTick_ / shrinkLength_ + shrinkStart_ : shrinkStart_ + shrinkChange_;
    // Ticks 0 to shrinkLength_ are both used, so the last one lands exactly on the target size.
    if (++shrinkTick_ > shrinkLength_) {
      shrinking_ = false;
      shrinkTick_ = 0;
    }
  }

  const int oldWidth = Attr.W, oldHeight = Attr.H;
  if (zoom_ != 1000) {
    zoom_ = std::clamp<std::int32_t>(zoom_, 0, 1000); // never beyond the base size
    // A base width of 200 at zoom 500 gives 100.
    Attr.W = int(zoom_ * baseWidth_ / 1000);
    Attr.H = int(zoom_ * baseHeight_ / 1000);
  }

  const HWND scene = Parent()->GetHandle();
  bool moved = false;
  // The counter advances only while movement is possible. A period of 3 moves on each third tick;
  // 0 and 1 both move on each tick.
  if (path_.size() > 1 && !movingStopped_ && ++stepTick_ >= stepPeriod_) {
    stepTick_ = 0;
    // The base size covers the old area whatever the zoom was, so no remains are left behind.
    const TRect old{Attr.X, Attr.Y, Attr.X + baseWidth_, Attr.Y + baseHeight_};
    ::InvalidateRect(scene, &old, false);
    // Read again through pathIndex_, because code 5 may have advanced it since step was copied.
    const TRAECT& to = path_[std::size_t(pathIndex_)];
    Attr.X = to.x;
    Attr.Y = to.y;
    MoveWindow(Attr.X, Attr.Y, Attr.W, Attr.H, false);
    pathIndex_ = (pathIndex_ + 1) % int(path_.size());
    moved = true;
  }
  if (!moved && (Attr.W != oldWidth || Attr.H != oldHeight)) {
    // A shrinking object that stays in place gives the scene back the area it no longer covers.
    const TRect old{Attr.X, Attr.Y, Attr.X + oldWidth, Attr.Y + oldHeight};
    ::InvalidateRect(scene, &old, false);
    MoveWindow(Attr.X, Attr.Y, Attr.W, Attr.H, false);
  }

  Invalidate(false);
  // The object is painted at once, then the scene fills the uncovered area, so the tick is
  // complete on screen before the next one.
  UpdateWindow();
  ::UpdateWindow(scene);

  // Advancing after the paint lets the start frame be seen first. A period of 2 changes the frame
  // on every second tick.
  if (frames_.size() >= 2 && !framesStopped_ && ++frameTick_ >= framePeriod_) {
    frameTick_ = 0;
    frameIndex_ = (frameIndex_ + 1) % int(frames_.size());
  }
}

void TCollObject::Paint(TDC& dc, bool, const TRect& rect) {
  if (rect.left >= rect.right || rect.top >= rect.bottom || IsIconic()) return;
  const TPoint frame = frames_[std::size_t(frameIndex_)];
  dc.SelectPalette(palette_, false);
  dc.RealizePalette();
  if (transparent_ == -1) {
    // At base size the frame is copied pixel for pixel; otherwise the base-sized source is
    // stretched into the smaller area.
    if (Attr.W == baseWidth_ && Attr.H == baseHeight_)
      DrawBitmapPart(dc, 0, 0, Attr.W, Attr.H, strip_, frame.x, frame.y, SRCCOPY);
    else if (Attr.W > 0 && Attr.H > 0)
      DrawBitmapStretched(dc, 0, 0, Attr.W, Attr.H, strip_, palette_, frame.x, frame.y, baseWidth_, baseHeight_);
    return;
  }
  PaintTransparent(dc, frame);
}

// Background and picture are put together in memory and reach the screen in one copy, which avoids
// flicker. An object shrunk to nothing returns before any bitmap is made.
void TCollObject::PaintTransparent(TDC& dc, TPoint frame) {
  if (!strip_ || baseWidth_ <= 0 || baseHeight_ <= 0 || Attr.W <= 0 || Attr.H <= 0) return;
  const COLORREF key = PALETTEINDEX(WORD(transparent_));
  // Made once and kept. The base size is enough for later paints, since the zoom is held to at
  // most 1000.
  if (!backCopy_) backCopy_ = CreateCompatibleBitmap(dc, baseWidth_, baseHeight_);
  TMemoryDC back(dc);
  back.SelectObject(backCopy_);
  back.SelectPalette(palette_, false);
  back.RealizePalette();
  back.SetBkColor(key);
  // The scene's background behind the object, never the other objects.
  if (background_) {
    TMemoryDC scene(dc);
    scene.SelectObject(background_);
    // The scene draws its background at (0, 0), so the object's position in the scene is also the
    // source position in that bitmap.
    back.BitBlt(0, 0, Attr.W, Attr.H, scene, Attr.X, Attr.Y, SRCCOPY);
  } else {
    back.PatBlt(0, 0, Attr.W, Attr.H, BLACKNESS);
  }
  if (Attr.W == baseWidth_ && Attr.H == baseHeight_) {
    DrawTransparentBitmap(back, palette_, 0, 0, Attr.W, Attr.H, strip_, frame.x, frame.y, key);
  } else {
    // The frame is first shrunk into this second bitmap, and the transparent colour is applied to
    // the result, as the keyed drawing does no scaling here.
    if (!stretched_) stretched_ = CreateCompatibleBitmap(dc, baseWidth_, baseHeight_);
    TMemoryDC small(dc);
    small.SelectObject(stretched_);
    small.SelectPalette(palette_, false);
    small.RealizePalette();
    DrawBitmapStretched(small, 0, 0, Attr.W, Attr.H, strip_, palette_, frame.x, frame.y, baseWidth_, baseHeight_);
    back.SetBkColor(key);
    DrawTransparentFromDC(back, palette_, 0, 0, Attr.W, Attr.H, small, 0, 0);
  }
  dc.BitBlt(0, 0, Attr.W, Attr.H, back, 0, 0, SRCCOPY);
}
