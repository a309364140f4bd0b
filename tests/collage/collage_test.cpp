// @file Scenes and scene objects on the virtual display: scripts read from a scratch kit, objects driven by
// a frame's animator, the title cycle and its transition effects.
#include "images/bmpfile.h"
#include "messages/messages.h"
#include "platform/sys/files.h"
#include "platform/win/virtual_display.h"
#include "scenes/animator.h"
#include "scenes/collage.h"
#include "scenes/sound.h"
#include "scenes/transition.h"
#include "stand_in_frame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace {

// Builds scenes from small scripts and pictures and checks what they do by screen pixels, window
// places, hints and wave plays. A test writes its files to the scratch kit, lets MakeScene or
// MakeObject create the windows, then moves virtual time with display.Advance; the frame's timer
// passes each tick on as PM_ANIMATE. The mouse and the screen use display coordinates, while
// scripts count from the scene's top, 43 pixels lower. Globals such as IntroRunning, DesignMode
// and EyeBitmaps outlive a test, so the fixture or the test has to put them back.
constexpr BYTE White = 255;

// Palette of the test pictures: 0 black, 255 white, distinct colours between.
std::vector<RGBQUAD> TestColors() {
  // The new entries are all zero, which makes index 0 black without a line of its own. The first
  // field of RGBQUAD is blue, and it holds i, so no two entries between 1 and 254 are equal.
  std::vector<RGBQUAD> colors(256);
  for (int i = 1; i < 255; ++i)
    colors[std::size_t(i)] = {BYTE(i), BYTE((i * 7) % 251), BYTE(100), 0};
  colors[255] = {255, 255, 255, 0};
  return colors;
}

// Keeps the same colours at the same indexes as the pictures, so a test can compare a screen pixel
// directly with the index it drew. The fields are copied by name because PALETTEENTRY starts with
// red and RGBQUAD with blue.
TPalette TestPalette() {
  std::vector<PALETTEENTRY> entries;
  for (const RGBQUAD& c : TestColors())
    entries.push_back({c.rgbRed, c.rgbGreen, c.rgbBlue, 0});
  return TPalette(entries);
}

// A scratch kit that is the current directory while it exists.
class TSceneKit {
public:
  TSceneKit() {
    std::random_device random;
    // The random number keeps test processes that run at the same time out of each other's folder.
    dir_ = std::filesystem::temp_directory_path() / ("likoton-collage-" + std::to_string(random()));
    std::filesystem::create_directories(dir_ / "collag");
    previous_ = GetCurrentDir();
    // Scripts name their files by relative paths such as collag\back.bmp, so these resolve only
    // while the kit is the current directory.
    SetCurrentDir(dir_.string());
  }
  ~TSceneKit() {
    // Leaves the folder before deleting it, since Windows does not remove a process's current
    // directory.
    SetCurrentDir(previous_);
    std::filesystem::remove_all(dir_);
  }
  void Text(const std::string& relative, const std::string& text) const {
    // Binary mode keeps each line end a single \n. The temporary stream closes at the end of the
    // statement, so the file is complete before a scene reads it. Only the collag folder exists,
    // and a path into another one would write nothing.
    std::ofstream(dir_ / relative, std::ios::binary) << text;
  }
  // A picture filled with one colour index.
  void Picture(const std::string& relative, int width, int height, BYTE color) const {
    PictureOf(relative, width, height, [&](int, int) { return color; });
  }
  // Calls pixel(x, y) once for each pixel, row by row. The rows in memory have no padding, so
  // pixel x, y is at y * width + x.
  template <class Pixel> void PictureOf(const std::string& relative, int width, int height, Pixel pixel) const {
    TDib8 image{width, height, TestColors(), std::vector<BYTE>(std::size_t(width) * std::size_t(height))};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        image.pixels[std::size_t(y * width + x)] = pixel(x, y);
    WriteBmpFile((dir_ / relative).string(), image);
  }

private:
  std::filesystem::path dir_;
  std::string previous_;
};

