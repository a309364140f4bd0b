// @file A scene.
#include "scenes/collage.h"

#include "images/bmpfile.h"
#include "images/draw.h"
#include "messages/messages.h"
#include "scenes/transition.h"

#include <algorithm>

// Runs a scene window from its script: the constructor reads the header lines, WM_CREATE builds
// the scene objects from the remaining lines, and their windows follow at once or when the
// transition ends. Paint draws the background and starts the effect; PM_TRANSITIONDONE leads to
// OnTransitionDone, which during the intro picks the next picture and effect and invalidates, so
// that Paint begins the next round. IntroRunning is the shared switch that keeps this cycle going.
// The scene also has an animator for windows that register with it, and passes hints up to its
// parent.
std::array<TBitmap, 4> EyeBitmaps;
int TitlePicture = 0;

namespace {

constexpr int HeaderLines = 11; // lines 0-10; the object lines follow

// A size of 80 keeps at most 79 characters. The text must not be null.
std::string Cut(const char* text, std::size_t size) { return std::string(text).substr(0, size - 1); }

} // namespace

TCollage::TCollage(TWindow* parent, int id, std::string_view scriptFile, const TRect& rect, const TPalette& palette,
                   bool musicAllowed, int, int)
    : TWindow(parent), scriptName_(scriptFile), palette_(palette) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  Attr.Id = id;
  Attr.X = rect.left;
  Attr.Y = rect.top;
  Attr.W = rect.right - rect.left;
  Attr.H = rect.bottom - rect.top;
  DesignMode = false;
  CurrentMusicDevice = 0;
  music_.allowed = musicAllowed && WaveAvailable();

  const TWaitCursor wait;
  script_ = TScriptFile::Open(scriptFile);
  if (script_) {
    // LineNumber counts the lines already read, so the line just fetched has index LineNumber() -
    // 1. The loop stops after index 10 and leaves the script positioned at the first object line.
    while (script_->LineNumber() < HeaderLines) {
      char* line = script_->NextLine();
      if (line == nullptr) {
        script_.reset(); // a script that ends here names no objects
        break;
      }
      ReadHeaderLine(line, script_->LineNumber() - 1);
    }
  }
  SetWindowCursor(LoadCursor(0, IDC_ARROW));
}

TCollage::~TCollage() {
  // The window goes first, while the objects, the music and the animator that its messages use
  // still exist.
  Destroy();
  // The newest object first: each leaves the end of the scene's list of children.
  while (!objects_.empty())
    objects_.pop_back();
  animator_.reset();
}

void TCollage::ReadHeaderLine(char* line, int number) {
  line = TrimSpaces(line);
  const bool nul = IsNul(line);
  switch (number) {
  case 0:
    if (!nul) background_ = LoadBmpFile(line, palette_);
    break;
  case 1:
    // An effect of -1 means that the scene appears without a transition.
    effect_ = nul ? -1 : ScriptInt(line);
    break;
  case 2:
    duration_ = nul ? 1000 : ScriptInt(line);
    break;
  case 3:
  case 4:
  case 5:
    // The placeholder is not tested for these three texts; it is stored like other text.
    texts_[std::size_t(number - 3)] = Cut(line, TextSize);
    break;
  case 6:
    music_.file = nul ? std::string() : Cut(line, TextSize);
    break;
  case 7:
    if (!nul) music_.loop = ScriptInt(line) != 0;
    break;
  case 8:
  case 9:
    // The cast keeps the low eight bits: 300 would be stored as 44.
    smallNumbers_[std::size_t(number - 8)] = nul ? 0 : std::uint8_t(ScriptInt(line));
    break;
  case 10:
    closingText_ = nul ? std::string() : Cut(line, TextSize);
    break;
  default:
    break;
  }
}

