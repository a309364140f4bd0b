// @file Bitmap buttons: pictures by kind and state, the mouse rules, sticky buttons, animation, captions,
// commands, registration and click sounds.
#include "fixtures.h"

#include "../images/fixtures.h"
#include "../sound/wave_files.h"
#include "scenes/button.h"
#include "scenes/button_table.h"
#include "scenes/string_table.h"
#include "scenes/transition.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// A palette of greys, realised, so that logical index i is hardware slot i.
TPalette RealisedGreys() {
  std::vector<PALETTEENTRY> entries(256);
  for (int i = 0; i < 256; ++i)
    entries[i] = {BYTE(i), BYTE(i), BYTE(i), 0};
  TPalette palette(entries);
  TScreenDC dc;
  dc.SelectPalette(palette, false);
  // Until the palette is realised, its logical indices have no fixed hardware slots, and the pixel
  // values the tests read would not be the numbers they wrote.
  dc.RealizePalette();
  return palette;
}

// A strip with one solid picture per source position.
TBitmap Strip(int w, int h, std::initializer_list<std::pair<TPoint, BYTE>> pictures, TSize pictureSize) {
  TBitmap strip(w, h, 8);
  // Each point is the top left corner of a picture filled with one index, so a single pixel is
  // enough to tell which picture a button shows. An empty list writes nothing into the strip.
  for (const auto& [at, index] : pictures)
    for (int y = 0; y < pictureSize.cy; ++y)
      for (int x = 0; x < pictureSize.cx; ++x)
        strip.SetPixel(at.x + x, at.y + y, index);
  return strip;
}

constexpr BYTE kUp = 10, kDown = 11, kOn = 12, kDim = 13;

// Describes a button of any kind, not just a toggling one. It covers x from 100 to 139 and y from
// 50 to 69, so the tests press at (110, 60) and leave to (300, 300). The four source positions are
// the quarters of the 80 by 40 strip in ButtonScene.
BTNDEF Toggle(int kind, bool sticky = false) {
  BTNDEF def;
  def.Id = 'f';
  def.Kind = std::uint8_t(kind);
  def.Sticky = sticky;
  def.X = 100;
  def.Y = 50;
  def.W = 40;
  def.H = 20;
  def.UpPos = {0, 0};
  def.DownPos = {0, 20};
  def.OnPos = {40, 0};
  def.DimPos = {40, 20};
  return def;
}

// The order of the members counts: the display must exist before the palette is realised on it,
// and it is destroyed last. Tests declare their buttons after the scene, so the buttons go before
// the owner and the palette.
struct ButtonScene {
  TVirtualDisplay display;
  TPalette palette = RealisedGreys();
  TAnimatorOwner owner{1, 60};
  TBitmap strip = Strip(80, 40, {{{0, 0}, kUp}, {{0, 20}, kDown}, {{40, 0}, kOn}, {{40, 20}, kDim}}, {40, 20});

  ButtonScene() {
    // Both flags are global and outlive a test, so each scene starts them from the same values.
    IntroRunning = false;
    EffectsOn = false;
  }
  // The picture the button shows now: its top-left pixel.
  static BYTE Shown(const TMyButton& button) { return button.Surface().Pixel(0, 0); }
  // The owner records its other messages too, such as hints, so these are filtered out before a
  // test counts commands.
  std::vector<TAnimatorOwner::TMessage> Commands() const {
    std::vector<TAnimatorOwner::TMessage> out;
    for (const auto& m : owner.received)
      if (m.msg == PM_COMMAND) out.push_back(m);
    return out;
  }
  // The low word tells where the change came from, 0 for the mouse and 1 for SetOn or SetOff; the
  // high word is the button's state afterwards.
  static TAnimatorOwner::TMessage Command(char id, WORD source, WORD state) {
    return {PM_COMMAND, WPARAM(id), MAKELPARAM(source, state)};
  }
};

