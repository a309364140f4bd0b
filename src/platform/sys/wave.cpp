// @file The "WaveAudio" MCI device: the table of open devices, the commands, the notifications, and the
// virtual device of tests on the layer's clock.
#include "platform/sys/wave.h"

#include "platform/sys/files.h"
#include "platform/sys/wave_internal.h"
#include "platform/win/desktop.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <future>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <utility>

namespace {

// The virtual display's voice: it plays on the layer's clock.
class TVirtualVoice : public TWaveVoice {
public:
  explicit TVirtualVoice(DWORD lengthMs) : start_(GetTickCount()), length_(lengthMs) {}
  bool Started() const override { return true; }
  DWORD PlayedMs() override { return Played(); }
  bool Finished() override { return PlayedMs() >= length_; }
  bool Failed() override { return false; }
  // The call takes the sound's length: the virtual clock moves on by the rest of it, dispatching nothing,
  // so that timers come due late as they would behind a real waiting play.
  void WaitUntilFinished() override {
    if (!Finished()) Desktop().Host().Wait(start_ + length_);
  }
  UINT CheckIntervalMs() const override { return std::max<DWORD>(length_ - Played(), 1); }

private:
  DWORD Played() const { return std::min(length_, GetTickCount() - start_); }
  DWORD start_, length_;
};

// A sound as the devices hold it: its length, from its file's header, and its samples. A plain PCM file's
// samples are read on a thread of their own from its open on, so that opening music (before the title
// scene's first frame) costs no more than reading its header; only a real output waits for them.
class TOpenSound {
public:
  TOpenSound(const TWaveHeader& header, std::shared_future<std::shared_ptr<const TWaveSound>> samples)
      : header_(header), samples_(std::move(samples)) {}
  std::size_t Frames() const { return header_.frames; }
  DWORD LengthMs() const { return WaveLengthMs(header_.frames, header_.rate); }
  std::size_t FrameAtMs(DWORD ms) const { return WaveFrameAtMs(header_.frames, header_.rate, ms); }
  std::size_t Bytes() const { return header_.Bytes(); }
  std::shared_ptr<const TWaveSound> Samples() const { return samples_.get(); }

private:
  TWaveHeader header_;
  std::shared_future<std::shared_ptr<const TWaveSound>> samples_;
};

// A wave file read in place, block by block.
class TWaveFile : public TWaveSource {
public:
  explicit TWaveFile(const TReadOnlyFile& file) : file_(file) {}
  std::uint64_t Size() const override { return file_.Size(); }
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const override {
    return file_.ReadAt(offset, out);
  }

private:
  const TReadOnlyFile& file_;
};

struct TDevice {
  std::string file;
  std::shared_ptr<const TOpenSound> sound;
  bool isVirtual = false;
  DWORD position = 0; // milliseconds, while not playing
  DWORD playFrom = 0;
  std::unique_ptr<TWaveVoice> voice; // while playing
  HWND notifyWindow = 0;             // the window that waits for the play's notification
};

// What identifies a file's contents: a file rewritten in place gets a new size or modification time.
struct TFileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modifiedNs = 0;
  bool operator==(const TFileIdentity&) const = default;
};

