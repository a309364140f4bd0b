// @file Wave sound: the Media Control Interface's "WaveAudio" device and the wave-output queries of
// MMSYSTEM, as the program uses them.
//
// A device opens one wave file (RIFF WAVE of at least a millisecond, decoded whole from its first open
// on, a plain PCM file's samples on a thread of their own, and kept while the file is unchanged), keeps a
// position in milliseconds, plays from it to the end with or without waiting, stops, seeks, reports its
// position and length, and closes. A play with MCI_NOTIFY posts MM_MCINOTIFY (wParam the MCI_NOTIFY_*
// code, lParam the device id) to the callback window: MCI_NOTIFY_SUCCESSFUL when the sound reaches its
// end, MCI_NOTIFY_ABORTED when a stop, seek, close or new play ends it first, MCI_NOTIFY_SUPERSEDED when
// a newer play asks for a notification in its place. Other commands with MCI_NOTIFY post
// MCI_NOTIFY_SUCCESSFUL when done.
//
// On the desktop, sound goes to Qt Multimedia's default audio output on the desktop's sound server, and
// the position is the real playback position. With no sound server or no output there is no wave device:
// waveOutGetNumDevs answers 0 and nothing opens. While a TVirtualDisplay exists, devices are virtual: they
// play on the layer's clock, their position moves with it, and the end comes when the clock passes the
// length.
#pragma once

#include "platform/win/window.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

using DWORD_PTR = std::uintptr_t;
using MCIDEVICEID = UINT; // 0: no device
using MCIERROR = DWORD;   // 0: success
using MMRESULT = UINT;

// ---- Commands, flags and parameter blocks of mciSendCommand ------------------------------------

inline constexpr UINT MCI_OPEN = 0x0803;
inline constexpr UINT MCI_CLOSE = 0x0804;
inline constexpr UINT MCI_PLAY = 0x0806;
inline constexpr UINT MCI_SEEK = 0x0807;
inline constexpr UINT MCI_STOP = 0x0808;
inline constexpr UINT MCI_SET = 0x080D;
inline constexpr UINT MCI_STATUS = 0x0814;

// Flags of every command.
inline constexpr DWORD MCI_NOTIFY = 0x00000001;
inline constexpr DWORD MCI_WAIT = 0x00000002;
inline constexpr DWORD MCI_TO = 0x00000008; // MCI_SEEK: to dwTo
// MCI_OPEN.
inline constexpr DWORD MCI_OPEN_ELEMENT = 0x00000200;
inline constexpr DWORD MCI_OPEN_TYPE = 0x00002000;
// MCI_SEEK.
inline constexpr DWORD MCI_SEEK_TO_START = 0x00000100;
inline constexpr DWORD MCI_SEEK_TO_END = 0x00000200;
// MCI_STATUS.
inline constexpr DWORD MCI_STATUS_ITEM = 0x00000100;
inline constexpr DWORD MCI_STATUS_LENGTH = 0x00000001;
inline constexpr DWORD MCI_STATUS_POSITION = 0x00000002;
inline constexpr DWORD MCI_STATUS_MODE = 0x00000004;
inline constexpr DWORD MCI_MODE_STOP = 525;
inline constexpr DWORD MCI_MODE_PLAY = 526;
// MCI_SET.
inline constexpr DWORD MCI_SET_TIME_FORMAT = 0x00000400;
inline constexpr DWORD MCI_FORMAT_MILLISECONDS = 0;

// Codes of MM_MCINOTIFY.
inline constexpr WPARAM MCI_NOTIFY_SUCCESSFUL = 0x0001;
inline constexpr WPARAM MCI_NOTIFY_SUPERSEDED = 0x0002;
inline constexpr WPARAM MCI_NOTIFY_ABORTED = 0x0004;
inline constexpr WPARAM MCI_NOTIFY_FAILURE = 0x0008;

// Errors.
inline constexpr MCIERROR MCIERR_BASE = 256;
inline constexpr MCIERROR MCIERR_INVALID_DEVICE_ID = MCIERR_BASE + 1;
inline constexpr MCIERROR MCIERR_UNRECOGNIZED_KEYWORD = MCIERR_BASE + 3;
inline constexpr MCIERROR MCIERR_UNRECOGNIZED_COMMAND = MCIERR_BASE + 5;
inline constexpr MCIERROR MCIERR_HARDWARE = MCIERR_BASE + 6;
inline constexpr MCIERROR MCIERR_INVALID_DEVICE_NAME = MCIERR_BASE + 7;
inline constexpr MCIERROR MCIERR_MISSING_PARAMETER = MCIERR_BASE + 17;
inline constexpr MCIERROR MCIERR_FILE_NOT_FOUND = MCIERR_BASE + 19;
inline constexpr MCIERROR MCIERR_OUTOFRANGE = MCIERR_BASE + 26;
inline constexpr MCIERROR MCIERR_FLAGS_NOT_COMPATIBLE = MCIERR_BASE + 28;
inline constexpr MCIERROR MCIERR_BAD_TIME_FORMAT = MCIERR_BASE + 37;
inline constexpr MCIERROR MCIERR_INVALID_FILE = MCIERR_BASE + 40;
inline constexpr MCIERROR MCIERR_WAVE_OUTPUTSUNSUITABLE = MCIERR_BASE + 70;