// The frame's stand-in: a 640 x 480 top-level window whose animator ticks every 60 ms and which records
// the hints it gets.
class TTestFrame : public TStandInFrame {
public:
  // Creating the window here, not in the base class, lets WM_CREATE reach the override below and
  // find the animator member already constructed.
  TTestFrame() { Create(); }
  // The window has to go while this class is still whole: once the base destructor runs,
  // WM_DESTROY would no longer reach this WindowProc.
  ~TTestFrame() override { Destroy(); }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    switch (msg) {
    case WM_CREATE:
      animator = std::make_unique<TAnimator>(GetHandle(), 1, 60);
      break;
    case WM_DESTROY:
      animator.reset();
      break;
    case WM_TIMER:
      // Only timer 1, the id given to the animator above, drives the objects. SendMessage returns
      // when the window has finished its step, and only then is the next window asked for, so an
      // object may unregister during its own step.
      if (wParam == 1)
        while (const HWND window = animator->NextWindow())
          ::SendMessage(window, PM_ANIMATE, 0, 0);
      return 0;
    case WM_ACTIVATEAPP: // passed on to the scene, as the frame does
      for (TWindow* child : Children())
        child->SendMessage(msg, wParam, lParam);
      return 0;
    case PM_REGISTER:
      return animator->AddWindow(HWND(wParam), LParamToPointer<void>(lParam));
    case PM_UNREGISTER:
      return animator->RemoveWindow(HWND(wParam));
    case PM_HINT:
      // Copies the text while the message is handled, so the sender's string need not live longer.
      // Other kinds of hint are kept as their number in decimal.
      hints.push_back(WORD(wParam) == HINT_TEXT ? LParamToPointer<const char>(lParam) : std::to_string(wParam));
      return 0;
    default:
      break;
    }
    // Creation and destruction come here too, after the animator has been made or released.
    return TStandInFrame::WindowProc(msg, wParam, lParam);
  }
  std::unique_ptr<TAnimator> animator;
  std::vector<std::string> hints;
};

// A scene script: background, effect, duration, three texts, music, loop flag, two numbers, a text, then
// the object lines.
std::string SceneScript(const std::string& background, const std::string& effect,
                        const std::vector<std::string>& objects = {}, const std::string& duration = "1000") {
  std::string text = background + "\n" + effect + "\n" + duration + "\nNUL\nNUL\nNUL\nNUL\n0\n0\n0\nNUL\n";
  for (const std::string& object : objects)
    text += object + "\n";
  return text;
}

// An object script: strip, place and size, then lines 2-11 as given, then sections.
std::string ObjectScript(const std::string& strip, const std::string& place, const std::string& transparent,
                         const std::string& sections, const std::string& hint = "NUL",
                         const std::string& cursor = "NUL") {
  return strip + "\n" + place + "\n0\nNUL\n" + hint + "\n" + cursor + "\n0\n0\n0\nNUL\nNUL\n" + transparent + "\n" +
         sections;
}

// The member order matters, as members are destroyed in reverse: the scene goes before its frame,
// the frame before the kit's files, and the display last.
struct TSceneTest : testing::Test {
  TSceneTest() {
    IntroRunning = false;
    TitlePicture = 0;
    kit.Picture("collag/back.bmp", 640, 345, 10);
  }
  ~TSceneTest() override {
    // Ends a running effect before its scene is destroyed, so that no effect timer outlasts the
    // scene.
    StopTransition();
    scene.reset();
  }
  TCollage& MakeScene(const std::string& script) {
    kit.Text("collag/scene.scr", script);
    // The new scene object is constructed before the old one is destroyed, and the new window is
    // created only after that. References to the old scene or its objects are dead from here on.
    scene =
        std::make_unique<TCollage>(&frame, 998, "collag\\scene.scr", TRect{0, 43, 640, 388}, palette, true, 345, 345);
    scene->Create();
    display.Pump();
    return *scene;
  }
  // at() throws on a bad index, so a missing object fails the test instead of reading past the
  // list.
  TCollObject& Object(std::size_t i) { return *scene->Objects().at(i); }
  BYTE ScenePixel(int x, int y) const { return display.ScreenPixel(x, 43 + y); }

  TVirtualDisplay display;
  TSceneKit kit;
  TPalette palette = TestPalette();
  TTestFrame frame;
  std::unique_ptr<TCollage> scene;
};

TEST_F(TSceneTest, ReadsTheScriptAndShowsTheBackground) {
  // NUL stands for no value: the effect number becomes -1 and the duration falls back to 1000.
  TCollage& s = MakeScene(SceneScript("collag\\back.bmp", "NUL", {}, "NUL"));
  EXPECT_EQ(s.EffectNumber(), -1);
  EXPECT_EQ(s.EffectDuration(), 1000);
  EXPECT_EQ(ScenePixel(320, 100), 10);
}