std::optional<TFileIdentity> IdentityOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return TFileIdentity{info.st_dev, info.st_ino, info.st_size,
                       std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

// Decoded sounds are kept, so that music opened again after a click or a switch is neither read nor
// decoded again; the least recently opened go first beyond a bound.
constexpr std::size_t kMaxKeptSoundBytes = 32u << 20;

struct TKeptSound {
  TFileIdentity identity;
  std::shared_ptr<const TOpenSound> sound;
  std::uint64_t lastUse = 0;
  std::size_t Bytes() const { return sound->Bytes(); }
};

struct TWaveState {
  std::map<MCIDEVICEID, TDevice> devices;
  std::map<std::string, TKeptSound> kept; // by resolved path
  std::shared_future<void> lastRead;
  std::uint64_t uses = 0;
  MCIDEVICEID nextId = 1;
  bool virtualOutput = true;
  std::deque<TVirtualWavePlay> plays; // the newest kMaxRecordedPlays
  std::vector<std::string> opens;
};

TWaveState& State() {
  static TWaveState state;
  return state;
}

// The kept decode of the file at `path`, if the file is still the one decoded.
std::shared_ptr<const TOpenSound> KeptSound(const std::string& path) {
  TWaveState& state = State();
  const auto it = state.kept.find(path);
  if (it == state.kept.end()) return nullptr;
  if (IdentityOf(path) != it->second.identity) {
    state.kept.erase(it);
    return nullptr;
  }
  it->second.lastUse = ++state.uses;
  return it->second.sound;
}

void KeepSound(const std::string& path, const TFileIdentity& identity, std::shared_ptr<const TOpenSound> sound) {
  TWaveState& state = State();
  state.kept[path] = {identity, std::move(sound), ++state.uses};
  std::size_t bytes = 0;
  for (const auto& [name, kept] : state.kept)
    bytes += kept.Bytes();
  while (bytes > kMaxKeptSoundBytes) {
    const auto oldest = std::min_element(state.kept.begin(), state.kept.end(), [](const auto& a, const auto& b) {
      return a.second.lastUse < b.second.lastUse;
    });
    bytes -= oldest->second.Bytes();
    state.kept.erase(oldest);
  }
}

// A sound read replaces the kept sounds that no device holds and that are no larger than it: a piece of
// music takes the place of the one before it, and a click never pushes out the music it has stopped.
void ForgetSoundsReplacedBy(std::size_t bytes) {
  TWaveState& state = State();
  std::erase_if(state.kept, [&](const auto& entry) {
    const std::shared_ptr<const TOpenSound>& sound = entry.second.sound;
    return sound->Bytes() <= bytes && std::none_of(state.devices.begin(), state.devices.end(),
                                                   [&](const auto& device) { return device.second.sound == sound; });
  });
}

// The samples of a plain PCM file; silence of the header's length when the file has changed since its
// header was read.
std::shared_ptr<const TWaveSound> ReadSamples(const TReadOnlyFile& file, const TWaveHeader& header) {
  std::optional<TWaveSound> decoded = DecodeWave(TWaveFile(file));
  if (!decoded || decoded->Frames() != header.frames || decoded->channels != header.channels)
    decoded = TWaveSound{
        header.channels, header.rate, {}, std::vector<std::int8_t>(header.frames * std::size_t(header.channels))};
  return std::make_shared<const TWaveSound>(std::move(*decoded));
}

// The sound of the file at `path`; null when it is no wave file that can be decoded.
std::shared_ptr<const TOpenSound> ReadSound(const std::string& path) {
  const std::shared_ptr<const TReadOnlyFile> file = TReadOnlyFile::Open(path);
  if (!file) return nullptr;
  const auto samples = std::make_shared<std::promise<std::shared_ptr<const TWaveSound>>>();
  auto future = samples->get_future().share();
  std::shared_future<void>& lastRead = State().lastRead;
  if (const std::optional<TWaveHeader> header = PlainPcmHeader(TWaveFile(*file))) {
    ForgetSoundsReplacedBy(header->Bytes());
    // A read waits for the one before it, so that reads cannot pile up behind opens.
    if (lastRead.valid()) lastRead.wait();
    const auto done = std::make_shared<std::promise<void>>();
    lastRead = done->get_future().share();
    const auto read = [file, header = *header, samples, done] {
      try {
        samples->set_value(ReadSamples(*file, header));
      } catch (...) {
        samples->set_exception(std::current_exception());
      }
      done->set_value();
    };
    // The thread uses nothing but the file and the samples, and the process may end while it reads: an
    // ending program waits for no sound. Without a thread to be had, the samples are read here.
    try {
      std::thread(read).detach();
    } catch (const std::system_error&) {
      read();
    }
    return std::make_shared<const TOpenSound>(*header, std::move(future));
  }
  std::optional<TWaveSound> decoded = DecodeWave(TWaveFile(*file));
  if (!decoded) return nullptr;
  ForgetSoundsReplacedBy(decoded->Bytes());
  const TWaveHeader header{decoded->Frames(), decoded->channels, decoded->rate, decoded->samples.empty() ? 1 : 2};
  samples->set_value(std::make_shared<const TWaveSound>(std::move(*decoded)));
  return std::make_shared<const TOpenSound>(header, std::move(future));
}

bool VirtualDisplayRuns() { return Desktop().override != nullptr; }

// The layer's timer that looks for the end of a device's play (hwnd 0, an id per device).
constexpr UINT kEndCheckTimerBase = 0x4D430000;

void Notify(HWND window, WPARAM code, MCIDEVICEID device) {
  if (window && IsWindow(window)) PostMessage(window, MM_MCINOTIFY, code, LPARAM(device));
}

DWORD Position(TDevice& d) {
  if (!d.voice) return d.position;
  return std::min(d.sound->LengthMs(), d.playFrom + d.voice->PlayedMs());
}

// Ends a play where it stands; the waiting notification gets `code` (0: none).
void EndPlay(MCIDEVICEID id, TDevice& d, WPARAM code) {
  if (d.voice) {
    d.position = Position(d);
    d.voice.reset();
    KillSystemTimer(0, kEndCheckTimerBase + id);
  }
  const HWND window = std::exchange(d.notifyWindow, HWND(0));
  if (code) Notify(window, code, id);
}

// The play reached the end of the sound.
void Finish(MCIDEVICEID id, TDevice& d) {
  EndPlay(id, d, MCI_NOTIFY_SUCCESSFUL);
  d.position = d.sound->LengthMs();
}

void CheckEnd(MCIDEVICEID id) {
  auto& devices = State().devices;
  auto it = devices.find(id);
  if (it == devices.end() || !it->second.voice) return;
  if (it->second.voice->Failed())
    EndPlay(id, it->second, MCI_NOTIFY_FAILURE);
  else if (it->second.voice->Finished())
    Finish(id, it->second);
}

// Every parameter block begins with dwCallback.
HWND CallbackWindow(const void* params) {
  DWORD_PTR callback = 0;
  if (params) std::memcpy(&callback, params, sizeof callback);
  return HWND(callback);
}

bool WaveOutputAvailable() { return VirtualDisplayRuns() ? State().virtualOutput : RealWaveOutputAvailable(); }

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
         });
}

