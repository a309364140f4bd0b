// @file Click sounds and scene music on the virtual wave device: a click stops the music and it resumes
// where it stopped, looping, effects and music switches, application switches, missing files.
#include "../win/recorder.h"
#include "scenes/sound.h"
#include "wave_files.h"

#include <gtest/gtest.h>

namespace {

// A scene window whose music answers its notifications, and a button window with a click sound.
struct SoundScene {
  TWaveDir dir;
  TVirtualDisplay display;
  TLog log;
  TRecorder scene{nullptr, log, {0, 0, 100, 100}};
  TRecorder button{&scene, log, {0, 0, 10, 10}};
  TSceneMusic music;
  TClickSound click;

  explicit SoundScene(unsigned musicMs = 5000, bool loop = false) {
    MusicOn = true;
    EffectsOn = true;
    CurrentMusicDevice = 0;
    ClickInterruptedMusic = false;
    ClickPosition = 0;
    scene.only = button.only = {MM_MCINOTIFY};
    scene.handler = [this](UINT msg, WPARAM wParam, LPARAM, bool&) -> LRESULT {
      if (msg == MM_MCINOTIFY) MusicNotify(music, wParam);
      return 0;
    };
    button.handler = [this](UINT msg, WPARAM wParam, LPARAM, bool&) -> LRESULT {
      if (msg == MM_MCINOTIFY) RewindClick(click, wParam);
      return 0;
    };
    scene.Create();
    music.file = dir.Write("sound/music.wav", WaveBytes(musicMs));
    music.allowed = WaveAvailable();
    music.loop = loop;
    music.owner = scene.GetHandle();
    click.file = dir.Write("sound/click.wav", WaveBytes(300));
    click.owner = button.GetHandle();
  }
  ~SoundScene() {
    CloseClick(click);
    CloseSceneMusic(music);
  }

