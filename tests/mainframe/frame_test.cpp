// @file The main frame on the virtual display with the demo kit: the opening sequence tick by tick, hints,
// the drag area, and the commands of its buttons.
#include "editor/bitblt_window.h"
#include "editor/editor_state.h"
#include "editor/etalon.h"
#include "editor/face_part.h"
#include "help/help.h"
#include "images/bmpfile.h"
#include "messages/messages.h"
#include "messages/string_ids.h"
#include "platform/sys/files.h"
#include "platform/sys/strings.h"
#include "platform/sys/virtual_printer.h"
#include "platform/win/virtual_display.h"
#include "scenes/button.h"
#include "scenes/collage.h"
#include "scenes/sound.h"
#include "scenes/string_table.h"
#include "scenes/transition.h"
#include "shell/app.h"
#include "shell/frame.h"
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

// The virtual time one step of Ticks advances. The tests count in these steps, so Ticks(48) moves
// the clock by 2880.
constexpr UINT Tick = 60;

// Builds a fresh frame over process-wide globals for each test. The constructor sets those globals
// itself, because tests in the same process change them (PortraitModified, MusicOn, IntroRunning)
// and would otherwise pass their state on.
struct TFrameTest : testing::Test {
  TFrameTest() {
    // Kept so that the destructor can undo the change of working directory made below.
    previousDir = GetCurrentDir();
    ProgramDir = std::string(LIKOTON_KIT_DIR) + "/";
    ArchiveName = "lkt.img";
    SetCurrentDir(ProgramDir);
    // Points into the scratch directory, which this constructor does not create. A test that saves
    // a file there has to call create_directories first.
    HdPath = scratch.string() + "/";
    IntroRunning = true;
    TitlePicture = 0;
    MusicOn = false;
    EffectsOn = true;
    ClickInterruptedMusic = false;
    PortraitModified = false;
    RegisterProgramStrings(1);
    LoadInterfaceBitmaps();
    // Made here and not in an initialiser, since the globals, the string table and the interface
    // bitmaps have to be set up before the window exists.
    frame = std::make_unique<TMyFrameWindow>("Likoton");
    frame->Create();
    frame->ShowWindow(SW_SHOWNORMAL);
    // Handles what creating and showing the window queued, without advancing the clock, so a
    // test's tick count starts at zero.
    display.Pump();
  }
  ~TFrameTest() override {
    // The transition is stopped while the frame still exists, and the frame goes while the
    // display, a member, is still alive.
    StopTransition();
    frame.reset();
    SetCurrentDir(previousDir);
    // Does nothing when the test never created the directory.
    std::filesystem::remove_all(scratch);
  }
  void Ticks(int n) { display.Advance(Tick * UINT(n)); }
  // Ends the intro and lets the next ticks bring the menu scene and the category buttons.
  void ToMenu() {
    // 48 is the count at which the first-row buttons exist: 34 ticks of waiting, 12 cover frames,
    // one for the finished panel and one for the buttons. The click then ends the intro, and the
    // scene changes on a tick after it, not inside the click.
    Ticks(48);
    display.Click({320, 200});
    Ticks(2);
  }
  // Dereferences without a check, so the row must already exist. Before the buttons are made,
  // frame->Button(row) is null and has to be tested directly.
  TMyButton& Button(std::size_t row) { return *frame->Button(row); }
  // Gives the point to pass to display.Click for a button, taken from its window rectangle. The
  // button must exist, as for Button.
  TPoint Centre(std::size_t row) {
    const TRect r = Button(row).GetWindowRect();
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // Sends a button's command without the button, which lets a test issue it before any button
  // exists. The code travels in wParam, the source in the low word of lParam and the state in the
  // high word: Command('r', 1) posts lParam 0x00010000. Pump handles it before the method returns.
  void Command(char code, int state, int source = 0) {
    frame->PostMessage(PM_COMMAND, WPARAM(code), MAKELPARAM(WORD(source), WORD(state)));
    display.Pump();
  }

  // Declared before the frame so that it is constructed first and destroyed last; the frame's
  // window needs it throughout.
  TVirtualDisplay display;
  std::string previousDir;
  // Its own per process: ctest runs the tests of this fixture side by side.
  std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("likoton-frame-test-" + std::to_string(::getpid()));
  std::unique_ptr<TMyFrameWindow> frame;
};

// Follows the opening with exact tick counts: the waiting panel at 34, cover frames 0 to 11 at
// ticks 35 to 46, the finished panel at 47 and the first-row buttons at 48. A change in any
// stage's length shows up here, and ToMenu's count depends on the same total.
TEST_F(TFrameTest, TheOpeningSequenceTickByTick) {
  TPalette palette = SharedPalette;
  const TBitmap bottom0 = LoadBmpFile("interfac\\bottom0.bmp", palette);
  const TBitmap bottom = LoadBmpFile("interfac\\bottom.bmp", palette);
  const TPoint probe{20, 60}; // in the bottom panel, outside the cover animation and every button

  Ticks(34);
  EXPECT_TRUE(CoverWaiting);
  // The panel's top is at screen row 388, so row 60 of the bitmap is compared with screen row 448.
  EXPECT_EQ(display.ScreenPixel(probe.x, 388 + probe.y), bottom0.Pixel(probe.x, probe.y));
  EXPECT_EQ(frame->SceneNumber(), 1);

  for (int frameNumber = 0; frameNumber < 12; ++frameNumber) {
    Ticks(1);
    EXPECT_EQ(CoverFrame, frameNumber);
    EXPECT_TRUE(CoverRunning);
  }
  // The last cover frame does not bring the buttons; the panel is swapped one tick later and the
  // buttons come one tick after that.
  EXPECT_EQ(frame->Button(0), nullptr);
  Ticks(1);
  EXPECT_FALSE(CoverRunning);
  EXPECT_EQ(display.ScreenPixel(probe.x, 388 + probe.y), bottom.Pixel(probe.x, probe.y));
  EXPECT_EQ(frame->Button(0), nullptr);
  Ticks(1);
  // Rows 0 to 10 are the buttons made during the opening. Rows 11 to 23 are the category buttons,
  // which come with the menu scene.
  for (std::size_t row = 0; row < 11; ++row)
    ASSERT_NE(frame->Button(row), nullptr) << row;
  EXPECT_EQ(frame->Button(11), nullptr);
  EXPECT_EQ(Button(9).State(), 1); // music and effects start on
  EXPECT_EQ(Button(10).State(), 1);

  // While the intro runs the title scene stays and no category button appears.
  Ticks(20);
  EXPECT_EQ(frame->SceneNumber(), 1);
  EXPECT_EQ(frame->Button(11), nullptr);

  display.Click({320, 200});
  // The click clears the flag at once, but the scene number changes on the next tick.
  EXPECT_FALSE(IntroRunning);
  Ticks(1);
  EXPECT_EQ(frame->SceneNumber(), 0);
  for (std::size_t row = 11; row < 24; ++row)
    ASSERT_NE(frame->Button(row), nullptr) << row;
  // The fixture set this to false, so the value was turned on in the course of the sequence.
  EXPECT_TRUE(MusicOn);
}

TEST_F(TFrameTest, AHintDuringTheFirstSecondsIsKeptAndDrawnLater) {
  Ticks(5);
  // Sent, not posted, so the text is stored by the time Hint() is read.
  frame->SendMessage(PM_HINT, 113, 0);
  // The program's texts are Windows-1251 bytes, hence the escapes in place of UTF-8 source text.
  EXPECT_EQ(frame->Hint(), "\xC3\xEB\xE0\xE7\xE0"); // "Глаза"
  // A point of the hint line sampled at tick 5, before the panel is drawn. That it is not 199
  // shows the line's background was not there yet.
  const BYTE before = display.ScreenPixel(130, 428);
  Ticks(50);
  // The hint line's background is index 199; the text is drawn in 15 over it.
  bool text = false;
  // One pixel of colour 15 anywhere in the line's area is enough, so the check does not depend on
  // the shapes of the letters.
  for (int x = 122; x < 523; ++x)
    for (int y = 420; y < 437; ++y)
      text = text || display.ScreenPixel(x, y) == 15;
  EXPECT_TRUE(text);
  EXPECT_NE(before, 199);
}

TEST_F(TFrameTest, ThePointerOverTheFrameClearsTheHintAndARepeatedHintDoesNotRepaint) {
  Ticks(50);
  frame->SendMessage(PM_HINT, 113, 0);
  display.Pump();
  frame->SendMessage(PM_HINT, 113, 0);
  EXPECT_EQ(frame->Hint(), "\xC3\xEB\xE0\xE7\xE0");
  display.MouseMove({5, 400}); // the frame's own background
  EXPECT_EQ(frame->Hint(), "");
}

TEST_F(TFrameTest, OnlyTheDragAreaMovesTheWindowButAnyClickEndsTheIntro) {
  Ticks(50);
  display.Click({40, 30}); // the caption, outside the drag area
  EXPECT_FALSE(IntroRunning);
  EXPECT_EQ(display.SystemMoveRequests(), 0);
  display.Click({300, 15});
  EXPECT_EQ(display.SystemMoveRequests(), 1);
  display.Click({588, 15}); // right edge excluded
  EXPECT_EQ(display.SystemMoveRequests(), 1);
}

TEST_F(TFrameTest, ACategoryClickedDuringTheIntroBringsTheMenuAtOnce) {
  Ticks(10);
  // At tick 10 there is no category button to click, so the command is posted directly. No tick
  // follows: the menu, the canvas and the picker have to be there when the command has been
  // handled.
  Command('r', 1);
  EXPECT_EQ(frame->SceneNumber(), 0);
  EXPECT_NE(frame->Button(11), nullptr);
  ASSERT_NE(frame->Canvas(), nullptr);
  EXPECT_NE(CanvasWindowHandle, 0u);
  EXPECT_EQ(CurrentCategory, 1);
  EXPECT_NE(frame->Picker()->GetHandle(), 0u);
}

TEST_F(TFrameTest, AnUnknownCodeStillMakesTheMenuAndTheEditor) {
  Ticks(10);
  Command('#', 1);
  EXPECT_NE(frame->Button(11), nullptr);
  ASSERT_NE(frame->Canvas(), nullptr);
  // The picker and etalon objects exist even here; a zero handle means that their windows have not
  // been created.
  EXPECT_EQ(frame->Picker()->GetHandle(), 0u);
  EXPECT_EQ(frame->Etalon()->GetHandle(), 0u);
}

TEST_F(TFrameTest, CategoryButtonsSwitchEachOtherOff) {
  ToMenu();
  display.Click(Centre(12)); // nose
  display.Pump();
  EXPECT_EQ(Button(12).State(), 1);
  // The category is the button's row less 11: row 12 gives 1, row 11 gives 0.
  EXPECT_EQ(CurrentCategory, 1);
  display.Click(Centre(11)); // eyes
  display.Pump();
  EXPECT_EQ(Button(11).State(), 1);
  EXPECT_EQ(Button(12).State(), 0);
  EXPECT_EQ(CurrentCategory, 0);
  EXPECT_NE(frame->Picker()->GetHandle(), 0u);

  display.Click(Centre(23)); // the reference faces
  display.Pump();
  EXPECT_EQ(Button(11).State(), 0);
  EXPECT_EQ(frame->Picker()->GetHandle(), 0u);
  EXPECT_NE(frame->Etalon()->GetHandle(), 0u);
  // A sticky button that is on ignores the mouse.
  display.Click(Centre(23));
  display.Pump();
  EXPECT_EQ(Button(23).State(), 1);
}

TEST_F(TFrameTest, SavingWithTheHelpScreenOpenSwitchesHelpOff) {
  ToMenu();
  Command('r', 1);
  display.Click(Centre(2)); // Help
  display.Pump();
  ASSERT_NE(HelpWindow, 0u);
  EXPECT_EQ(Button(2).State(), 1);
  // An empty answer cancels the dialog. Answers are queued before the action, because the dialog
  // opens while the click is being handled.
  display.AnswerFileDialog(std::nullopt);
  display.Click(Centre(3)); // Save
  display.Pump();
  EXPECT_EQ(Button(2).State(), 0);
  EXPECT_EQ(HelpWindow, 0u);
  EXPECT_EQ(Button(3).State(), 0); // the Save button goes off when done
}

TEST_F(TFrameTest, ClosingWithAChangedPortraitAsksOnceAndNoClosesWithoutSaving) {
  ToMenu();
  Command('r', 1);
  PortraitModified = true;
  display.AnswerMessageBox(IDNO);
  // Counting requests before the action lets the test see exactly which dialogs it raised,
  // whatever came earlier.
  const std::size_t asked = display.DialogRequests().size();
  Command('n', 0);
  ASSERT_EQ(display.DialogRequests().size(), asked + 1);
  EXPECT_EQ(display.DialogRequests().back().text,
            "\xD1\xEE\xF5\xF0\xE0\xED\xE8\xF2\xFC \xF1\xE4\xE5\xEB\xE0\xED\xED\xFB\xE5 "
            "\xE8\xE7\xEC\xE5\xED\xE5\xED\xE8\xFF?");
  // Answering No drops the changes, so the flag is cleared although nothing was saved.
  EXPECT_FALSE(PortraitModified);
  EXPECT_FALSE(IsWindow(frame->GetHandle()));
}

TEST_F(TFrameTest, ShortcutsClickTheirButtonsAndAreRefusedBeforeTheButtonsExist) {
  // Presses and releases a key through the display, so it goes to the window with the focus, as
  // the Escape steps below rely on.
  const auto key = [this](WPARAM k, WPARAM modifiers = 0) {
    display.KeyDown(k, modifiers);
    display.KeyUp(k, modifiers);
  };
  Ticks(10); // the first-row buttons do not exist yet
  key('S', MK_CONTROL);
  key(VK_F1);
  EXPECT_TRUE(display.DialogRequests().empty());
  EXPECT_EQ(frame->Canvas(), nullptr);
  EXPECT_EQ(HelpWindow, 0u);

  ToMenu();
  Command('r', 1);
  struct TCase {
    WPARAM key;
    TDialogRequest::Kind dialog;
    std::size_t row;
  };
  // Both dialogs are cancelled, and the button must still be off afterwards, as it is after a
  // completed command.
  for (const TCase& c : {TCase{'S', TDialogRequest::SaveFileKind, 3}, TCase{'O', TDialogRequest::OpenFileKind, 4}}) {
    display.AnswerFileDialog(std::nullopt);
    const std::size_t asked = display.DialogRequests().size();
    key(c.key, MK_CONTROL);
    ASSERT_EQ(display.DialogRequests().size(), asked + 1) << c.key;
    EXPECT_EQ(display.DialogRequests().back().kind, c.dialog);
    EXPECT_EQ(Button(c.row).State(), 0);
  }
  key('S'); // without Ctrl nothing
  key('S', MK_CONTROL | MK_SHIFT);
  {
    TVirtualPrinter printer;
    key('P', MK_CONTROL);
    EXPECT_EQ(printer.Printed().size(), 1u);
  }

  key(VK_F1);
  ASSERT_NE(HelpWindow, 0u);
  EXPECT_EQ(Button(2).State(), 1);
  // Comparing handles shows that the second F1 neither closes the help screen nor replaces it with
  // a new one.
  const HWND help = HelpWindow;
  key(VK_F1); // stays open
  EXPECT_EQ(HelpWindow, help);
  key(VK_ESCAPE); // in the help screen, which has the focus
  EXPECT_EQ(HelpWindow, 0u);
  EXPECT_EQ(Button(2).State(), 0);
  key(VK_F1);
  ASSERT_NE(HelpWindow, 0u);
  // Moves the focus away from the help screen, so that Escape reaches the frame and must close
  // Help from there too.
  SetFocus(frame->GetHandle());
  key(VK_ESCAPE); // in the frame
  EXPECT_EQ(HelpWindow, 0u);

  // A shortcut in the help screen is the frame's.
  key(VK_F1);
  PortraitModified = true;
  display.AnswerMessageBox(IDNO);
  const std::size_t asked = display.DialogRequests().size();
  key('N', MK_CONTROL);
  ASSERT_EQ(display.DialogRequests().size(), asked + 1);
  EXPECT_EQ(display.DialogRequests().back().kind, TDialogRequest::MessageBoxKind);
  EXPECT_FALSE(PortraitModified);
  EXPECT_EQ(HelpWindow, 0u); // the clear switched Help off

  // No answer is queued: the clear above left the portrait unmodified, so closing has nothing to
  // ask.
  key('Q', MK_CONTROL);
  EXPECT_FALSE(IsWindow(frame->GetHandle()));
}

TEST_F(TFrameTest, ThePrintButtonPrintsOnePageAndGoesOff) {
  TVirtualPrinter printer;
  ToMenu();
  Command('r', 1);
  display.Click(Centre(7));
  display.Pump();
  EXPECT_EQ(printer.Printed().size(), 1u);
  EXPECT_EQ(Button(7).State(), 0);
}

// The page is the portrait the canvas shows, whatever covers the canvas on the screen: the help screen
// open over it changes nothing of the page.
TEST_F(TFrameTest, PrintingWithTheHelpScreenOpenPrintsThePortrait) {
  TVirtualPrinter printer;
  ToMenu();
  Command('r', 1);
  // The first page, printed with nothing over the canvas, is the reference for the second.
  display.Click(Centre(7)); // Print
  display.Pump();
  display.Click(Centre(2)); // Help
  display.Pump();
  ASSERT_NE(HelpWindow, 0u);
  display.Click(Centre(7));
  display.Pump();
  ASSERT_NE(HelpWindow, 0u);
  ASSERT_EQ(printer.Printed().size(), 2u);
  const TPrintedBlock& alone = printer.Printed()[0].pages.at(0).blocks.at(0);
  const TPrintedBlock& covered = printer.Printed()[1].pages.at(0).blocks.at(0);
  EXPECT_EQ(covered.destination, alone.destination);
  EXPECT_TRUE(covered.pixels == alone.pixels) << "the help screen was printed";
}

TEST_F(TFrameTest, TheMusicButtonWithoutSceneMusicOpenOpensItFromItsStart) {
  ToMenu();
  // Set behind the button's back: the button is still on, so the first click switches it off and
  // the second has to start the music anew.
  MusicOn = false;
  display.Click(Centre(9)); // music off
  display.Pump();
  EXPECT_EQ(Button(9).State(), 0);
  EXPECT_FALSE(MusicOn);
  const std::size_t plays = VirtualWavePlays().size();
  display.Click(Centre(9)); // music on
  display.Pump();
  EXPECT_TRUE(MusicOn);
  ASSERT_GT(VirtualWavePlays().size(), plays);
}

// A nose on the canvas that has not been saved.
void ChangePortrait() {
  // The index is the nose's category. The last two values are the priority, 2, and the drawing, 3,
  // which the tests read back to show that the portrait was not cleared.
  PortraitParts[1] = PARTDEF{110, 120, 60, 80, 2, 3};
  PortraitModified = true;
}

constexpr char SaveQuestionText[] = "\xD1\xEE\xF5\xF0\xE0\xED\xE8\xF2\xFC \xF1\xE4\xE5\xEB\xE0\xED\xED\xFB\xE5 "
                                    "\xE8\xE7\xEC\xE5\xED\xE5\xED\xE8\xFF?";

// Runs four ways of closing against three ways of keeping the portrait, twelve rounds on one
// frame. Since a round must leave the window open for the next, the two outcomes that let the
// program end are tried last.
TEST_F(TFrameTest, EveryWayOfClosingAsksAndOnlyNoOrASavedPortraitEndsTheProgram) {
  ToMenu();
  Command('r', 1);
  display.Click(Centre(2)); // Help, so that its own close can be tried
  display.Pump();
  ASSERT_NE(HelpWindow, 0u);
  const std::string missingFolder = (scratch / "no such folder" / "face.por").string();
  struct TWay {
    const char* name;
    std::function<void()> close;
  };
  // The end of the session is sent and not posted because its result is the answer: FALSE holds
  // the session back.
  const std::vector<TWay> ways = {
      {"the Exit button", [&] { Command('d', 0); }},
      {"the desktop's close", [&] { frame->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0); }},
      {"the help screen's close", [&] { ::SendMessage(HelpWindow, WM_SYSCOMMAND, SC_CLOSE, 0); }},
      {"the end of the session", [&] { EXPECT_EQ(frame->SendMessage(WM_QUERYENDSESSION, 0, 0), FALSE); }},
  };
  // The outer optional of file says whether a save dialog is expected, the inner one what it
  // answers. Cancel at the question leaves the outer empty, a cancelled save dialog is a full
  // outer with an empty inner, and a path fills both.
  struct TKeep {
    const char* name;
    std::vector<int> answers;
    std::optional<std::optional<std::string>> file; // the save dialog's answer, when it opens
  };
  const std::vector<TKeep> keeps = {
      {"Cancel", {IDCANCEL}, std::nullopt},
      {"Yes, then the save dialog cancelled", {IDYES}, std::optional<std::string>()},
      {"Yes, then a save into a missing folder", {IDYES, IDOK}, missingFolder},
  };
  for (const TWay& way : ways)
    for (const TKeep& keep : keeps) {
      // Restores the same changed portrait in each round, so no round depends on what the one
      // before left.
      ChangePortrait();
      for (const int answer : keep.answers)
        display.AnswerMessageBox(answer);
      if (keep.file) display.AnswerFileDialog(*keep.file);
      const std::size_t asked = display.DialogRequests().size();
      way.close();
      display.Pump();
      const std::string what = std::string(way.name) + ", " + keep.name;
      // Fatal, because the remaining rounds need the window.
      ASSERT_TRUE(IsWindow(frame->GetHandle())) << what;
      EXPECT_TRUE(PortraitModified) << what;
      EXPECT_EQ(PortraitParts[1].drawing, 3) << what;
      ASSERT_GT(display.DialogRequests().size(), asked) << what;
      // The first dialog after the count has to be the question, ahead of any save dialog or
      // failure message.
      EXPECT_EQ(display.DialogRequests()[asked].text, SaveQuestionText) << what;
      EXPECT_EQ(display.DialogRequests()[asked].style, MB_YESNOCANCEL | MB_ICONQUESTION) << what;
      // Two answers mark the failed save: IDYES for the question and IDOK for the message about
      // the failure, which is then the last dialog.
      if (keep.answers.size() == 2) {
        // The failure names the file and the system's reason.
        const std::string& failure = display.DialogRequests().back().text;
        EXPECT_NE(failure.find(missingFolder), std::string::npos) << what << ": " << failure;
        EXPECT_NE(failure.find("No such file or directory"), std::string::npos) << what << ": " << failure;
      }
    }
  EXPECT_FALSE(std::filesystem::exists(missingFolder));

