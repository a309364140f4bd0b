// @file The command handler: the main frame's handling of the command codes its buttons post.
#include "editor/bitblt_window.h"
#include "editor/editor_state.h"
#include "editor/etalon.h"
#include "editor/face_part.h"
#include "editor/portrait_commands.h"
#include "help/help.h"
#include "help/print.h"
#include "messages/messages.h"
#include "scenes/button.h"
#include "scenes/collage.h"
#include "scenes/sound.h"
#include "scenes/string_table.h"
#include "scenes/transition.h"
#include "shell/frame.h"
#include "shell/startup.h"

namespace {

// The position of a code in this string becomes CurrentCategory, so the order matters: 's' stands
// at index 2 and selects category 2.
constexpr std::string_view CategoryCodes = "qrstuvwxyz{|";
constexpr char ReferenceFacesCode = '~';
constexpr char HelpCode = 'l';

// The frame's button rows of the commands that switch their own button off when done.
constexpr std::size_t RowOf(char code) {
  // Codes other than 'f', 'g' and 'k' all land on row 2, the help button's, so pass just the four
  // codes handled here; a new self-releasing command needs its own case.
  switch (code) {
  case 'f':
    return 3;
  case 'g':
    return 4;
  case 'k':
    return 7;
  default:
    return 2; // 'l'
  }
}

// The keyboard's shortcuts: Ctrl and a letter, each the click of the button with the command code.
struct TShortcut {
  WPARAM key;
  char code;
};
constexpr TShortcut ControlShortcuts[] = {
    {'S', 'f'}, // save
    {'O', 'g'}, // load
    {'N', 'h'}, // new: clear
    {'C', 'j'}, // copy
    {'P', 'k'}, // print
    {'Q', 'd'}, // exit
};

} // namespace

// Keys are tried in order: Ctrl shortcuts, then F1 and Escape for help, then the canvas. A matched
// shortcut is used up even if no button carries its code, while Ctrl with an unlisted letter, or
// Ctrl+Shift with a listed one, goes on to the canvas.
void TMyFrameWindow::OnKeyDown(WPARAM key, LPARAM lParam) {
  const bool control = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
  const auto click = [this](char code) {
    for (const auto& button : buttons_)
      if (button && button->Attr.Id == code) button->Click();
  };
  if (control && !shift) {
    for (const TShortcut& shortcut : ControlShortcuts)
      if (key == shortcut.key) return click(shortcut.code);
  }
  TMyButton* help = buttons_[RowOf(HelpCode)].get();
  // F1 clicks the help button just when it is off and Escape just when it is on, since a click in
  // the other state would do the reverse. Both keys stop here even when nothing is clicked.
  if (!control && !shift && key == VK_F1) {
    if (help && help->State() == 0) click(HelpCode);
    return;
  }
  if (!control && !shift && key == VK_ESCAPE) {
    if (help && help->State() == 1) click(HelpCode);
    return;
  }
  if (canvas_ && canvas_->GetHandle()) canvas_->SendMessage(WM_KEYDOWN, key, lParam);
}

// Switches off the buttons whose codes are in `codes`, leaving out the one that sent the command.
// A non-zero source, taken from the low word of the command's lParam, leaves every button as it
// is.
void TMyFrameWindow::ReleaseButtons(int source, char code, std::string_view codes) {
  if (source != 0) return;
  for (const auto& button : buttons_)
    if (button && button->Attr.Id != code && codes.find(char(button->Attr.Id)) != std::string_view::npos)
      button->SetOff();
}

void TMyFrameWindow::SetButtonOff(char code) {
  if (TMyButton* button = buttons_[RowOf(code)].get()) button->SetOff();
}

// The two checks are independent, so repeated calls build nothing twice. Afterwards canvas_,
// picker_ and etalon_ are set, which is why OnCommand can use them without testing. The canvas
// window is created at once; the other two wait for a category or reference faces command.
void TMyFrameWindow::PrepareEditor() {
  if (!buttons_[FirstCategoryButton]) {
    ShowScene(0);
    CreateCategoryButtons();
  }
  if (!canvas_) {
    canvas_ = std::make_unique<TBitBltWindow>(this, SharedPalette, ProgramDir, ArchiveName);
    canvas_->Create();
    picker_ = std::make_unique<TFacePart>(this, SharedPalette, ProgramDir, ArchiveName);
    etalon_ = std::make_unique<TEtalon>(this, SharedPalette, ProgramDir, ArchiveName);
  }
}