TEST_F(TSceneTest, AMissingScriptGivesABlackSceneWithoutObjects) {
  // Built by hand because MakeScene would write the script that has to be missing here.
  scene = std::make_unique<TCollage>(&frame, 998, "collag\\none.scr", TRect{0, 43, 640, 388}, palette, true, 1, 1);
  scene->Create();
  display.Pump();
  EXPECT_TRUE(scene->Objects().empty());
  EXPECT_EQ(ScenePixel(320, 100), 0);
}

TEST_F(TSceneTest, ObjectsAppearOnlyFromTheLinesAfterTheHeader) {
  kit.Picture("collag/obj.bmp", 20, 20, 30);
  // The object's files do exist, so an empty list can only come from the place of its line in the
  // scene script.
  kit.Text("collag/o.scr", ObjectScript("collag\\obj.bmp", "100, 100, 20, 20", "NUL", ""));
  // Ten header lines only: the object line is line 10, the closing text.
  std::string short_ = "collag\\back.bmp\nNUL\n1000\nNUL\nNUL\nNUL\nNUL\n0\n0\n0\n";
  TCollage& s = MakeScene(short_ + "collag\\o.scr, 5\n");
  EXPECT_TRUE(s.Objects().empty());
}

// Objects appear when the scene's transition effect ends; a scene that runs no effect (none in its script, or
// the intro is over) shows them at once.
TEST_F(TSceneTest, ObjectsAppearWhenTheTransitionEndsOrAtOnceWithoutOne) {
  kit.Picture("collag/obj.bmp", 20, 20, 30);
  kit.Text("collag/o.scr", ObjectScript("collag\\obj.bmp", "100, 100, 20, 20", "NUL", ""));
  // Three lines give two objects, as NUL is skipped. The number after the path becomes the id, 5
  // for the first, and a line without one gives 0.
  const std::vector<std::string> objects = {"collag\\o.scr, 5, x", "NUL", "collag\\o.scr"};
  const struct {
    const char* effect;
    bool intro, waits;
  } cases[] = {{"2", true, true}, {"NUL", true, false}, {"2", false, false}, {"NUL", false, false}};
  // The effect needs a title picture to reveal; without one the objects would appear at once and
  // the waiting case could not be seen.
  EyeBitmaps[0] = TBitmap(40, 20);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.effect) + (c.intro ? " during the intro" : " after the intro"));
    IntroRunning = c.intro;
    TCollage& s = MakeScene(SceneScript("collag\\back.bmp", c.effect, objects));
    ASSERT_EQ(s.Objects().size(), 2u);
    // A handle of 0 means that the object has been read from its script but has no window yet.
    EXPECT_EQ(Object(0).GetHandle() == 0u, c.waits);
    // Sent by hand in every case, also where the objects are already shown; there it must not
    // disturb them.
    s.SendMessage(PM_TRANSITIONDONE);
    IntroRunning = false;
    display.Advance(60);
    EXPECT_NE(Object(0).GetHandle(), 0u);
    EXPECT_EQ(Object(0).Attr.Id, 5);
    EXPECT_EQ(Object(1).Attr.Id, 0);
    EXPECT_EQ(ScenePixel(110, 110), 30);
    // The fixture cleans up only once per test, so each case has to end its own effect and scene.
    StopTransition();
    scene.reset();
  }
  EyeBitmaps[0].Delete();
}

// During the intro, a scene whose effect has nothing to reveal (no title picture) or nothing to run on (no
// background) shows its objects at once, as a scene without an effect does; an effect number above the
// last one runs without end, and the objects wait for it.
TEST_F(TSceneTest, ObjectsAppearAtOnceWhenTheEffectCannotRun) {
  kit.Picture("collag/obj.bmp", 20, 20, 30);
  kit.Text("collag/o.scr", ObjectScript("collag\\obj.bmp", "100, 100, 20, 20", "NUL", ""));
  const struct {
    const char* what;
    const char* background;
    const char* effect;
    bool titlePicture, waits;
  } cases[] = {
      {"no title picture", "collag\\back.bmp", "2", false, false},
      {"no background", "NUL", "2", true, false},
      {"a missing background", "collag\\none.bmp", "2", true, false},
      {"effect 20", "collag\\back.bmp", "20", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.titlePicture) EyeBitmaps[0] = TBitmap(40, 20);
    IntroRunning = true;
    TCollage& s = MakeScene(SceneScript(c.background, c.effect, {"collag\\o.scr, 5"}));
    // Three times the 1000 ms of the script, long enough for an effect that can end to have ended.
    display.Advance(3000);
    ASSERT_EQ(s.Objects().size(), 1u);
    EXPECT_EQ(Object(0).GetHandle() == 0u, c.waits);
    StopTransition();
    scene.reset();
    EyeBitmaps[0].Delete();
  }
}