TEST(Buttons, APressReleasedInsideTogglesAndPostsReleasedOutsideDoesNothing) {
  ButtonScene s;
  TMyButton button(&s.owner, s.palette, Toggle(1), s.strip, 0, {}, nullptr, 0, "");
  ASSERT_TRUE(s.owner.Create());
  // The button's window was created with the owner's; pumping the messages lets it draw its first
  // picture.
  s.display.Pump();
  EXPECT_EQ(ButtonScene::Shown(button), kUp);

  // Held: the pressed picture; leaving while held shows the state's picture again.
  s.display.MouseDown({110, 60});
  EXPECT_TRUE(button.Pressed());
  // The capture is what brings the button the moves and the release outside its rectangle; without
  // it the drag to (300, 300) would go unnoticed.
  EXPECT_EQ(GetCapture(), button.GetHandle());
  EXPECT_EQ(ButtonScene::Shown(button), kDown);
  s.display.MouseMove({300, 300});
  EXPECT_EQ(ButtonScene::Shown(button), kUp);
  s.display.MouseUp({300, 300});
  EXPECT_FALSE(button.Pressed());
  EXPECT_EQ(GetCapture(), HWND(0));
  EXPECT_EQ(button.State(), 0);
  EXPECT_TRUE(s.Commands().empty());

  // Leaving and coming back before the release still counts.
  s.display.MouseDown({110, 60});
  s.display.MouseMove({300, 300});
  // The last pixel inside: 100 + 40 - 1 and 50 + 20 - 1. The right and bottom edges themselves no
  // longer belong to the button.
  s.display.MouseMove({139, 69});
  EXPECT_EQ(ButtonScene::Shown(button), kDown);
  s.display.MouseUp({139, 69});
  EXPECT_EQ(button.State(), 1);
  EXPECT_EQ(ButtonScene::Shown(button), kOn);
  // The whole list is compared, so the press that was released outside has left no command behind.
  EXPECT_EQ(s.Commands(), (std::vector{ButtonScene::Command('f', 0, 1)}));

  s.display.Click({110, 60});
  EXPECT_EQ(button.State(), 0);
  EXPECT_EQ(s.Commands().back(), ButtonScene::Command('f', 0, 0));
}

TEST(Buttons, PicturesByKindAndState) {
  // Kinds 1 and 3 differ only when held while on: kind 1 shows the pressed picture, kind 3 the dim
  // one. State 3 is the disabled button, which stays dim when pressed.
  struct Case {
    int kind, state;
    BYTE shown, held; // not pressed, and pressed with the pointer inside
  } cases[] = {
      {0, 0, kUp, kDown}, {0, 1, kOn, kDown}, {1, 0, kUp, kDown}, {1, 1, kOn, kDown},
      {3, 0, kUp, kDown}, {3, 1, kOn, kDim},  {1, 3, kDim, kDim},
  };
  // A fresh scene for each case, so that no command or state carries over from the one before.
  for (const Case& c : cases) {
    ButtonScene s;
    TMyButton button(&s.owner, s.palette, Toggle(c.kind), s.strip, c.state, {}, nullptr, 0, "");
    ASSERT_TRUE(s.owner.Create());
    s.display.Pump();
    EXPECT_EQ(ButtonScene::Shown(button), c.shown) << c.kind << "/" << c.state;
    s.display.MouseDown({110, 60});
    EXPECT_EQ(ButtonScene::Shown(button), c.held) << c.kind << "/" << c.state;
    s.display.MouseUp({110, 60});
    // A push button never changes state by itself; a disabled button ignores the mouse.
    const int expected = c.state == 3 ? 3 : c.kind == 0 ? c.state : 1 - c.state;
    // A kind 1 button in state 0 ends in 1 and one in state 1 ends in 0, while kind 0 keeps its
    // state and still posts a command.
    EXPECT_EQ(button.State(), expected) << c.kind << "/" << c.state;
    EXPECT_EQ(s.Commands().size(), c.state == 3 ? 0u : 1u);
  }
}