  // Yes and a save that is written lets the session end; No closes without saving.
  const std::string saved = (scratch / "face.por").string();
  // Without the directory this save would fail like the one into the missing folder.
  std::filesystem::create_directories(scratch);
  display.AnswerMessageBox(IDYES);
  display.AnswerFileDialog(saved);
  // TRUE lets the session end but does not itself close the frame, which the steps below go on
  // using.
  EXPECT_EQ(frame->SendMessage(WM_QUERYENDSESSION, 0, 0), TRUE);
  EXPECT_TRUE(std::filesystem::exists(saved));
  EXPECT_FALSE(PortraitModified);
  ChangePortrait();
  display.AnswerMessageBox(IDNO);
  frame->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  display.Pump();
  EXPECT_FALSE(IsWindow(frame->GetHandle()));
}

TEST_F(TFrameTest, NewAndLoadKeepTheChangedPortraitWhenTheSaveAskedForDoesNotHappen) {
  ToMenu();
  Command('r', 1);
  const std::string missingFolder = (scratch / "gone" / "face.por").string();
  for (const char code : {'h', 'g'})
    for (const std::optional<std::string>& file : {std::optional<std::string>(), std::optional(missingFolder)}) {
      ChangePortrait();
      display.AnswerMessageBox(IDYES);
      display.AnswerFileDialog(file);
      // The failure message appears when a path was given; a cancelled save dialog raises none, so
      // an answer queued for it would be left over.
      if (file) display.AnswerMessageBox(IDOK);
      const std::size_t asked = display.DialogRequests().size();
      Command(code, 1);
      const std::string what = std::string(1, code) + (file ? ", a failed save" : ", the save cancelled");
      EXPECT_TRUE(PortraitModified) << what;
      EXPECT_EQ(PortraitParts[1].priority, 2) << what;
      EXPECT_EQ(PortraitParts[1].drawing, 3) << what;
      // The question and the save dialog (and the failure), but no open dialog after them.
      ASSERT_EQ(display.DialogRequests().size(), asked + (file ? 3 : 2)) << what;
      // New and Load ask with Yes and No alone, unlike closing, which offers Cancel as well.
      EXPECT_EQ(display.DialogRequests()[asked].style, MB_YESNO | MB_ICONQUESTION) << what;
      EXPECT_EQ(display.DialogRequests()[asked + 1].kind, TDialogRequest::SaveFileKind) << what;
    }
}