// dwCallback of every block is the window that gets MM_MCINOTIFY with MCI_NOTIFY.
struct MCI_GENERIC_PARMS {
  DWORD_PTR dwCallback = 0;
};
struct MCI_OPEN_PARMS {
  DWORD_PTR dwCallback = 0;
  MCIDEVICEID wDeviceID = 0;              // out: the new device
  const char* lpstrDeviceType = nullptr;  // "WaveAudio" (any case) with MCI_OPEN_TYPE
  const char* lpstrElementName = nullptr; // the wave file's data path with MCI_OPEN_ELEMENT
  const char* lpstrAlias = nullptr;
};
struct MCI_PLAY_PARMS {
  DWORD_PTR dwCallback = 0;
  DWORD dwFrom = 0;
  DWORD dwTo = 0;
};
struct MCI_SEEK_PARMS {
  DWORD_PTR dwCallback = 0;
  DWORD dwTo = 0; // milliseconds, with MCI_TO
};
struct MCI_SET_PARMS {
  DWORD_PTR dwCallback = 0;
  DWORD dwTimeFormat = 0; // with MCI_SET_TIME_FORMAT
  DWORD dwAudio = 0;
};
struct MCI_STATUS_PARMS {
  DWORD_PTR dwCallback = 0;
  DWORD_PTR dwReturn = 0; // out
  DWORD dwItem = 0;       // MCI_STATUS_* with MCI_STATUS_ITEM
  DWORD dwTrack = 0;
};

// Sends a command to a device: MCI_OPEN (device 0) with MCI_OPEN_PARMS, MCI_CLOSE, MCI_STOP (a generic
// block or nullptr), MCI_PLAY (from the position to the end), MCI_SEEK, MCI_SET (time format:
// milliseconds only), MCI_STATUS. `params` is the command's parameter block. MCI_WAIT on a play returns
// when the sound has ended; the layer dispatches nothing meanwhile (under the virtual display the clock
// moves on by the rest of the sound, as if the call had taken that long).
MCIERROR mciSendCommand(MCIDEVICEID device, UINT command, DWORD flags, void* params);

// ---- Wave output ---------------------------------------------------------------------------------

inline constexpr UINT WAVE_MAPPER = UINT(-1);
inline constexpr DWORD WAVE_FORMAT_QUERY = 0x0001;
inline constexpr WORD WAVE_FORMAT_PCM = 1;

inline constexpr MMRESULT MMSYSERR_NOERROR = 0;
inline constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
inline constexpr MMRESULT MMSYSERR_NODRIVER = 6;
inline constexpr MMRESULT MMSYSERR_NOTSUPPORTED = 8;
inline constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
inline constexpr MMRESULT WAVERR_BADFORMAT = 32;

struct WAVEFORMAT {
  WORD wFormatTag = 0;
  WORD nChannels = 0;
  DWORD nSamplesPerSec = 0;
  DWORD nAvgBytesPerSec = 0;
  WORD nBlockAlign = 0;
};
struct PCMWAVEFORMAT {
  WAVEFORMAT wf;
  WORD wBitsPerSample = 0;
};
using HWAVEOUT = UINT;

// How many wave output devices there are: 1 with an audio output (or under the virtual display), else 0.
UINT waveOutGetNumDevs();
// Only the format query is offered: WAVE_FORMAT_QUERY with `waveOut` nullptr asks whether the device
// (or WAVE_MAPPER) can play the PCM format; MMSYSERR_NOERROR when it can.
MMRESULT waveOutOpen(HWAVEOUT* waveOut, UINT deviceId, const PCMWAVEFORMAT* format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags);

// ---- The virtual device of tests -------------------------------------------------------------------

// One play that started under the virtual display.
struct TVirtualWavePlay {
  MCIDEVICEID device = 0;
  std::string file; // as the program named it
  DWORD from = 0;   // milliseconds
  bool waited = false;
  DWORD time = 0; // the clock when it started
};

// An open virtual device.
struct TVirtualWaveDevice {
  MCIDEVICEID device = 0;
  std::string file;
  DWORD length = 0, position = 0; // milliseconds
  bool playing = false;
};

// Whether the virtual display has a wave output (it has one unless a test takes it away).
void SetVirtualWaveOutput(bool available);
// The plays since the virtual display was made, oldest first, at most the newest kMaxRecordedPlays (a
// long run keeps a bounded record); the devices open now, by id.
inline constexpr std::size_t kMaxRecordedPlays = 4096;
const std::deque<TVirtualWavePlay>& VirtualWavePlays();
std::vector<TVirtualWaveDevice> VirtualWaveDevices();
// The files whose open was asked for (successful or not), oldest first.
const std::vector<std::string>& VirtualWaveOpens();
