// @file The main frame window: layout, opening sequence, hints, palette and destruction. The command
// handler is in commands.cpp.
#include "shell/frame.h"

#include "editor/bitblt_window.h"
#include "editor/etalon.h"
#include "editor/face_part.h"
#include "help/help.h"
#include "images/bmpfile.h"
#include "images/draw.h"
#include "messages/messages.h"
#include "platform/sys/dialogs.h"
#include "platform/sys/strings.h"
#include "scenes/button.h"
#include "scenes/button_table.h"
#include "scenes/collage.h"
#include "scenes/label.h"
#include "scenes/string_table.h"
#include "scenes/transition.h"
#include "shell/startup.h"

#include <cstring>
#include <utility>

TPalette SharedPalette;
TBitmap CaptionBitmap, BottomBitmap, Bottom0Bitmap, CoverBitmap, ButtonSheetBitmap;
std::array<TBitmap, 13> CategoryStrips;
int CoverDelay = 2000;
bool CoverRunning = true;
// Together with CoverRunning this gives three stages: both true while the closed cover waits,
// CoverRunning alone while the frames play, and both false once the panel is open. Paint chooses
// its bottom picture by them.
bool CoverWaiting = true;
// Starts at -1 because OnTimer steps it before the first drawing, which makes frame 0 the first
// one shown.
int CoverFrame = -1;
HWND HelpWindow = 0;

namespace {

constexpr UINT TitleLabelId = 500;

// The right and bottom edges are outside: DragArea, from 51 to 588, takes x from 51 to 587.
bool PointIn(const TRect& r, TPoint p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

} // namespace

TMyFrameWindow::TMyFrameWindow(std::string_view title) : TFrameWindow(nullptr, title) {
  Attr.Style = WS_POPUP | WS_MINIMIZE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  Attr.X = 0;
  Attr.Y = 0;
  Attr.W = 640;
  Attr.H = 480;
  SetBkgndColor(GetSysColor(COLOR_BACKGROUND));
  CanvasWindowHandle = 0;
  // A new frame starts its opening sequence from the beginning.
  CoverDelay = 2000;
  CoverRunning = CoverWaiting = true;
  CoverFrame = -1;
  RegisterProgramFonts();
}

// Children go before the bitmaps and the palette they were built with. WM_DESTROY may have done
// the first steps already; repeating them is harmless, because CloseHelp returns when HelpWindow
// is 0 and resetting an empty pointer does nothing.
TMyFrameWindow::~TMyFrameWindow() {
  CloseHelp();
  DestroyChildren();
  animator_.reset();
  for (TBitmap& strip : CategoryStrips)
    strip.Delete();
  ButtonSheetBitmap.Delete();
  BottomBitmap.Delete();
  CaptionBitmap.Delete();
  Bottom0Bitmap.Delete();
  CoverBitmap.Delete();
  SharedPalette.Delete();
  for (TBitmap& eye : EyeBitmaps)
    eye.Delete();
  RemoveProgramFonts();
  Destroy();
}

// Category buttons, the scene, the first-row buttons, then the editor's windows.
void TMyFrameWindow::DestroyChildren() {
  // The decrement sits in the test because row is unsigned: the body sees 23 down to 11, and the
  // loop below sees 10 down to 0 without wrapping.
  for (std::size_t row = ButtonCount; row-- > FirstCategoryButton;)
    buttons_[row].reset();
  scene_.reset();
  for (std::size_t row = FirstCategoryButton; row-- > 0;)
    buttons_[row].reset();
  picker_.reset();
  etalon_.reset();
  canvas_.reset();
}

LRESULT TMyFrameWindow::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
  case WM_CREATE:
    OnCreate();
    return 0;
  case WM_DESTROY:
    // The children go first, in their order, while the frame's window still exists.
    CloseHelp();
    DestroyChildren();
    return TFrameWindow::WindowProc(msg, wParam, lParam);
  case WM_ACTIVATEAPP:
    // The animation timer runs just while the application is active; wParam is zero when it is
    // being deactivated.
    if (animator_) animator_->EnableTimer(wParam != 0);
    SendToChildren(msg, wParam, lParam);
    return 0;
  case WM_SETFOCUS:
    RealizeSharedPalette(true);
    return 0;
  case WM_TIMER:
    if (wParam == AnimatorTimer) OnTimer();
    return 0;
  case WM_ERASEBKGND:
    // Returning 1 tells Windows that the background is done, which avoids a flash before Paint
    // draws over it. The minimised window leaves the erasing to the base class.
    return IsIconic() ? TFrameWindow::WindowProc(msg, wParam, lParam) : 1;
  case WM_PALETTECHANGED:
    // The frame's own realisation also sends this message, so answering it would set off another
    // realisation, and so on without end.
    if (HWND(wParam) != GetHandle()) {
      RealizeSharedPalette(true);
      SendToChildren(msg, wParam, lParam);
      for (const auto& button : buttons_)
        if (button && button->GetHandle() != 0) button->Invalidate(false);
      for (TWindow* editor : {static_cast<TWindow*>(canvas_.get()), static_cast<TWindow*>(picker_.get()),
                              static_cast<TWindow*>(etalon_.get())})
        if (editor != nullptr && editor->GetHandle() != 0) editor->Invalidate(false);
    }
    return 0;
  case WM_LBUTTONDOWN:
    // A click anywhere on the frame ends the title cycle, and the same click may then start a
    // drag.
    if (IntroRunning) {
      IntroRunning = false;
      StopTransition();
    }
    // The popup window has no system caption, so a press in DragArea is handed to Windows as a
    // caption move.
    if (PointIn(DragArea, MAKEPOINT(lParam))) SendMessage(WM_SYSCOMMAND, SC_MOVE + HTCAPTION, lParam);
    return 0;
  case WM_MOUSEMOVE:
    // The mouse over the frame itself means that it is over no child window, so the hint is
    // cleared.
    ShowHint(0, 0);
    return 0;
  case PM_HINT:
    ShowHint(wParam, lParam);
    return 0;
  case PM_COMMAND:
    return OnCommand(wParam, lParam);
  case WM_KEYDOWN:
    OnKeyDown(wParam, lParam);
    return 0;
  case PM_REGISTER:
    return animator_ && animator_->AddWindow(HWND(wParam), LParamToPointer<void>(lParam)) ? 1 : 0;
  case PM_UNREGISTER:
    return animator_ && animator_->RemoveWindow(HWND(wParam)) ? 1 : 0;
  case PM_HELPCLOSED:
    SetButtonOff('l');
    CloseHelp();
    return 1;
  default:
    return TFrameWindow::WindowProc(msg, wParam, lParam);
  }
}