TEST_F(TSceneTest, TheTitleCycleRunsEffectsAndPicturesInOrderUntilAClick) {
  for (int i = 0; i < 4; ++i)
    EyeBitmaps[std::size_t(i)] = TBitmap(40, 20);
  IntroRunning = true;
  // The short duration of 200 ms lets ten effects pass within the loop's limit.
  TCollage& s = MakeScene(SceneScript("collag\\back.bmp", "9", {}, "200"));
  std::vector<int> effects, pictures;
  // The limit of 400 ticks, 24 seconds of virtual time, makes a stalled cycle fail instead of
  // running for ever.
  for (int tick = 0; tick < 400 && effects.size() < 10; ++tick) {
    // An effect lasts several ticks but is recorded once, when the effect or the picture differs
    // from the last pair. Testing for empty lists first keeps back() valid.
    if (TransitionState.TimerId != 0 &&
        (effects.empty() || TransitionState.Effect != effects.back() || TitlePicture != pictures.back())) {
      effects.push_back(TransitionState.Effect);
      pictures.push_back(TitlePicture);
    }
    display.Advance(60);
  }
  // The cycle starts with the script's effect 9 and then goes on at 2, while the pictures count 0
  // to 3 on their own.
  EXPECT_EQ(effects, (std::vector<int>{9, 2, 3, 4, 5, 6, 7, 8, 9, 2}));
  EXPECT_EQ(pictures, (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3, 0, 1}));

  display.Click({10, 60});
  EXPECT_FALSE(IntroRunning);
  EXPECT_EQ(TransitionState.TimerId, 0u);
  // After the click the scene must stay as it is, so the number is kept and compared again 3
  // seconds later.
  const int effect = s.EffectNumber();
  display.Advance(3000);
  EXPECT_EQ(TransitionState.TimerId, 0u);
  EXPECT_EQ(s.EffectNumber(), effect);
  for (TBitmap& bitmap : EyeBitmaps)
    bitmap.Delete();
}

TEST_F(TSceneTest, ASceneWithoutAnEffectNeverStartsOneDuringTheIntro) {
  EyeBitmaps[0] = TBitmap(40, 20);
  IntroRunning = true;
  MakeScene(SceneScript("collag\\back.bmp", "NUL"));
  display.Advance(600);
  EXPECT_EQ(TransitionState.TimerId, 0u);
  EyeBitmaps[0].Delete();
}

TEST_F(TSceneTest, TheFinishedNotificationRemovesExactlyThatObject) {
  kit.Picture("collag/obj.bmp", 20, 20, 30);
  kit.Text("collag/o.scr", ObjectScript("collag\\obj.bmp", "100, 100, 20, 20", "NUL", ""));
  TCollage& s =
      MakeScene(SceneScript("collag\\back.bmp", "NUL", {"collag\\o.scr, 1", "collag\\o.scr, 2", "collag\\o.scr, 3"}));
  s.SendMessage(PM_TRANSITIONDONE);
  // Serves only as an address that names the object in the messages. After the first
  // OBJECT_FINISHED the object is gone, so it must not be dereferenced any more.
  const TCollObject* middle = &Object(1);
  s.PostMessage(PM_OBJECTNOTIFY, OBJECT_CLICKED, PointerToLParam(middle));
  display.Pump();
  EXPECT_EQ(s.Objects().size(), 3u);
  s.PostMessage(PM_OBJECTNOTIFY, OBJECT_FINISHED, PointerToLParam(middle));
  s.PostMessage(PM_OBJECTNOTIFY, OBJECT_FINISHED, PointerToLParam(middle)); // a second one finds nothing
  display.Pump();
  ASSERT_EQ(s.Objects().size(), 2u);
  EXPECT_EQ(Object(0).Attr.Id, 1);
  EXPECT_EQ(Object(1).Attr.Id, 3);
  EXPECT_EQ(frame.animator->Count(), 3); // the scene and the two objects that are left
}