MCIERROR Open(DWORD flags, MCI_OPEN_PARMS* p) {
  if (!p || !(flags & MCI_OPEN_ELEMENT) || !p->lpstrElementName) return MCIERR_MISSING_PARAMETER;
  if ((flags & MCI_OPEN_TYPE) && (!p->lpstrDeviceType || !EqualNoCase(p->lpstrDeviceType, "WaveAudio")))
    return MCIERR_INVALID_DEVICE_NAME;
  if (flags & ~(MCI_NOTIFY | MCI_WAIT | MCI_OPEN_ELEMENT | MCI_OPEN_TYPE)) return MCIERR_UNRECOGNIZED_KEYWORD;
  TWaveState& state = State();
  const bool isVirtual = VirtualDisplayRuns();
  if (isVirtual) state.opens.push_back(p->lpstrElementName);
  if (!WaveOutputAvailable()) return MCIERR_WAVE_OUTPUTSUNSUITABLE;
  const std::optional<std::string> path = ResolveDataPath(p->lpstrElementName);
  if (!path) return MCIERR_FILE_NOT_FOUND;
  std::shared_ptr<const TOpenSound> sound = KeptSound(*path);
  if (!sound) {
    const std::optional<TFileIdentity> identity = IdentityOf(*path); // before the read: a later change is seen
    sound = ReadSound(*path);
    // A sound shorter than a millisecond, the device's unit, cannot be played: its play would end as it
    // starts, and a piece that loops would start again without end.
    if (!sound || sound->LengthMs() == 0) return MCIERR_INVALID_FILE;
    if (identity) KeepSound(*path, *identity, sound);
  }
  const MCIDEVICEID id = state.nextId++;
  TDevice& d = state.devices[id];
  d.file = p->lpstrElementName;
  d.sound = std::move(sound);
  d.isVirtual = isVirtual;
  p->wDeviceID = id;
  return 0;
}

