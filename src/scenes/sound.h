// @file Sound: click sounds of the bitmap buttons and background music of the scenes, through the MCI
// wave device. A sound card plays one wave at a time, so a button press stops the music and remembers
// where; the music resumes from there later. No failure is ever shown: a device that cannot be opened or
// played leaves its owner silent.
#pragma once

#include "platform/sys/wave.h"

#include <string>

// Process-wide sound state.
extern bool MusicOn;                   // background music is wanted (the frame sets it with the menu scene)
extern bool EffectsOn;                 // click sounds are wanted
extern MCIDEVICEID CurrentMusicDevice; // the music open now; a click clears only this id, not the scene's
extern bool ClickInterruptedMusic;     // a button press stopped playing music for its click; used once
extern DWORD ClickPosition;            // where the click stopped it, milliseconds

// A button's click sound: its file (empty: none) and its device (0 while closed), which stays open from
// the first release with sound until the button is destroyed. The owner window gets MM_MCINOTIFY.
struct TClickSound {
  std::string file;
  MCIDEVICEID device = 0;
  HWND owner = 0;
};

// A scene's background music. The scene sets file, allowed, loop and owner when it is made.
struct TSceneMusic {
  std::string file;     // at most 80 characters, empty for none
  bool allowed = false; // the creator's permission, and WaveAvailable()
  bool loop = false;
  MCIDEVICEID device = 0;
  bool suspended = false;
  DWORD savedPosition = 0; // milliseconds
  HWND owner = 0;          // the scene's window: it gets MM_MCINOTIFY
};

// There is a wave output that takes 22050 Hz stereo 8-bit PCM.
bool WaveAvailable();
// Opens a wave file as "WaveAudio" with a millisecond time format: its device, or 0 (no wave output, no
// such file, not a wave file).
MCIDEVICEID OpenSound(const std::string& file, HWND owner);

// Click sound steps of a button: the press stops the music to make way for the click and marks where;
// the release (with effects on) opens the click device when needed and plays it through (the call
// returns at the click's end); the notification of the finished click rewinds it; the button's
// destruction closes it.
void PressClick(const TClickSound& click);
void ReleaseClick(TClickSound& click);
void PlayClick(TClickSound& click);
void RewindClick(TClickSound& click, WPARAM notifyCode);
void CloseClick(TClickSound& click);

// Music of a scene.
void OpenMusic(TSceneMusic& music); // opens the scene's file unless a device is open
void PlayMusic(TSceneMusic& music);
void SuspendMusic(TSceneMusic& music);
// Where the music resumes: at the click's mark if a click stopped it since the last suspension (the mark
// is then used up), otherwise at the scene's saved position.
void ResumeMusic(TSceneMusic& music);
void MusicNotify(TSceneMusic& music, WPARAM notifyCode); // loops the piece or closes it at its end
// The scene's window was created: its music starts when allowed (the music switch is not asked).
void StartSceneMusic(TSceneMusic& music);
// WM_ACTIVATEAPP of the scene: activation resumes, deactivation suspends music that plays.
void MusicActivateApp(TSceneMusic& music, bool active);
// The music button: MusicOn := on, and the current scene's music resumes or is suspended.
void SwitchMusic(TSceneMusic& music, bool on);
// After a category command: music that a click stopped resumes where it stopped; music that was never
// opened starts from the beginning.
void MusicStep(TSceneMusic& music);
// The scene is destroyed.
void CloseSceneMusic(TSceneMusic& music);