TEST(Buttons, AStickyButtonThatIsOnIgnoresClicksUntilSwitchedOff) {
  ButtonScene s;
  TMyButton button(&s.owner, s.palette, Toggle(1, true), s.strip, 0, {}, nullptr, 0, "");
  ASSERT_TRUE(s.owner.Create());
  s.display.Click({110, 60});
  EXPECT_EQ(button.State(), 1);
  s.display.Click({110, 60});
  // A double click arrives as a message of its own, so it needs the same refusal as a single one.
  s.display.DoubleClick({110, 60});
  EXPECT_EQ(button.State(), 1);
  EXPECT_FALSE(button.Pressed());
  EXPECT_EQ(s.Commands().size(), 1u);

  button.SetOff();
  button.SetOff(); // already off: nothing more
  s.display.Pump();
  EXPECT_EQ(ButtonScene::Shown(button), kUp);
  button.SetOn();
  s.display.Pump();
  EXPECT_EQ(ButtonScene::Shown(button), kOn);
  // Three commands in all: the first click, one SetOff and the SetOn. The refused clicks and the
  // second SetOff post nothing, and the source word tells the program's changes from the user's.
  EXPECT_EQ(s.Commands(), (std::vector{ButtonScene::Command('f', 0, 1), ButtonScene::Command('f', 1, 0),
                                       ButtonScene::Command('f', 1, 1)}));
}

TEST(Buttons, APressEndsTheTitleCycleAndTheHintGoesToTheParent) {
  ButtonScene s;
  TMyButton button(&s.owner, s.palette, Toggle(0), s.strip, 0, {}, nullptr, 0, "");
  ASSERT_TRUE(s.owner.Create());
  // A move with no button pressed is enough for the hint, which carries the button's id. It must
  // be the first message the owner gets.
  s.display.MouseMove({105, 55});
  EXPECT_EQ(s.owner.received.front(), (TAnimatorOwner::TMessage{PM_HINT, 'f', 0}));
  // Set only after the move, so that it is the click and not the pointer passing over that ends
  // the cycle.
  IntroRunning = true;
  s.display.Click({110, 60});
  EXPECT_FALSE(IntroRunning);
  EXPECT_EQ(s.Commands(), (std::vector{ButtonScene::Command('f', 0, 0)}));
}

// Kind 2 from a description: the frames of the creator's table, four side by side.
TEST(Buttons, AnAnimatedButtonCyclesItsFramesWhileOnAndFreezesWhenOff) {
  ButtonScene s;
  const TBitmap strip = Strip(140, 34, {{{0, 0}, 20}, {{35, 0}, 21}, {{70, 0}, 22}, {{105, 0}, 23}}, {35, 34});
  BTNDEF def = ProgramButtons[FirstAnimatedButtonSlot];
  def.X = def.Y = 0;
  TMyButton button(&s.owner, s.palette, def, strip, 0, AnimatedButtonFrames, nullptr, 0, "");
  ASSERT_TRUE(s.owner.Create());
  // The button enters itself into the owner's animator, with itself as the object, so the
  // animator's timer drives it without further calls.
  ASSERT_EQ(s.owner.animator->Count(), 1);
  EXPECT_EQ(s.owner.animator->Object(0), &button);
  // A tick while the button is off does not move it on from frame 0.
  s.display.Advance(60);
  EXPECT_EQ(ButtonScene::Shown(button), 20);
  EXPECT_EQ(button.CurrentFrame(), 0);

  s.display.Click({10, 10}); // sticky: on
  std::vector<int> shown;
  for (int i = 0; i < 6; ++i) {
    s.display.Advance(60);
    shown.push_back(ButtonScene::Shown(button));
  }
  // A tick draws the current frame and then steps on, so the first tick after the click still
  // shows frame 0. After six ticks frame 1 is on the screen and frame 2 is next.
  EXPECT_EQ(shown, (std::vector<int>{20, 21, 22, 23, 20, 21}));
  // Off, it shows the frame that was next and stays there; on again, it goes on from that frame.
  button.SetOff();
  // Ten ticks pass, and the frame must not move.
  s.display.Advance(600);
  EXPECT_EQ(ButtonScene::Shown(button), 22);
  EXPECT_EQ(button.CurrentFrame(), 2);
  button.SetOn();
  // The first tick after switching on draws frame 2 once more before stepping, so frame 3 comes
  // only with the second.
  s.display.Advance(60);
  EXPECT_EQ(ButtonScene::Shown(button), 22);
  s.display.Advance(60);
  EXPECT_EQ(ButtonScene::Shown(button), 23);

  button.Destroy();
  // A button left in the register after its window is gone would still be ticked.
  EXPECT_EQ(s.owner.animator->Count(), 0);
}