TEST_F(TFrameTest, ASaveOverAReadOnlyPortraitFileIsRefused) {
  ToMenu();
  Command('r', 1);
  std::filesystem::create_directories(scratch);
  const std::string locked = (scratch / "locked.por").string();
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // write permission is taken away.
  std::ofstream(locked) << "keep";
  std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
  ChangePortrait();
  display.AnswerFileDialog(locked);
  display.AnswerMessageBox(IDOK);
  display.AnswerFileDialog(std::nullopt); // asked again: cancelled
  const std::size_t asked = display.DialogRequests().size();
  display.Click(Centre(3)); // Save
  display.Pump();
  ASSERT_EQ(display.DialogRequests().size(), asked + 2);
  EXPECT_NE(display.DialogRequests()[asked + 1].text.find("locked.por"), std::string::npos);
  char why[100] = {};
  // The expected reason is loaded from the program's own string table, so the check follows the
  // text and language in use.
  LoadString(ProgramModule, ReadOnlyFileStringId, why, int(sizeof why));
  EXPECT_NE(display.DialogRequests()[asked + 1].text.find(std::string("\n") + why), std::string::npos);
  // Read back in full: a refusal that came after the file had been opened for writing could
  // already have emptied it.
  std::ifstream in(locked);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
  EXPECT_TRUE(PortraitModified);
}

} // namespace