// The animator exists before the first scene is created, because PM_REGISTER is refused with 0
// while animator_ is empty. The eye bitmaps can be loaded ahead of ShowScene(1), since ShowScene
// deletes them just when it replaces an existing scene.
void TMyFrameWindow::OnCreate() {
  animator_ = std::make_unique<TAnimator>(GetHandle(), AnimatorTimer, AnimatorPeriod);
  TFrameWindow::WindowProc(WM_CREATE, 0, 0); // the frame's set-up
  if (MainWindowHandle == 0) MainWindowHandle = GetHandle();
  if (IntroRunning)
    for (std::size_t i = 0; i < EyeBitmaps.size(); ++i)
      EyeBitmaps[i] = LoadBmpFile(std::string(FileNameTable[2 + i]), SharedPalette);
  if (!scene_) ShowScene(1);
}

// Each tick does the work of one stage. With 60 ms a tick, the 2000 ms delay takes 34 ticks and
// ends at -40; twelve more show frames 0 to 11, the next one ends the cover, and the one after
// that creates the first-row buttons. From then on ticks drive the animation.
void TMyFrameWindow::OnTimer() {
  if (CoverDelay > 0) {
    CoverDelay -= int(AnimatorPeriod);
    return;
  }
  if (CoverRunning) {
    CoverWaiting = false;
    if (CoverFrame < CoverFrames - 1)
      ++CoverFrame;
    else
      CoverRunning = false;
    Invalidate(false);
    return;
  }
  // The pending name is emptied by the exchange before the file is opened, so a tick that arrives
  // while the save question is up finds nothing to open again.
  if (buttons_[0]) {
    // A file handed over while a dialog is open waits for it to close, so that no question opens over another.
    if (!PendingPortraitFile.empty() && !DialogOpen())
      OpenPortraitFromOutside(std::exchange(PendingPortraitFile, std::string()));
    while (const HWND window = animator_->NextWindow())
      ::SendMessage(window, PM_ANIMATE, 0, 0);
    // When the title cycle is over, the first tick without category buttons brings in the menu
    // scene. If a command came earlier, PrepareEditor has already done this and the tick ends
    // here.
    if (IntroRunning || buttons_[FirstCategoryButton]) return;
    ShowScene(0);
    CreateCategoryButtons();
    return;
  }
  CreateFirstRowButtons();
}

void TMyFrameWindow::CreateFirstRowButtons() {
  for (std::size_t row = 0; row < FirstCategoryButton; ++row) {
    buttons_[row] = std::make_unique<TMyButton>(this, SharedPalette, ProgramButtons[row], ButtonSheetBitmap,
                                                ProgramButtonStartState(int(row)), std::span<const TPoint>(), nullptr,
                                                ProgramModule, "");
    buttons_[row]->Create();
  }
}

void TMyFrameWindow::CreateCategoryButtons() {
  for (std::size_t row = FirstCategoryButton; row < ButtonCount; ++row) {
    if (buttons_[row]) continue;
    // Row 11 takes strip 0 and file name 19, row 23 takes strip 12 and file name 31. The scenes'
    // names follow from 32, so the table and ButtonCount must change together.
    buttons_[row] =
        std::make_unique<TMyButton>(this, SharedPalette, ProgramButtons[row], CategoryStrips[row - FirstCategoryButton],
                                    0, AnimatedButtonFrames, nullptr, ProgramModule, FileNameTable[row + 8]);
    buttons_[row]->Create();
    buttons_[row]->BringWindowToTop();
  }
}