// A button script in a scratch directory: strip (and static picture) as bitmap files.
struct ScriptButton : ButtonScene {
  TScratchDir dir;
  // Builds a bitmap file with its frames side by side, each filled with one palette index. Every
  // row is the same, so the order in which the format stores rows makes no difference.
  static std::vector<BYTE> StripFile(std::vector<BYTE> frameIndices, int w, int h) {
    TBmpSpec spec;
    spec.width = w * int(frameIndices.size());
    spec.height = h;
    for (int i = 0; i < 256; ++i)
      spec.colors.push_back({BYTE(i), BYTE(i), BYTE(i), 0});
    // Rows in a bitmap file are padded to a multiple of four bytes: a width of 5 takes 8, a width
    // of 40 stays 40.
    const int row = (spec.width + 3) / 4 * 4;
    spec.pixels.assign(std::size_t(row * h), 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < spec.width; ++x)
        spec.pixels[std::size_t(y * row + x)] = frameIndices[std::size_t(x / w)];
    return MakeBmp(spec);
  }
  // The order of the lines is fixed: file names, position, size, then one source position per
  // frame, here 8 pixels apart. The leading comment, the uneven spaces and the CR LF ends put the
  // reader to use on the way. A second call replaces the script file.
  std::string Script(const std::string& firstLine, int frameLines) {
    std::string text = "; a button\r\n" + firstLine + "\r\n 10, 20\r\n8,6\r\n";
    for (int i = 0; i < frameLines; ++i)
      text += std::to_string(i * 8) + ", 0\r\n";
    dir.Write("button.scr", {text.begin(), text.end()});
    return dir.File("button.scr");
  }
};

TEST(Buttons, AScriptButtonAnimatesThroughAllButItsLastFrameLine) {
  ScriptButton s;
  s.dir.Write("strip.bmp", ScriptButton::StripFile({30, 31, 32, 33, 34}, 8, 6));
  // State 1 switches the button on from the start, so it animates without a click.
  TMyButton button(&s.owner, 'z', false, s.palette, s.Script(s.dir.File("strip.bmp"), 5), 1, nullptr, 0);
  ASSERT_TRUE(s.owner.Create());
  EXPECT_EQ(button.GetWindowRect(), (TRect{10, 20, 18, 26}));
  // Five frame lines give four frames; index 34 of the last one never appears, and the cycle goes
  // from 33 back to 30.
  EXPECT_EQ(button.FrameCount(), 4);
  std::vector<int> shown;
  for (int i = 0; i < 6; ++i) {
    s.display.Advance(60);
    shown.push_back(ButtonScene::Shown(button));
  }
  EXPECT_EQ(shown, (std::vector<int>{30, 31, 32, 33, 30, 31}));
}