TEST_F(TSceneTest, ARightDoubleClickTogglesDesignModeAndANewSceneClearsIt) {
  MakeScene(SceneScript("collag\\back.bmp", "NUL"));
  display.DoubleClick({300, 200}, TMouseButton::Right);
  EXPECT_TRUE(DesignMode);
  // The old scene goes first, so the cleared flag is the work of the new one.
  scene.reset();
  MakeScene(SceneScript("collag\\back.bmp", "NUL"));
  EXPECT_FALSE(DesignMode);
}

// A 22050 Hz 8-bit mono PCM wave of `ms` milliseconds.
std::string Wave(int ms) {
  // One byte per sample: 1000 ms gives 22050 bytes, 500 ms gives 11025.
  const std::uint32_t samples = std::uint32_t(22050 * ms / 1000);
  // Shifts the bytes out lowest first, as RIFF stores numbers, whatever the byte order of the
  // machine.
  auto u32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto u16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  // The 36 counts what follows the size field before the samples: 4 bytes of WAVE, 24 of the
  // format chunk and 8 of the data header. A sample of 128 is silence in 8-bit PCM.
  return "RIFF" + u32(36 + samples) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(22050) + u32(22050) + u16(1) +
         u16(8) + "data" + u32(samples) + std::string(samples, char(128));
}

std::string MusicScene(const std::string& music, const std::string& loop) {
  return "collag\\back.bmp\nNUL\n1000\nNUL\nNUL\nNUL\n" + music + "\n" + loop + "\n0\n0\nNUL\n";
}

TEST_F(TSceneTest, MusicStartsWithTheSceneLoopsAndResumesWhereTheSwitchStoppedIt) {
  kit.Text("collag/music.wav", Wave(1000));
  MakeScene(MusicScene("collag\\music.wav", "1"));
  ASSERT_EQ(VirtualWavePlays().size(), 1u);
  EXPECT_EQ(VirtualWavePlays()[0].from, 0u);
  display.Advance(1100); // the end: played again from the start
  ASSERT_EQ(VirtualWavePlays().size(), 2u);
  EXPECT_EQ(VirtualWavePlays()[1].from, 0u);

  // The second play began at 1000 ms, so at 1400 ms it stands at 400. The 5 seconds spent inactive
  // must not count, and the tolerance of 60 is one animator tick.
  display.Advance(300);
  display.SetApplicationActive(false);
  EXPECT_TRUE(VirtualWaveDevices().empty());
  display.Advance(5000);
  MusicOn = true;
  display.SetApplicationActive(true);
  ASSERT_EQ(VirtualWavePlays().size(), 3u);
  EXPECT_NEAR(double(VirtualWavePlays()[2].from), 400.0, 60.0);
}

TEST_F(TSceneTest, MusicWithoutLoopEndsAndAMissingFileIsSilent) {
  kit.Text("collag/music.wav", Wave(500));
  MakeScene(MusicScene("collag\\music.wav", "0"));
  display.Advance(700);
  EXPECT_EQ(VirtualWavePlays().size(), 1u);
  EXPECT_TRUE(VirtualWaveDevices().empty());

  scene.reset();
  MakeScene(MusicScene("collag\\missing.wav", "1"));
  display.Advance(700);
  // The list of plays belongs to the display and still holds the one from the first scene, so a
  // missing file must leave it at 1.
  EXPECT_EQ(VirtualWavePlays().size(), 1u);
  EXPECT_TRUE(VirtualWaveDevices().empty());
}

// ---- Objects -----------------------------------------------------------------------------------

struct TObjectTest : TSceneTest {
  // Puts one object with id 7 into a fresh scene without an effect. The reference it returns is
  // valid until the next call, which replaces the scene.
  TCollObject& MakeObject(const std::string& script) {
    kit.Text("collag/o.scr", script);
    MakeScene(SceneScript("collag\\back.bmp", "NUL", {"collag\\o.scr, 7"}));
    scene->SendMessage(PM_TRANSITIONDONE);
    display.Pump();
    return Object(0);
  }
  // The object's place in the scene.
  TPoint Place(const TCollObject& object) const {
    TRect r;
    GetWindowRect(object.GetHandle(), r);
    // Window rectangles are in display coordinates; taking off 43 gives the numbers used in the
    // script.
    return {r.left, r.top - 43};
  }
  TSize Size(const TCollObject& object) const {
    TRect r;
    GetWindowRect(object.GetHandle(), r);
    return {r.right - r.left, r.bottom - r.top};
  }
};