  void Press() {
    PressClick(click);
    ReleaseClick(click);
    display.Pump();
  }
  // The music device's state, if one is open.
  std::optional<TVirtualWaveDevice> Music() const {
    for (const TVirtualWaveDevice& d : VirtualWaveDevices())
      if (d.device == music.device && d.device == CurrentMusicDevice) return d;
    return std::nullopt;
  }
  const TVirtualWavePlay& LastPlay() const { return VirtualWavePlays().back(); }
};

TEST(Sound, AClickStopsTheMusicWhichResumesWhereItStoppedAfterACategoryCommand) {
  SoundScene s;
  StartSceneMusic(s.music);
  ASSERT_TRUE(s.Music());
  s.display.Advance(1200);
  const DWORD pressTime = s.display.Now();
  s.Press();
  EXPECT_FALSE(s.Music());
  EXPECT_TRUE(ClickInterruptedMusic);
  EXPECT_EQ(ClickPosition, 1200u);
  EXPECT_EQ(s.LastPlay().file, s.click.file);
  EXPECT_TRUE(s.LastPlay().waited);
  EXPECT_EQ(s.display.Now(), pressTime + 300); // the click held the interface for its length
  // The finished click was rewound and stays open for the next press.
  for (const TVirtualWaveDevice& d : VirtualWaveDevices()) {
    if (d.device == s.click.device) {
      EXPECT_EQ(d.position, 0u);
    }
  }

  MusicStep(s.music);
  ASSERT_TRUE(s.Music());
  EXPECT_TRUE(s.Music()->playing);
  EXPECT_EQ(s.LastPlay().file, s.music.file);
  EXPECT_EQ(s.LastPlay().from, 1200u);
  EXPECT_FALSE(ClickInterruptedMusic);
  s.display.Advance(500);
  EXPECT_EQ(s.Music()->position, 1700u);

  // A second press plays the same click device again from its start.
  const MCIDEVICEID clickDevice = s.click.device;
  s.Press();
  EXPECT_EQ(s.click.device, clickDevice);
  EXPECT_EQ(s.LastPlay().from, 0u);
}

TEST(Sound, WithEffectsOffAPressLeavesTheMusicPlaying) {
  SoundScene s;
  StartSceneMusic(s.music);
  EffectsOn = false;
  s.display.Advance(800);
  s.Press();
  ASSERT_TRUE(s.Music());
  EXPECT_TRUE(s.Music()->playing);
  EXPECT_EQ(s.Music()->position, 800u);
  EXPECT_FALSE(ClickInterruptedMusic);
  EXPECT_EQ(s.click.device, 0u);
  // Switching effects on again plays clicks; the music stops for them.
  EffectsOn = true;
  s.Press();
  EXPECT_FALSE(s.Music());
  EXPECT_EQ(s.LastPlay().file, s.click.file);
}

TEST(Sound, ApplicationSwitchSuspendsAndResumesWhereTheMusicStopped) {
  SoundScene s;
  StartSceneMusic(s.music);
  s.display.Advance(2000);
  MusicActivateApp(s.music, false);
  EXPECT_FALSE(s.Music());
  EXPECT_TRUE(s.music.suspended);
  EXPECT_EQ(s.music.savedPosition, 2000u);
  s.display.Advance(10000);
  MusicActivateApp(s.music, true);
  ASSERT_TRUE(s.Music());
  EXPECT_EQ(s.LastPlay().from, 2000u);
  EXPECT_FALSE(s.music.suspended);
  // Activation while the music plays leaves it alone: one piece plays, from where it is.
  s.display.Advance(100);
  const std::size_t plays = VirtualWavePlays().size();
  MusicActivateApp(s.music, true);
  EXPECT_EQ(VirtualWavePlays().size(), plays);
  EXPECT_EQ(VirtualWaveDevices().size(), 1u);
}

TEST(Sound, AfterAClickTheApplicationSwitchResumesAtTheClickPosition) {
  SoundScene s;
  StartSceneMusic(s.music);
  s.display.Advance(1500);
  s.Press();
  MusicActivateApp(s.music, false); // the scene's closed device is forgotten
  EXPECT_FALSE(s.music.suspended);
  MusicActivateApp(s.music, true);
  ASSERT_TRUE(s.Music());
  EXPECT_EQ(s.LastPlay().from, 1500u);
}

TEST(Sound, APressWithNoMusicPlayingLeavesNoMarkSoTheMusicResumesWhereItWasSwitchedOff) {
  SoundScene s;
  StartSceneMusic(s.music);
  s.display.Advance(3000);
  SwitchMusic(s.music, false);
  s.Press(); // a category button: its click plays, no music is stopped
  EXPECT_EQ(s.LastPlay().file, s.click.file);
  EXPECT_FALSE(ClickInterruptedMusic);
  MusicStep(s.music);
  SwitchMusic(s.music, true);
  ASSERT_TRUE(s.Music());
  EXPECT_EQ(s.LastPlay().from, 3000u);
}

TEST(Sound, AClickMarkIsUsedOnceAndANewerSuspensionReplacesIt) {
  SoundScene s(10000);
  StartSceneMusic(s.music);
  s.display.Advance(1500);
  s.Press();
  MusicActivateApp(s.music, false);
  MusicActivateApp(s.music, true);
  ASSERT_TRUE(s.Music());
  EXPECT_EQ(s.LastPlay().from, 1500u);
  EXPECT_FALSE(ClickInterruptedMusic);
  s.display.Advance(3000);
  MusicActivateApp(s.music, false);
  EXPECT_EQ(s.music.savedPosition, 4500u);
  MusicActivateApp(s.music, true);
  ASSERT_TRUE(s.Music());
  EXPECT_EQ(s.LastPlay().from, 4500u);

  // A click, then music switched off and on: the suspension happened after the click, but the music was
  // closed by the click, so the click's place is where it resumes; the mark is gone after that.
  s.display.Advance(500);
  s.Press();
  SwitchMusic(s.music, false);
  SwitchMusic(s.music, true);
  EXPECT_EQ(s.LastPlay().from, 5000u);
  s.display.Advance(1000);
  SwitchMusic(s.music, false);
  SwitchMusic(s.music, true);
  EXPECT_EQ(s.LastPlay().from, 6000u);
}

TEST(Sound, DeactivationNeverStartsSound) {
  SoundScene s(1000);
  StartSceneMusic(s.music);
  s.display.Advance(1500); // the piece has ended and closed
  ASSERT_FALSE(s.Music());
  const std::size_t plays = VirtualWavePlays().size();
  MusicActivateApp(s.music, false);
  s.display.Advance(100);
  EXPECT_EQ(VirtualWavePlays().size(), plays);
  EXPECT_TRUE(VirtualWaveDevices().empty());
}

TEST(Sound, TheMusicSwitchSuspendsAndResumes) {
  SoundScene s;
  StartSceneMusic(s.music);
  s.display.Advance(700);
  SwitchMusic(s.music, false);
  EXPECT_FALSE(MusicOn);
  EXPECT_FALSE(s.Music());
  MusicActivateApp(s.music, true); // music off: nothing resumes
  EXPECT_FALSE(s.Music());
  MusicStep(s.music);
  EXPECT_FALSE(s.Music());
  SwitchMusic(s.music, true);
  ASSERT_TRUE(s.Music());
  EXPECT_EQ(s.LastPlay().from, 700u);
}

TEST(Sound, APieceWithTheLoopFlagStartsAgainAndOneWithoutItCloses) {
  for (const bool loop : {true, false}) {
    SoundScene s(1000, loop);
    StartSceneMusic(s.music);
    s.display.Advance(1000);
    if (loop) {
      ASSERT_TRUE(s.Music()) << loop;
      EXPECT_TRUE(s.Music()->playing);
      EXPECT_EQ(s.LastPlay().from, 0u);
      EXPECT_EQ(VirtualWavePlays().size(), 2u);
      s.display.Advance(2500);
      EXPECT_EQ(VirtualWavePlays().size(), 4u);
      EXPECT_EQ(s.Music()->position, 500u);
    } else {
      EXPECT_FALSE(s.Music());
      EXPECT_EQ(s.music.device, 0u);
      EXPECT_EQ(CurrentMusicDevice, 0u);
      EXPECT_TRUE(VirtualWaveDevices().empty());
      // The next category command starts it from the beginning.
      MusicStep(s.music);
      ASSERT_TRUE(s.Music());
      EXPECT_EQ(s.LastPlay().from, 0u);
    }
  }
}

TEST(Sound, MissingFilesAndNoWaveOutputLeaveEverythingSilent) {
  {
    SoundScene s;
    s.music.file = s.dir.Path("sound/none.wav");
    s.click.file = s.dir.Path("sound/none2.wav");
    StartSceneMusic(s.music);
    s.Press();
    MusicStep(s.music);
    MusicActivateApp(s.music, true);
    EXPECT_TRUE(VirtualWaveDevices().empty());
    EXPECT_TRUE(VirtualWavePlays().empty());
    EXPECT_TRUE(s.display.DialogRequests().empty());
  }
  {
    SoundScene s;
    SetVirtualWaveOutput(false);
    EXPECT_FALSE(WaveAvailable());
    s.music.allowed = WaveAvailable();
    StartSceneMusic(s.music);
    s.Press();
    MusicStep(s.music);
    EXPECT_TRUE(VirtualWaveOpens().empty()); // nothing is even tried
    EXPECT_TRUE(VirtualWavePlays().empty());
  }
}

TEST(Sound, ALoopingPieceThatCannotAdvanceTheClockStaysSilentInsteadOfHanging) {
  SoundScene s(1000, true);
  s.music.file = s.dir.Write("sound/empty.wav", WaveBytes(0));
  StartSceneMusic(s.music);
  s.display.Advance(1000); // returns: no play ends as it starts and loops again
  EXPECT_FALSE(s.Music());
  EXPECT_TRUE(VirtualWavePlays().empty());
}

TEST(Sound, TheVirtualDeviceKeepsABoundedRecordOfPlays) {
  SoundScene s(1000, true);
  s.music.file = s.dir.Write("sound/short.wav", WaveBytes(1, 1000, 1)); // one frame: a millisecond
  StartSceneMusic(s.music);
  s.display.Advance(DWORD(kMaxRecordedPlays) + 1000);
  ASSERT_TRUE(s.Music());
  EXPECT_EQ(VirtualWavePlays().size(), kMaxRecordedPlays);
  EXPECT_EQ(s.LastPlay().time, s.display.Now());
}

TEST(Sound, ADestroyedSceneClosesItsMusic) {
  SoundScene s;
  StartSceneMusic(s.music);
  CloseSceneMusic(s.music);
  EXPECT_TRUE(VirtualWaveDevices().empty());
  EXPECT_EQ(CurrentMusicDevice, 0u);
  // With no music open, the next scene's music starts at the next category command.
  MusicStep(s.music);
  EXPECT_TRUE(s.Music());
}

} // namespace