MCIERROR Play(MCIDEVICEID id, TDevice& d, DWORD flags, MCI_PLAY_PARMS* p) {
  if (flags & ~(MCI_NOTIFY | MCI_WAIT)) return MCIERR_UNRECOGNIZED_KEYWORD;
  // A new play takes the place of one that runs: its notification is superseded or aborted.
  EndPlay(id, d, (flags & MCI_NOTIFY) ? MCI_NOTIFY_SUPERSEDED : MCI_NOTIFY_ABORTED);
  const HWND window = (flags & MCI_NOTIFY) ? CallbackWindow(p) : 0;
  if (d.isVirtual) {
    auto& plays = State().plays;
    plays.push_back({id, d.file, d.position, (flags & MCI_WAIT) != 0, GetTickCount()});
    if (plays.size() > kMaxRecordedPlays) plays.pop_front();
  }
  const std::size_t fromFrame = d.sound->FrameAtMs(d.position);
  if (fromFrame < d.sound->Frames()) {
    auto voice = d.isVirtual ? std::make_unique<TVirtualVoice>(d.sound->LengthMs() - d.position)
                             : StartRealVoice(d.sound->Samples(), fromFrame);
    if (!voice || !voice->Started()) return MCIERR_HARDWARE;
    d.voice = std::move(voice);
    d.playFrom = d.position;
  }
  d.notifyWindow = window;
  if (d.voice && (flags & MCI_WAIT)) {
    d.voice->WaitUntilFinished();
    if (!d.voice->Finished()) { // the output failed or stalled
      EndPlay(id, d, 0);
      return MCIERR_HARDWARE;
    }
  }
  if (!d.voice || d.voice->Finished()) {
    Finish(id, d);
    return 0;
  }
  SetSystemTimer(0, kEndCheckTimerBase + id, d.voice->CheckIntervalMs(), [id] { CheckEnd(id); });
  return 0;
}

MCIERROR Seek(MCIDEVICEID id, TDevice& d, DWORD flags, MCI_SEEK_PARMS* p) {
  const DWORD target = flags & (MCI_SEEK_TO_START | MCI_SEEK_TO_END | MCI_TO);
  if (target != MCI_SEEK_TO_START && target != MCI_SEEK_TO_END && target != MCI_TO)
    return target ? MCIERR_FLAGS_NOT_COMPATIBLE : MCIERR_MISSING_PARAMETER;
  if (target == MCI_TO && !p) return MCIERR_MISSING_PARAMETER;
  const DWORD length = d.sound->LengthMs();
  const DWORD to = target == MCI_SEEK_TO_START ? 0 : target == MCI_SEEK_TO_END ? length : p->dwTo;
  if (to > length) return MCIERR_OUTOFRANGE;
  EndPlay(id, d, MCI_NOTIFY_ABORTED);
  d.position = to;
  return 0;
}

MCIERROR Status(TDevice& d, DWORD flags, MCI_STATUS_PARMS* p) {
  if (!p || !(flags & MCI_STATUS_ITEM)) return MCIERR_MISSING_PARAMETER;
  switch (p->dwItem) {
  case MCI_STATUS_POSITION:
    p->dwReturn = Position(d);
    return 0;
  case MCI_STATUS_LENGTH:
    p->dwReturn = d.sound->LengthMs();
    return 0;
  case MCI_STATUS_MODE:
    p->dwReturn = d.voice ? MCI_MODE_PLAY : MCI_MODE_STOP;
    return 0;
  default:
    return MCIERR_UNRECOGNIZED_KEYWORD;
  }
}

MCIERROR Set(DWORD flags, MCI_SET_PARMS* p) {
  if (!(flags & MCI_SET_TIME_FORMAT)) return MCIERR_UNRECOGNIZED_KEYWORD;
  if (!p) return MCIERR_MISSING_PARAMETER;
  return p->dwTimeFormat == MCI_FORMAT_MILLISECONDS ? 0 : MCIERR_BAD_TIME_FORMAT;
}