TEST_F(TObjectTest, APathMovesStepByStepAndStopsOnCodeTwo) {
  kit.Picture("collag/obj.bmp", 20, 20, 30);
  TCollObject& o =
      MakeObject(ObjectScript("collag\\obj.bmp", "0, 0, 20, 20", "NUL", "#\n2\n10, 10, 0\n20, 10, 0\n30, 10, 2\n"));
  std::vector<int> xs;
  for (int tick = 0; tick < 10; ++tick) {
    display.Advance(60);
    xs.push_back(Place(o).x);
  }
  // With a period of 2 the first move comes on the second tick and each place lasts two ticks. The
  // line with code 2 only stops the path: its own x of 30 is never taken.
  EXPECT_EQ(xs, (std::vector<int>{0, 10, 10, 20, 20, 20, 20, 20, 20, 20}));
}

TEST_F(TObjectTest, ShrinkingReachesHalfSizeAndNeverGrows) {
  kit.Picture("collag/obj.bmp", 40, 20, 30);
  // The shrink step is consumed at once; the next step holds the object in place.
  TCollObject& o =
      MakeObject(ObjectScript("collag\\obj.bmp", "100, 100, 40, 20", "NUL", "#\n2\n40, 50, 5\n100, 100, 2\n"));
  // Runs 45 ticks. Zoom counts in thousandths, so 500 turns 40 x 20 into 20 x 10.
  display.Advance(60 * 45);
  EXPECT_EQ(o.Zoom(), 500);
  EXPECT_EQ(Size(o).cx, 20);
  EXPECT_EQ(Size(o).cy, 10);
  // The area the object gave up shows the background again.
  EXPECT_EQ(ScenePixel(135, 115), 10);
  // The object keeps its upper left corner. Had it shrunk towards its middle, it would start at
  // 110, 105 and this pixel would show the background.
  EXPECT_EQ(ScenePixel(101, 101), 30);

  TCollObject& g =
      MakeObject(ObjectScript("collag\\obj.bmp", "100, 100, 40, 20", "NUL", "#\n2\n40, 150, 5\n100, 100, 2\n"));
  display.Advance(60 * 45);
  EXPECT_EQ(g.Zoom(), 1000);
  EXPECT_EQ(Size(g).cx, 40);
}

TEST_F(TObjectTest, CodeFourRemovesTheObjectAfterItsLastPlace) {
  kit.Picture("collag/obj.bmp", 20, 20, 30);
  // With a period of 1 each tick takes the next place, 10 and then 50. The 0, 0 on the line with
  // code 4 is not a place to move to.
  TCollObject& o =
      MakeObject(ObjectScript("collag\\obj.bmp", "0, 0, 20, 20", "NUL", "#\n1\n10, 10, 0\n50, 10, 0\n0, 0, 4\n"));
  display.Advance(60);
  EXPECT_EQ(Place(o).x, 10);
  display.Advance(60);
  EXPECT_EQ(Place(o).x, 50);
  display.Advance(120);
  EXPECT_TRUE(scene->Objects().empty());
  EXPECT_EQ(frame.animator->Count(), 1); // only the scene
}

TEST_F(TObjectTest, FramesCycleByTheirPeriodAndASingleFrameStays) {
  // Three frames of 20 pixels side by side, in colours 30, 31 and 32, so one pixel tells which
  // frame is shown.
  kit.PictureOf("collag/obj.bmp", 60, 20, [](int x, int) { return BYTE(30 + x / 20); });
  TCollObject& o =
      MakeObject(ObjectScript("collag\\obj.bmp", "100, 100, 20, 20", "NUL", "$\n1, 2\n0, 0\n20, 0\n40, 0\n"));
  std::vector<int> shown;
  for (int tick = 0; tick < 6; ++tick) {
    display.Advance(60);
    shown.push_back(ScenePixel(105, 105));
  }
  EXPECT_EQ(o.Frames().size(), 3u);
  // Starts at frame 1; each frame stays two ticks (painted before the frame advances).
  EXPECT_EQ(shown, (std::vector<int>{31, 31, 32, 32, 30, 30}));

  // NUL replaces the start and the period. The only frame begins at x = 20 in the strip, so its
  // index is 0 but its colour 31.
  TCollObject& one = MakeObject(ObjectScript("collag\\obj.bmp", "100, 100, 20, 20", "NUL", "$\nNUL\n20, 0\n"));
  display.Advance(600);
  EXPECT_EQ(one.FrameIndex(), 0);
  EXPECT_EQ(ScenePixel(105, 105), 31);
}