TEST(Buttons, AScriptButtonWithAStaticPictureLoadsItsStripOnlyWhileOn) {
  ScriptButton s;
  s.dir.Write("strip.bmp", ScriptButton::StripFile({40, 41, 42}, 8, 6));
  s.dir.Write("still.bmp", ScriptButton::StripFile({50}, 8, 6));
  // The first line has no third field, so with a static picture named the strip is not loaded at
  // the start. Three frame lines leave two frames to cycle, 40 and 41.
  const std::string script = s.Script(s.dir.File("strip.bmp") + " , " + s.dir.File("still.bmp"), 3);
  TMyButton button(&s.owner, 'z', false, s.palette, script, 0, nullptr, 0);
  ASSERT_TRUE(s.owner.Create());
  EXPECT_FALSE(button.StripLoaded());
  s.display.Advance(60);
  EXPECT_EQ(ButtonScene::Shown(button), 50);

  // Inside the rectangle the script gives, from (10, 20) up to but not including (18, 26).
  s.display.Click({12, 22});
  s.display.Advance(60);
  EXPECT_TRUE(button.StripLoaded());
  EXPECT_EQ(ButtonScene::Shown(button), 40);
  s.display.Advance(60);
  EXPECT_EQ(ButtonScene::Shown(button), 41);
  s.display.Click({12, 22}); // off: the next tick freezes the frame into the static picture
  s.display.Advance(60);
  // The strip is released again once the button is off, so it takes memory only while it is
  // animating.
  EXPECT_FALSE(button.StripLoaded());
  s.display.Advance(60);
  EXPECT_EQ(ButtonScene::Shown(button), 40); // frame 0 was current when it stopped, and stays in the picture
  // The frozen frame has replaced the file's picture, index 50, in the button's own bitmap. Two
  // frames had been shown, so the cycle had come round to frame 0.
  EXPECT_EQ(button.StaticBitmap().Pixel(0, 0), 40);
}

TEST(Buttons, AMissingScriptLeavesAButtonThatDrawsNothing) {
  ButtonScene s;
  TMyButton button(&s.owner, 'z', false, s.palette, "no\\such.scr", 1, nullptr, 0);
  ASSERT_TRUE(s.owner.Create());
  // The button is on, so the ticks do reach it; with no frames and no strip they must pass without
  // effect.
  s.display.Advance(120);
  EXPECT_EQ(button.FrameCount(), 0);
  EXPECT_FALSE(button.StripLoaded());
}

TEST(Buttons, TheCaptionIsDrawnOnePixelLowerWhileHeld) {
  ButtonScene s;
  RegisterProgramStrings(1);
  BTNDEF def = Toggle(1);
  def.W = 64;
  def.H = 34;
  def.CaptionId = 501;
  // Nothing is written into this strip, so any pixel of index 67 on the button belongs to the
  // caption. It is large enough for 64 by 34 pictures cut at the positions Toggle sets, the
  // farthest reaching x = 104 and y = 54.
  const TBitmap plain = Strip(128, 68, {}, {0, 0});
  TMyButton button(&s.owner, s.palette, def, plain, 0, {}, nullptr, 0, "");
  ASSERT_TRUE(s.owner.Create());
  s.display.Pump();
  // The smallest rectangle around all pixels of index 67, grown one pixel at a time; the right and
  // bottom edges lie one past the last pixel.
  auto captionBox = [&] {
    TRect box;
    for (int y = 0; y < 34; ++y)
      for (int x = 0; x < 64; ++x)
        if (button.Surface().Pixel(x, y) == 67) box = box.Union({x, y, x + 1, y + 1});
    return box;
  };
  const TRect up = captionBox();
  // Without a drawn caption all three boxes would be empty and the comparisons would prove little.
  ASSERT_FALSE(up.IsEmpty());
  s.display.MouseDown({110, 60});
  EXPECT_EQ(captionBox(), up.Offset(0, 1));
  s.display.MouseUp({110, 60});
  EXPECT_EQ(captionBox(), up);
  // The string table is shared by the whole program, so it is emptied again for the tests that
  // follow.
  RegisterStringTable(1, {});
}

