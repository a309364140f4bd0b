// @file Sound: the click and music operations on the MCI wave device, with the shared music state.
#include "scenes/sound.h"

bool MusicOn = false;
bool EffectsOn = true;
MCIDEVICEID CurrentMusicDevice = 0;
bool ClickInterruptedMusic = false;
DWORD ClickPosition = 0;

namespace {

MCIERROR Command(MCIDEVICEID device, UINT command, DWORD flags) {
  MCI_GENERIC_PARMS params;
  return mciSendCommand(device, command, flags, &params);
}

MCIERROR Close(MCIDEVICEID device, bool wait) { return Command(device, MCI_CLOSE, wait ? MCI_WAIT : 0); }

MCIERROR SeekToStart(MCIDEVICEID device) { return Command(device, MCI_SEEK, MCI_SEEK_TO_START | MCI_WAIT); }

bool QueryPosition(MCIDEVICEID device, DWORD flags, DWORD& position) {
  MCI_STATUS_PARMS status;
  status.dwItem = MCI_STATUS_POSITION;
  if (mciSendCommand(device, MCI_STATUS, MCI_STATUS_ITEM | flags, &status) != 0) return false;
  position = DWORD(status.dwReturn);
  return true;
}

// Forgets the scene's device, which is also the current music device.
void ForgetMusic(TSceneMusic& music) {
  music.device = 0;
  CurrentMusicDevice = 0;
}

bool EndNotification(WPARAM code) { return code == MCI_NOTIFY_SUCCESSFUL || code == MCI_NOTIFY_FAILURE; }

} // namespace

bool WaveAvailable() {
  PCMWAVEFORMAT format;
  format.wf = {WAVE_FORMAT_PCM, 2, 22050, 44100, 2};
  format.wBitsPerSample = 8;
  return waveOutGetNumDevs() > 0 && waveOutOpen(nullptr, WAVE_MAPPER, &format, 0, 0, WAVE_FORMAT_QUERY) == 0;
}

MCIDEVICEID OpenSound(const std::string& file, HWND owner) {
  if (!WaveAvailable()) return 0;
  MCI_OPEN_PARMS open;
  open.dwCallback = owner;
  open.lpstrDeviceType = "WaveAudio";
  open.lpstrElementName = file.c_str();
  if (mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, &open) != 0) return 0;
  MCI_SET_PARMS set;
  set.dwCallback = owner;
  set.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
  if (mciSendCommand(open.wDeviceID, MCI_SET, MCI_SET_TIME_FORMAT | MCI_WAIT, &set) != 0) {
    Close(open.wDeviceID, true);
    return 0;
  }
  return open.wDeviceID;
}

// ---- Click sounds ------------------------------------------------------------------------------------

void PressClick(const TClickSound& click) {
  if (click.file.empty() || !EffectsOn || !CurrentMusicDevice) return;
  // Only music really stopped at a known position marks the click: a mark left by a press with no music
  // playing would later send the music back to a stale position.
  DWORD position = 0;
  if (QueryPosition(CurrentMusicDevice, 0, position)) {
    ClickInterruptedMusic = true;
    ClickPosition = position;
    Close(CurrentMusicDevice, true);
  } else {
    Close(CurrentMusicDevice, false);
  }
  CurrentMusicDevice = 0;
}

void ReleaseClick(TClickSound& click) {
  if (!EffectsOn) return;
  if (!click.device && !click.file.empty()) click.device = OpenSound(click.file, click.owner);
  PlayClick(click);
}

void PlayClick(TClickSound& click) {
  if (!click.device) return;
  MCI_PLAY_PARMS play;
  play.dwCallback = click.owner;
  if (mciSendCommand(click.device, MCI_PLAY, MCI_NOTIFY | MCI_WAIT, &play) != 0) {
    Close(click.device, true);
    click.device = 0;
  }
}

void RewindClick(TClickSound& click, WPARAM notifyCode) {
  if (!EndNotification(notifyCode)) return;
  if (Command(click.device, MCI_STOP, MCI_WAIT) == 0) SeekToStart(click.device);
}

void CloseClick(TClickSound& click) {
  if (click.device) Close(click.device, true);
  click.device = 0;
}

// ---- Music -------------------------------------------------------------------------------------------

void OpenMusic(TSceneMusic& music) {
  if (music.device) return;
  music.device = CurrentMusicDevice = OpenSound(music.file, music.owner);
}

void PlayMusic(TSceneMusic& music) {
  if (!music.device) return;
  MCI_PLAY_PARMS play;
  play.dwCallback = music.owner;
  if (mciSendCommand(music.device, MCI_PLAY, MCI_NOTIFY, &play) != 0) {
    Close(music.device, false);
    ForgetMusic(music);
  }
}

void SuspendMusic(TSceneMusic& music) {
  if (!music.device || music.suspended) return;
  DWORD position = 0;
  if (!QueryPosition(music.device, MCI_WAIT, position)) {
    Close(music.device, false);
    ForgetMusic(music);
    return;
  }
  music.savedPosition = position;
  ClickInterruptedMusic = false; // the newer position replaces the click's
  Close(music.device, true);
  ForgetMusic(music);
  music.suspended = true;
}

void ResumeMusic(TSceneMusic& music) {
  if (!MusicOn) return;
  // Music that plays goes on: a second copy of the piece would play over it, out of reach.
  if (music.device && music.device == CurrentMusicDevice) return;
  music.device = CurrentMusicDevice = OpenSound(music.file, music.owner);
  if (!music.device) return;
  music.suspended = false;
  MCI_SEEK_PARMS seek;
  seek.dwCallback = music.owner;
  seek.dwTo = ClickInterruptedMusic ? ClickPosition : music.savedPosition;
  ClickInterruptedMusic = false; // a click's position is used once
  if (mciSendCommand(music.device, MCI_SEEK, MCI_TO | MCI_WAIT, &seek) != 0) {
    Close(music.device, false);
    ForgetMusic(music);
    return;
  }
  PlayMusic(music);
}

void MusicNotify(TSceneMusic& music, WPARAM notifyCode) {
  if (!EndNotification(notifyCode)) return;
  if (music.loop) {
    if (Command(music.device, MCI_STOP, MCI_WAIT) != 0) {
      ForgetMusic(music);
      return;
    }
    SeekToStart(music.device);
    PlayMusic(music);
    return;
  }
  if (Close(music.device, true) != 0) Close(music.device, false);
  ForgetMusic(music);
}

void StartSceneMusic(TSceneMusic& music) {
  if (!music.allowed || music.file.empty()) return;
  music.device = CurrentMusicDevice = OpenSound(music.file, music.owner);
  PlayMusic(music);
}

void MusicActivateApp(TSceneMusic& music, bool active) {
  // Leaving the program never starts sound: a piece that has ended stays silent.
  if (active)
    ResumeMusic(music);
  else if (music.device)
    SuspendMusic(music);
}

void SwitchMusic(TSceneMusic& music, bool on) {
  MusicOn = on;
  if (on)
    ResumeMusic(music);
  else
    SuspendMusic(music);
}

void MusicStep(TSceneMusic& music) {
  if (CurrentMusicDevice || !MusicOn) return;
  if (ClickInterruptedMusic) {
    ResumeMusic(music);
  } else {
    OpenMusic(music);
    PlayMusic(music);
  }
}

void CloseSceneMusic(TSceneMusic& music) {
  if (!music.device) return;
  Close(music.device, true);
  // The closed device is no longer the current music either.
  if (CurrentMusicDevice == music.device) CurrentMusicDevice = 0;
  music.device = 0;
}