MCIERROR Command(MCIDEVICEID id, UINT command, DWORD flags, void* params) {
  if (command == MCI_OPEN) {
    return Open(flags, static_cast<MCI_OPEN_PARMS*>(params));
  }
  auto& devices = State().devices;
  auto it = devices.find(id);
  if (it == devices.end()) return MCIERR_INVALID_DEVICE_ID;
  TDevice& d = it->second;
  switch (command) {
  case MCI_CLOSE:
    EndPlay(id, d, MCI_NOTIFY_ABORTED);
    devices.erase(it);
    return 0;
  case MCI_STOP:
    EndPlay(id, d, MCI_NOTIFY_ABORTED);
    return 0;
  case MCI_PLAY:
    return Play(id, d, flags, static_cast<MCI_PLAY_PARMS*>(params));
  case MCI_SEEK:
    return Seek(id, d, flags, static_cast<MCI_SEEK_PARMS*>(params));
  case MCI_STATUS:
    return Status(d, flags, static_cast<MCI_STATUS_PARMS*>(params));
  case MCI_SET:
    return Set(flags, static_cast<MCI_SET_PARMS*>(params));
  default:
    return MCIERR_UNRECOGNIZED_COMMAND;
  }
}

} // namespace

MCIERROR mciSendCommand(MCIDEVICEID device, UINT command, DWORD flags, void* params) {
  const MCIERROR result = Command(device, command, flags, params);
  // A play notifies at its end; any other command that asks for a notification has it when it is done.
  if (result == 0 && command != MCI_PLAY && (flags & MCI_NOTIFY)) {
    const MCIDEVICEID id = command == MCI_OPEN ? static_cast<MCI_OPEN_PARMS*>(params)->wDeviceID : device;
    Notify(CallbackWindow(params), MCI_NOTIFY_SUCCESSFUL, id);
  }
  return result;
}

UINT waveOutGetNumDevs() { return WaveOutputAvailable() ? 1 : 0; }

MMRESULT waveOutOpen(HWAVEOUT* waveOut, UINT deviceId, const PCMWAVEFORMAT* format, DWORD_PTR, DWORD_PTR, DWORD flags) {
  if (flags != WAVE_FORMAT_QUERY || waveOut) return MMSYSERR_NOTSUPPORTED;
  if (!format) return MMSYSERR_INVALPARAM;
  if (deviceId != WAVE_MAPPER && deviceId != 0) return MMSYSERR_BADDEVICEID;
  if (!WaveOutputAvailable()) return MMSYSERR_NODRIVER;
  const WAVEFORMAT& f = format->wf;
  const int bits = format->wBitsPerSample;
  const bool consistent = f.wFormatTag == WAVE_FORMAT_PCM && (f.nChannels == 1 || f.nChannels == 2) &&
                          (bits == 8 || bits == 16) && f.nSamplesPerSec >= 1000 && f.nSamplesPerSec <= 192000 &&
                          f.nBlockAlign == f.nChannels * bits / 8 &&
                          f.nAvgBytesPerSec == f.nSamplesPerSec * f.nBlockAlign;
  if (!consistent) return WAVERR_BADFORMAT;
  if (VirtualDisplayRuns()) return MMSYSERR_NOERROR;
  return RealWaveFormatSupported(f.nChannels, int(f.nSamplesPerSec), bits) ? MMSYSERR_NOERROR : WAVERR_BADFORMAT;
}

void ResetWaveDevices() {
  TWaveState& state = State();
  for (auto& [id, d] : state.devices)
    EndPlay(id, d, 0);
  state.devices.clear();
  state.virtualOutput = true;
  state.plays.clear();
  state.opens.clear();
  state.kept.clear();
}

void SetVirtualWaveOutput(bool available) { State().virtualOutput = available; }
const std::deque<TVirtualWavePlay>& VirtualWavePlays() { return State().plays; }
const std::vector<std::string>& VirtualWaveOpens() { return State().opens; }

std::vector<TVirtualWaveDevice> VirtualWaveDevices() {
  std::vector<TVirtualWaveDevice> result;
  for (auto& [id, d] : State().devices)
    if (d.isVirtual) result.push_back({id, d.file, d.sound->LengthMs(), Position(d), d.voice != nullptr});
  return result;
}