// The old scene is destroyed before the eye bitmaps are deleted. Scene 0 reads file name 32 and
// scene 1 file name 33; showing any scene but 1 also turns the music flag on.
void TMyFrameWindow::ShowScene(int number) {
  if (scene_) {
    scene_.reset();
    for (TBitmap& eye : EyeBitmaps)
      eye.Delete();
  }
  scene_ = std::make_unique<TCollage>(this, SceneId, FileNameTable[std::size_t(32 + number)], SceneRect, SharedPalette,
                                      true, 345, 345);
  scene_->Create();
  sceneNumber_ = number;
  if (number != 1) MusicOn = true;
}

void TMyFrameWindow::Paint(TDC& dc, bool, const TRect& rect) {
  if (rect.left >= rect.right || rect.top >= rect.bottom) return;
  dc.SelectPalette(SharedPalette, false);
  dc.RealizePalette();
  DrawBitmapAt(dc, 0, 0, CaptionBitmap, SRCCOPY, 0, 0);
  if (!CoverRunning) {
    CoverBitmap.Delete(); // no longer shown
    DrawBitmapAt(dc, 0, BottomY, BottomBitmap, SRCCOPY, 0, 0);
  } else if (CoverWaiting) {
    DrawBitmapAt(dc, 0, BottomY, Bottom0Bitmap, SRCCOPY, 0, 0);
  } else {
    Bottom0Bitmap.Delete();
    TBitmap band = CreateCompatibleBitmap(dc, CoverWidth, CoverHeight);
    // The cover's frames are stacked vertically, 73 pixels each: frame 3 is copied from y = 219.
    // CoverFrame is at least 0 here, because the tick that clears CoverWaiting also steps it up
    // from -1.
    CopyIntoBitmap(band, SharedPalette, 0, 0, CoverWidth, CoverHeight, CoverBitmap, 0, CoverHeight * CoverFrame);
    DrawBitmapAt(dc, CoverX, CoverY, band, SRCCOPY, 0, 0);
  }
  // The title and the hint belong to the open panel, so they are left out while the cover is
  // shown.
  if (CoverRunning) return;

  FONTDEF title;
  LoadFontDef(ProgramModule, TitleLabelId, title);
  DrawLabel(dc, SharedPalette, title, 0, 0, true, false);

  if (!hintText_.empty()) DrawLabel(dc, SharedPalette, HintLabel(hintText_), 0, 0, false, false);
}

FONTDEF TMyFrameWindow::HintLabel(const std::string& text) {
  FONTDEF hint;
  // The captions' size: the line's full height, where the bold face's letters stay apart.
  hint.Height = 17;
  hint.Bold = 1;
  hint.BackColor = 199;
  hint.FaceName = "Baltica";
  hint.Text = text;
  hint.Left = std::int16_t(HintRect.left);
  hint.Top = std::int16_t(HintRect.top);
  hint.Right = std::int16_t(HintRect.right);
  hint.Bottom = std::int16_t(HintRect.bottom);
  hint.ColorTop = hint.ColorBottom = 15;
  return hint;
}

// Ids 1 to 0xFFFD name string resources, 0xFFFE and 0xFFFF take the text from the pointer in
// `text`, and 0 clears the line. A resource that fails to load leaves the zeroed buffer, so the
// hint becomes empty.
void TMyFrameWindow::ShowHint(WPARAM id, LPARAM text) {
  const WORD code = WORD(id);
  std::string hint;
  if (code >= 1 && code <= 0xFFFD) {
    char buffer[HintSize] = {};
    LoadString(ProgramModule, code, buffer, int(sizeof buffer));
    hint = buffer;
  } else if (code >= 0xFFFE && text != 0) {
    // Cut to 79 characters, the most that the resource buffer above can hold beside its
    // terminator.
    hint = std::string(LParamToPointer<const char>(text)).substr(0, HintSize - 1);
  }
  // An unchanged hint is not repainted, which matters as every mouse move comes through here. The
  // id 0xFFFE forces a repaint even for the same text.
  if (hint != hintText_ || code == 0xFFFE) {
    hintText_ = hint;
    InvalidateRect(HintRect, false);
  }
}

// Repaints just when realising changed some palette entries and the caller asked for it. The
// result tells whether a palette exists, not whether anything changed.
bool TMyFrameWindow::RealizeSharedPalette(bool repaint) {
  if (!SharedPalette) return false;
  if (RealizeWindowPalette(GetHandle(), SharedPalette) > 0 && repaint) Invalidate(false);
  return true;
}

void TMyFrameWindow::CloseHelp() {
  if (HelpWindow == 0) return;
  CloseHelpScreen();
  HelpWindow = 0;
}