LRESULT TCollage::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
  case WM_CREATE: {
    // Created before anything else, because PM_REGISTER answers 0 while animator_ is null.
    animator_ = std::make_unique<TAnimator>(GetHandle(), AnimatorTimer, AnimatorPeriod);
    const TWaitCursor wait;
    const LRESULT result = TWindow::WindowProc(msg, wParam, lParam);
    CreateObjects();
    ::SendMessage(Parent()->GetHandle(), PM_REGISTER, GetHandle(), PointerToLParam(this));
    music_.owner = GetHandle();
    StartSceneMusic(music_);
    // A scene that runs no transition effect never hears the end of one: its objects appear at once. So
    // do those of a scene whose effect has no picture to reveal, or no background to run on.
    const bool effectCanRun = effect_ != -1 && background_ && EyeBitmaps[std::size_t(TitlePicture)];
    // In the remaining case the object windows wait for OnTransitionDone, so they do not cover the
    // picture being revealed.
    if (!effectCanRun || !IntroRunning) CreateObjectWindows();
    return result;
  }
  case WM_DESTROY:
    ::SendMessage(Parent()->GetHandle(), PM_UNREGISTER, GetHandle(), PointerToLParam(this));
    background_.Delete();
    CloseSceneMusic(music_);
    return TWindow::WindowProc(msg, wParam, lParam);
  case WM_ERASEBKGND:
    return 1;
  case WM_PALETTECHANGED:
    PaletteChanged(HWND(wParam), palette_);
    return 0;
  // Windows sends this message to top-level windows, so the scene passes it on to its children
  // itself. The timer stops while the application is in the background.
  case WM_ACTIVATEAPP:
    if (animator_) animator_->EnableTimer(wParam != 0);
    SendToChildren(msg, wParam, lParam);
    MusicActivateApp(music_, wParam != 0);
    return 0;
  case WM_SETCURSOR:
    ::SendMessage(Parent()->GetHandle(), PM_HINT, 0, 0);
    return TWindow::WindowProc(msg, wParam, lParam);
  case WM_TIMER:
    // Each tick is sent, not posted, so a window may unregister during its own tick; RemoveWindow
    // then adjusts the cursor.
    if (wParam == AnimatorTimer && animator_)
      while (const HWND window = animator_->NextWindow())
        ::SendMessage(window, PM_ANIMATE, 0, 0);
    return 0;
  case WM_LBUTTONDOWN:
    if (IntroRunning) {
      StopTransition();
      IntroRunning = false;
    }
    return 0;
  case WM_RBUTTONDBLCLK:
    DesignMode = !DesignMode;
    return 0;
  case PM_HINT:
    return ::SendMessage(Parent()->GetHandle(), PM_HINT, wParam, lParam);
  case MM_MCINOTIFY:
    MusicNotify(music_, wParam);
    return 0;
  case PM_TRANSITIONDONE:
    OnTransitionDone();
    return 0;
  case PM_REGISTER:
    return animator_ && animator_->AddWindow(HWND(wParam), LParamToPointer<void>(lParam)) ? 1 : 0;
  case PM_UNREGISTER:
    return animator_ && animator_->RemoveWindow(HWND(wParam)) ? 1 : 0;
  case PM_OBJECTNOTIFY:
    // The pointer serves only as a key here: a posted notification may arrive after the object has
    // gone.
    if (wParam == OBJECT_FINISHED) RemoveObject(LParamToPointer<const TCollObject>(lParam));
    return 0;
  // The scene registers with its parent too and so can receive ticks, but has nothing of its own
  // to advance.
  case PM_ANIMATE:
    return 0;
  default:
    return TWindow::WindowProc(msg, wParam, lParam);
  }
}

void TCollage::CreateObjects() {
  if (!script_) return;
  // The objects register with the scene's parent, not with this scene's animator.
  const HWND target = Parent()->GetHandle();
  while (char* line = script_->NextLine()) {
    line = TrimSpaces(line);
    if (IsNul(line)) continue;
    char* file = nullptr;
    char* id = nullptr;
    // The inner call cuts off the file name and returns the rest, from which the outer call takes
    // the id.
    NextField(NextField(line, file, ','), id, ',');
    objects_.push_back(std::make_unique<TCollObject>(this, ScriptInt(TrimSpaces(id)), palette_, TrimSpaces(file),
                                                     background_, target, 0, 0));
  }
  script_.reset();
}

void TCollage::Paint(TDC& dc, bool, const TRect& rect) {
  if (IsIconic()) return;
  if (!background_) {
    dc.FillRect(GetClientRect(), TBrush(RGB(0, 0, 0)));
    return;
  }
  if (rect.left >= rect.right || rect.top >= rect.bottom) return;
  dc.SelectPalette(palette_, false);
  dc.RealizePalette();
  DrawBitmapAt(dc, 0, 0, background_, SRCCOPY, 0, 0);
  // A repaint while this scene's effect runs does not start the effect again: the running one goes on,
  // and its end starts the next picture.
  const bool ownEffectRunning = TransitionState.TimerId != 0 && TransitionState.Target == GetHandle();
  // The background is drawn first, so the effect starts on a finished scene.
  if (IntroRunning && effect_ != -1 && !ownEffectRunning)
    StartTransition(GetHandle(), nullptr, TitleX, TitleY, EyeBitmaps[std::size_t(TitlePicture)], duration_, effect_,
                    palette_);
}

void TCollage::CreateObjectWindows() {
  for (const auto& object : objects_)
    if (object->GetHandle() == 0) object->Create();
}

void TCollage::OnTransitionDone() {
  CreateObjectWindows();
  if (IntroRunning) {
    // Picture 3 is followed by picture 0. Effect 9 becomes 10 and wraps to 2, so effects 0 and 1
    // can appear only as the script's first choice.
    TitlePicture = (TitlePicture + 1) % int(EyeBitmaps.size());
    if (++effect_ > 9) effect_ = 2;
    Invalidate(false);
  }
}

void TCollage::RemoveObject(const TCollObject* object) {
  const auto found =
      std::find_if(objects_.begin(), objects_.end(), [&](const auto& entry) { return entry.get() == object; });
  if (found == objects_.end()) return; // already gone
  // Taken out of the list before its window is destroyed, so messages sent during Destroy find a
  // list without it. The object itself is freed on return.
  const std::unique_ptr<TCollObject> removed = std::move(*found);
  objects_.erase(found);
  removed->Destroy();
}