void TMyFrameWindow::OpenPortraitFromOutside(const std::string& path) {
  // As a click would, the file ends the title cycle; a changed portrait is offered for saving first.
  if (IntroRunning) {
    IntroRunning = false;
    StopTransition();
  }
  PrepareEditor();
  if (SaveChangesFirst(*canvas_, HdPath, false)) OpenPortraitFile(*canvas_, path, HdPath);
}

bool TMyFrameWindow::CanClose() { return !canvas_ || SaveChangesFirst(*canvas_, HdPath, true); }

void TMyFrameWindow::MusicStep() {
  // The leading :: is needed: a plain MusicStep would find this member, which takes no argument.
  if (scene_) ::MusicStep(scene_->Music());
}

// The low byte of wParam is the command code; lParam carries the source in its low word and the
// button's new state in its high word. Unknown codes still prepare the editor and return 1.
LRESULT TMyFrameWindow::OnCommand(WPARAM wParam, LPARAM lParam) {
  const char code = char(wParam);
  const int source = LOWORD(lParam);
  const int state = HIWORD(lParam);

  PrepareEditor();
  const bool canvasReady = CanvasWindowHandle != 0;

  switch (code) {
  case 'd':
  case 'n':
    // The portrait is let go once the question has been answered and the program ends.
    if (CanClose()) {
      PortraitModified = false;
      Destroy();
    }
    break;
  case 'e':
    SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    break;
  case 'f':
    if (state == 1 && canvasReady) {
      ReleaseButtons(source, code, "l");
      SavePortrait(*canvas_, HdPath);
      SetButtonOff(code);
    }
    break;
  case 'g':
    if (state == 1 && canvasReady) {
      ReleaseButtons(source, code, "l");
      if (SaveChangesFirst(*canvas_, HdPath, false)) LoadPortrait(*canvas_, HdPath);
      // Runs whether or not a portrait was loaded, so refusing at the save question also leaves
      // the button off.
      SetButtonOff(code);
    }
    break;
  case 'h':
    // The question comes before any change, so a refusal keeps both the portrait and the help
    // button as they were.
    if (!SaveChangesFirst(*canvas_, HdPath, false)) break;
    ReleaseButtons(source, code, "l");
    canvas_->ClearPortrait();
    break;
  case 'j':
    ReleaseButtons(source, code, "l");
    CopyToClipboard(*canvas_);
    break;
  case 'k':
    if (state == 1 && canvasReady) {
      // The portrait the canvas shows, whatever window covers it on the screen.
      PrintPortrait(CanvasWindowHandle, ProgramModule, canvas_->ComposedImage(), "Likoton");
      SetButtonOff(code);
    }
    break;
  case HelpCode:
    if (state == 1) {
      HelpWindow = OpenHelpScreen(this, 42, 42, 556, 347, 7, SharedPalette, 1, 1, ProgramDir);
      ::SendMessage(HelpWindow, PM_COMMAND, 201, 0);
    } else {
      CloseHelp();
    }
    break;
  case 'o':
    if (scene_) SwitchMusic(scene_->Music(), state == 1);
    break;
  case 'p':
    EffectsOn = state == 1;
    break;
  case ReferenceFacesCode:
    if (state == 1) {
      ReleaseButtons(source, code, CategoryCodes);
      picker_->Destroy();
      etalon_->Create();
      MusicStep();
    }
    break;
  default:
    if (const auto k = CategoryCodes.find(code); k != std::string_view::npos && state == 1) {
      // The list includes the pressed button's own code, which ReleaseButtons skips.
      std::string others(CategoryCodes);
      others.push_back(ReferenceFacesCode);
      ReleaseButtons(source, code, others);
      etalon_->Destroy();
      picker_->Destroy();
      // Set between the picker's Destroy and Create, so that the window is opened anew with the
      // category already changed.
      CurrentCategory = int(k);
      picker_->Create();
      MusicStep();
    }
    break;
  }
  return 1;
}