TEST(Buttons, TheReleasePlaysTheClickAfterThePressStoppedTheMusic) {
  ButtonScene s;
  // Must come after the scene, whose constructor switches the effects off.
  EffectsOn = true;
  ClickInterruptedMusic = false;
  TScratchDir dir;
  const auto wave = WaveBytes(200);
  dir.Write("click.wav", {wave.begin(), wave.end()});
  TMyButton button(&s.owner, s.palette, Toggle(0), s.strip, 0, {}, nullptr, 0, dir.File("click.wav"));
  ASSERT_TRUE(s.owner.Create());
  // The list of plays may hold sounds from earlier tests, so only the growth is compared.
  const std::size_t plays = VirtualWavePlays().size();
  s.display.Click({110, 60});
  ASSERT_EQ(VirtualWavePlays().size(), plays + 1);
  EXPECT_EQ(VirtualWavePlays().back().file, dir.File("click.wav"));
  // The device is held after the click and given back when the button is destroyed.
  EXPECT_NE(button.SoundDevice(), 0u);
  button.Destroy();
  EXPECT_EQ(button.SoundDevice(), 0u);
  EffectsOn = false;
}

} // namespace

namespace {

// Parses the script from memory, so these cases need no files on disk and the bitmap names in them
// need not exist.
TBUTTONSCRIPT Read(const std::string& text) {
  auto script = TScriptFile::FromBytes(std::vector<std::uint8_t>(text.begin(), text.end()));
  return ReadButtonScript(*script);
}

TEST(ButtonScripts, FilesPositionSizeAndFrames) {
  // The strip is loaded at once when no static picture is named, whatever the third field says;
  // only with a static picture does that field decide.
  struct Case {
    std::string firstLine;
    std::string strip, still;
    bool loadNow;
  } cases[] = {
      {"a.bmp", "a.bmp", "", true},
      {" a.bmp , b.bmp ", "a.bmp", "b.bmp", false}, // with a static picture a missing third field is 0
      {"a.bmp, b.bmp, 1", "a.bmp", "b.bmp", true},
      {"a.bmp, b.bmp, 0", "a.bmp", "b.bmp", false},
      {"a.bmp, NUL, 0", "a.bmp", "", true}, // the placeholder names no static picture
      {"a.bmp,, 0", "a.bmp", "", true},
  };
  for (const Case& c : cases) {
    const TBUTTONSCRIPT b = Read(c.firstLine + "\n1,2\n3,4\n");
    EXPECT_EQ(b.StripFile, c.strip) << c.firstLine;
    EXPECT_EQ(b.StaticFile, c.still) << c.firstLine;
    EXPECT_EQ(b.LoadStripNow, c.loadNow) << c.firstLine;
    EXPECT_EQ((std::vector<int>{b.X, b.Y, b.W, b.H}), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(b.FrameCount, 0);
  }
  // At most 250 frame lines are kept; a script without frames has none to cycle.
  std::string many = "a.bmp\n0,0\n8,8\n";
  // Fifty lines too many; each x is the line's own number, which shows which lines were kept.
  for (int i = 0; i < 300; ++i)
    many += std::to_string(i) + ",7\n";
  const TBUTTONSCRIPT b = Read(many);
  // Of the 250 lines kept, the last, with index 249, is stored but not counted among the frames to
  // cycle.
  EXPECT_EQ(b.FrameCount, 249);
  EXPECT_EQ(b.Frames[249], (TPoint{249, 7}));
  // A single frame line is also the last one, so nothing is left to cycle.
  EXPECT_EQ(Read("a.bmp\n0,0\n8,8\n5,5\n").FrameCount, 0);
}

TEST(ButtonScripts, TheHelpScreensDescriptionLine) {
  std::string line = "10, 20, 30, 40, 1, 2, 3, 4, 5, 6, 7";
  // The reader gets a pointer into a writable buffer, so the line is a std::string of the test's
  // own and not a literal.
  const BTNDEF def = ReadButtonDef(line.data());
  // The id is not in the line; the reader sets it for a description of this form.
  EXPECT_EQ(def.Id, 200);
  EXPECT_EQ((std::vector<int>{def.X, def.Y, def.W, def.H}), (std::vector<int>{10, 20, 30, 40}));
  EXPECT_EQ(def.UpPos, (TPoint{1, 2}));
  EXPECT_EQ(def.OnPos, (TPoint{5, 6}));
  EXPECT_EQ(def.DimPos, (TPoint{7, 0})); // a missing field is 0
}

} // namespace