TEST_F(TObjectTest, ATransparentObjectShowsTheSceneBackgroundNotOtherObjects) {
  // The two background colours meet at x = 110, under the ring's hole, which spans 104 to 115. The
  // hole must therefore show the right part of the background, not just one of its colours.
  kit.PictureOf("collag/back.bmp", 640, 345, [](int x, int) { return BYTE(x < 110 ? 10 : 11); });
  kit.Picture("collag/solid.bmp", 40, 40, 40);
  // A ring: colour 50 around a transparent (index 20) middle.
  kit.PictureOf("collag/ring.bmp", 20, 20,
                [](int x, int y) { return BYTE(x < 4 || y < 4 || x >= 16 || y >= 16 ? 50 : 20); });
  kit.Text("collag/solid.scr", ObjectScript("collag\\solid.bmp", "90, 90, 40, 40", "NUL", ""));
  kit.Text("collag/ring.scr", ObjectScript("collag\\ring.bmp", "100, 100, 20, 20", "20", ""));
  MakeScene(SceneScript("collag\\back.bmp", "NUL", {"collag\\solid.scr", "collag\\ring.scr"}));
  scene->SendMessage(PM_TRANSITIONDONE);
  display.Advance(60);
  EXPECT_EQ(ScenePixel(92, 92), 40);   // the opaque object
  EXPECT_EQ(ScenePixel(101, 101), 50); // the ring
  EXPECT_EQ(ScenePixel(105, 110), 10); // inside the ring: the background, not the object beneath
  EXPECT_EQ(ScenePixel(112, 110), 11);
}

TEST_F(TObjectTest, HintCursorAndNotifications) {
  kit.Picture("collag/obj.bmp", 20, 20, 30);
  TCollObject& o = MakeObject(ObjectScript("collag\\obj.bmp", "100, 100, 20, 20", "NUL", "", "A hint", "HANDCURS"));
  // Row 153 on the display is row 110 of the scene, inside the object.
  display.MouseMove({110, 153});
  ASSERT_FALSE(frame.hints.empty());
  EXPECT_EQ(frame.hints.back(), "A hint");
  EXPECT_EQ(display.ShownCursor(), LoadCursor(HINSTANCE{1}, "HANDCURS"));
  // A click on an object ends the intro just as one on the scene does, and the object stays.
  IntroRunning = true;
  display.Click({110, 153});
  EXPECT_FALSE(IntroRunning);
  EXPECT_EQ(scene->Objects().size(), 1u);
  EXPECT_EQ(o.HintText(), "A hint");
}

TEST_F(TObjectTest, InDesignModeADragMovesTheObjectByTheMouseAndTheHintTellsWhere) {
  kit.Picture("collag/obj.bmp", 20, 20, 30);
  TCollObject& o = MakeObject(ObjectScript("collag\\obj.bmp", "100, 100, 20, 20", "NUL", ""));
  // Set only after the scene exists, because a new scene clears the flag.
  DesignMode = true;
  display.MouseMove({110, 153});
  EXPECT_EQ(frame.hints.back(), " x = 100 y = 100");
  display.MouseDown({110, 153});
  // The mouse moves by +7 and -5, which takes the object from 100, 100 to 107, 95.
  display.MouseMove({117, 148});
  display.MouseUp({117, 148});
  EXPECT_EQ(Place(o).x, 107);
  EXPECT_EQ(Place(o).y, 95);
  // This point is still over the object in its new place, so the next hint reports the moved
  // position.
  display.MouseMove({118, 149});
  EXPECT_EQ(frame.hints.back(), " x = 107 y = 95");
  DesignMode = false;
}

} // namespace
