// @file The MCI wave device on the virtual display: open, play with and without waiting, notifications,
// stop, seek, status, close, the format query, and bad files.
#include "../win/recorder.h"
#include "platform/sys/files.h"
#include "platform/sys/wave.h"
#include "platform/sys/wave_internal.h"
#include "wave_files.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

struct WaveScene {
  TWaveDir dir;
  TVirtualDisplay display;
  TLog log;
  TRecorder owner{nullptr, log, {0, 0, 50, 50}};
  WaveScene() {
    owner.only = {MM_MCINOTIFY};
    owner.Create();
    display.Pump();
  }

  MCIERROR Open(const std::string& file, MCIDEVICEID& id, const char* type = "WaveAudio") {
    MCI_OPEN_PARMS open;
    open.lpstrDeviceType = type;
    open.lpstrElementName = file.c_str();
    const MCIERROR result = mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, &open);
    id = open.wDeviceID;
    return result;
  }
  MCIDEVICEID OpenWave(unsigned ms) {
    MCIDEVICEID id = 0;
    EXPECT_EQ(Open(dir.Write("w" + std::to_string(ms) + ".wav", WaveBytes(ms)), id), 0u);
    return id;
  }
  MCIERROR Play(MCIDEVICEID id, DWORD flags = MCI_NOTIFY) {
    MCI_PLAY_PARMS play;
    play.dwCallback = owner.GetHandle();
    return mciSendCommand(id, MCI_PLAY, flags, &play);
  }
  DWORD Status(MCIDEVICEID id, DWORD item) {
    MCI_STATUS_PARMS status;
    status.dwItem = item;
    EXPECT_EQ(mciSendCommand(id, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, &status), 0u);
    return DWORD(status.dwReturn);
  }
  MCIERROR Generic(MCIDEVICEID id, UINT command, DWORD flags) {
    MCI_GENERIC_PARMS p;
    p.dwCallback = owner.GetHandle();
    return mciSendCommand(id, command, flags, &p);
  }
  std::vector<WPARAM> Notifications(MCIDEVICEID id) const {
    std::vector<WPARAM> codes;
    for (const TRecord& r : log)
      if (r.msg == MM_MCINOTIFY && r.lParam == LPARAM(id)) codes.push_back(r.wParam);
    return codes;
  }
};

TEST(WaveDevice, PlayMovesWithTheClockAndNotifiesAtTheEnd) {
  WaveScene s;
  const MCIDEVICEID id = s.OpenWave(500);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(s.Status(id, MCI_STATUS_LENGTH), 500u);
  EXPECT_EQ(s.Status(id, MCI_STATUS_POSITION), 0u);
  ASSERT_EQ(s.Play(id), 0u);
  s.display.Advance(200);
  EXPECT_EQ(s.Status(id, MCI_STATUS_POSITION), 200u);
  EXPECT_EQ(s.Status(id, MCI_STATUS_MODE), MCI_MODE_PLAY);
  s.display.Advance(299);
  EXPECT_TRUE(s.Notifications(id).empty());
  s.display.Advance(1);
  EXPECT_EQ(s.Notifications(id), std::vector<WPARAM>{MCI_NOTIFY_SUCCESSFUL});
  EXPECT_EQ(s.Status(id, MCI_STATUS_POSITION), 500u);
  EXPECT_EQ(s.Status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
  // At the end a play ends at once.
  ASSERT_EQ(s.Play(id), 0u);
  s.display.Pump();
  EXPECT_EQ(s.Notifications(id).size(), 2u);
}

TEST(WaveDevice, StopSeekAndCloseAbortTheNotificationAndKeepOrSetThePosition) {
  WaveScene s;
  const MCIDEVICEID id = s.OpenWave(1000);
  ASSERT_EQ(s.Play(id), 0u);
  s.display.Advance(300);
  ASSERT_EQ(s.Generic(id, MCI_STOP, MCI_WAIT), 0u);
  s.display.Advance(1000);
  EXPECT_EQ(s.Notifications(id), std::vector<WPARAM>{MCI_NOTIFY_ABORTED});
  EXPECT_EQ(s.Status(id, MCI_STATUS_POSITION), 300u);

  // Play on from there; a seek while it plays stops it at the new position.
  ASSERT_EQ(s.Play(id), 0u);
  s.display.Advance(100);
  MCI_SEEK_PARMS seek;
  seek.dwTo = 750;
  ASSERT_EQ(mciSendCommand(id, MCI_SEEK, MCI_TO | MCI_WAIT, &seek), 0u);
  s.display.Pump();
  EXPECT_EQ(s.Status(id, MCI_STATUS_POSITION), 750u);
  EXPECT_EQ(s.Status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
  seek.dwTo = 1001;
  EXPECT_EQ(mciSendCommand(id, MCI_SEEK, MCI_TO | MCI_WAIT, &seek), MCIERR_OUTOFRANGE);
  EXPECT_EQ(s.Generic(id, MCI_SEEK, MCI_SEEK_TO_START | MCI_WAIT), 0u);
  EXPECT_EQ(s.Status(id, MCI_STATUS_POSITION), 0u);

  // A play that asks for a notification supersedes the one that waits; close aborts.
  ASSERT_EQ(s.Play(id), 0u);
  ASSERT_EQ(s.Play(id), 0u);
  ASSERT_EQ(s.Generic(id, MCI_CLOSE, MCI_WAIT), 0u);
  s.display.Advance(2000);
  EXPECT_EQ(s.Notifications(id),
            (std::vector<WPARAM>{MCI_NOTIFY_ABORTED, MCI_NOTIFY_ABORTED, MCI_NOTIFY_SUPERSEDED, MCI_NOTIFY_ABORTED}));
  EXPECT_EQ(s.Generic(id, MCI_STOP, MCI_WAIT), MCIERR_INVALID_DEVICE_ID);
  EXPECT_TRUE(VirtualWaveDevices().empty());
}

TEST(WaveDevice, AWaitingPlayTakesTheSoundsLengthOnTheClockAndDispatchesNothing) {
  WaveScene s;
  const MCIDEVICEID id = s.OpenWave(400);
  int ticks = 0;
  s.owner.handler = [&](UINT msg, WPARAM, LPARAM, bool&) -> LRESULT {
    if (msg == WM_TIMER) ++ticks;
    return 0;
  };
  s.owner.SetTimer(1, 50);
  const DWORD before = s.display.Now();
  ASSERT_EQ(s.Play(id, MCI_NOTIFY | MCI_WAIT), 0u);
  EXPECT_EQ(s.display.Now() - before, 400u);
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(s.Status(id, MCI_STATUS_POSITION), 400u);
  EXPECT_TRUE(s.Notifications(id).empty()); // queued, not yet dispatched
  s.display.Pump();
  EXPECT_EQ(s.Notifications(id), std::vector<WPARAM>{MCI_NOTIFY_SUCCESSFUL});
  EXPECT_EQ(ticks, 1); // a late timer comes once
  ASSERT_EQ(VirtualWavePlays().size(), 1u);
  EXPECT_TRUE(VirtualWavePlays()[0].waited);
  EXPECT_EQ(VirtualWavePlays()[0].from, 0u);
  EXPECT_EQ(VirtualWavePlays()[0].time, before);
}

TEST(WaveDevice, FilesThatAreNoWaveOrNoFileDoNotOpen) {
  WaveScene s;
  std::vector<std::uint8_t> truncatedHeader = WaveBytes(100);
  truncatedHeader.resize(30);
  std::vector<std::uint8_t> badFormat = WaveBytes(100);
  badFormat[20] = 0x77; // an unknown format tag
  std::vector<std::uint8_t> noChannels = WaveBytes(100);
  noChannels[22] = 0;
  // Sounds that cannot advance the clock: no frame, one frame (a fraction of a millisecond), and a data
  // chunk that claims far more than the file holds while nothing follows it.
  std::vector<std::uint8_t> oneFrame = WaveBytes(0);
  oneFrame.insert(oneFrame.end(), {128, 128});
  oneFrame[40] = 2;
  std::vector<std::uint8_t> claimsMore = WaveBytes(0);
  claimsMore[40] = claimsMore[41] = claimsMore[42] = 0x7F;
  const std::string fifo = s.dir.Path("sound/fifo.wav");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string huge = s.dir.Write("sound/huge.wav", WaveBytes(100));
  std::filesystem::resize_file(huge, (64u << 20) + 1); // sparse: nothing is written
  struct Case {
    std::string file;
    MCIERROR expected;
  };
  const Case cases[] = {
      {s.dir.Path("sound/none.wav"), MCIERR_FILE_NOT_FOUND},
      {s.dir.Write("sound/text.wav", {'h', 'e', 'l', 'l', 'o'}), MCIERR_INVALID_FILE},
      {s.dir.Write("sound/empty.wav", {}), MCIERR_INVALID_FILE},
      {s.dir.Write("sound/short.wav", truncatedHeader), MCIERR_INVALID_FILE},
      {s.dir.Write("sound/format.wav", badFormat), MCIERR_INVALID_FILE},
      {s.dir.Write("sound/channels.wav", noChannels), MCIERR_INVALID_FILE},
      {s.dir.Write("sound/noframe.wav", WaveBytes(0)), MCIERR_INVALID_FILE},
      {s.dir.Write("sound/oneframe.wav", oneFrame), MCIERR_INVALID_FILE},
      {s.dir.Write("sound/claims.wav", claimsMore), MCIERR_INVALID_FILE},
      {s.dir.Path("sound"), MCIERR_INVALID_FILE},
      {fifo, MCIERR_INVALID_FILE}, // not read, and never waited on
      {huge, MCIERR_INVALID_FILE},
  };
  for (const Case& c : cases) {
    MCIDEVICEID id = 99;
    EXPECT_EQ(s.Open(c.file, id), c.expected) << c.file;
  }
  EXPECT_TRUE(VirtualWaveDevices().empty());
  MCIDEVICEID id = 0;
  EXPECT_EQ(s.Open(s.dir.Write("sound/ok.wav", WaveBytes(100)), id, "Sequencer"), MCIERR_INVALID_DEVICE_NAME);
  EXPECT_EQ(s.Open(s.dir.Path("sound/ok.wav"), id, "waveaudio"), 0u);
  EXPECT_EQ(VirtualWaveOpens().size(), std::size(cases) + 1);
}

TEST(WaveDevice, DamagedOrUnusualWaveFilesOpenWithWhatTheyHold) {
  WaveScene s;
  std::vector<std::uint8_t> overstated = WaveBytes(100);
  overstated[40] = overstated[41] = overstated[42] = 0x7F; // the data chunk claims far more than there is
  std::vector<std::uint8_t> cut = WaveBytes(400);
  cut.resize(cut.size() / 2);
  struct Case {
    std::string file;
    DWORD length;
  };
  const Case cases[] = {
      {s.dir.Write("sound/overstated.wav", overstated), 100},
      {s.dir.Write("sound/cut.wav", cut), 199}, // 4399 whole frames
      {s.dir.Write("sound/quad.wav", WaveBytes(150, 16000, 4)), 150},
      {s.dir.Write("sound/mono.wav", WaveBytes(250, 8000, 1)), 250},
  };
  for (const Case& c : cases) {
    MCIDEVICEID id = 0;
    ASSERT_EQ(s.Open(c.file, id), 0u) << c.file;
    EXPECT_EQ(s.Status(id, MCI_STATUS_LENGTH), c.length) << c.file;
  }
}

TEST(WaveDevice, TheDemoKitsSoundsOpen) {
  WaveScene s;
  int opened = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(LIKOTON_KIT_DIR) + "/sound")) {
    if (entry.path().extension() != ".wav") continue;
    MCIDEVICEID id = 0;
    ASSERT_EQ(s.Open(entry.path().string(), id), 0u) << entry.path();
    EXPECT_GT(s.Status(id, MCI_STATUS_LENGTH), 0u) << entry.path();
    ++opened;
  }
  EXPECT_GE(opened, 15); // thirteen clicks and the two scenes' music
}

// Files on which the decoder once kept searching for a chunk past the end of the file.
TEST(WaveDevice, HostileChunksAreReadInBoundedTime) {
  WaveScene s;
  for (const char* name : {"list-chunk-past-the-end.wav", "odd-data-past-the-end.wav"}) {
    MCIDEVICEID id = 0;
    const MCIERROR result = s.Open(std::string(LIKOTON_TEST_DATA) + "/wave/" + name, id);
    EXPECT_TRUE(result == 0 || result == MCIERR_INVALID_FILE) << name << ": " << result;
  }
}

// What an output is given of a sound: its frames from the start frame; after a fade-out, the next five
// milliseconds fall linearly to silence and the sound ends there.
TEST(WaveReader, AFadeOutLowersTheNextFiveMillisecondsToSilenceAndEnds) {
  TWaveSound sound;
  sound.channels = 2;
  sound.rate = 1000;
  sound.samples.assign(2 * 1000, 10000);
  TWaveReader reader(std::make_shared<const TWaveSound>(sound), 900);
  std::vector<std::int16_t> out(2 * 40);
  ASSERT_EQ(reader.Read(out), 40u);
  EXPECT_EQ(out, std::vector<std::int16_t>(80, 10000));
  reader.FadeOut();
  EXPECT_EQ(reader.FramesLeft(), 5u);
  ASSERT_EQ(reader.Read(out), 5u);
  EXPECT_EQ(std::vector<std::int16_t>(out.begin(), out.begin() + 10),
            (std::vector<std::int16_t>{8000, 8000, 6000, 6000, 4000, 4000, 2000, 2000, 0, 0}));
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(reader.Read(out), 0u);

  // Near its end a sound fades over what is left; at its end there is nothing to fade.
  TWaveReader nearEnd(std::make_shared<const TWaveSound>(sound), 998);
  nearEnd.FadeOut();
  ASSERT_EQ(nearEnd.Read(out), 2u);
  EXPECT_EQ(out[0], 5000);
  EXPECT_EQ(out[2], 0);
  TWaveReader atEnd(std::make_shared<const TWaveSound>(sound), 1000);
  atEnd.FadeOut();
  EXPECT_TRUE(atEnd.AtEnd());
}

// Music opened again after a click is not read and decoded again: the decode is kept while the file is
// the same one. A file rewritten in place to the same size with its old time shows the kept sound; a new
// time, or a file that has gone, does not.
// A PCM wave file of 8 or 16 bits a sample holding `samples` (interleaved; 8 bits: the high bytes).
std::vector<std::uint8_t> PcmWave(unsigned channels, unsigned bits, const std::vector<std::int16_t>& samples) {
  const std::uint32_t dataBytes = std::uint32_t(samples.size() * bits / 8), rate = 8000;
  std::vector<std::uint8_t> out;
  auto put = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
      out.push_back(std::uint8_t(v >> (8 * i)));
  };
  for (const char* part : {"RIFF", "", "WAVEfmt "}) {
    out.insert(out.end(), part, part + std::strlen(part));
    if (!*part) put(36 + dataBytes, 4);
  }
  put(16, 4);
  put(1, 2);
  put(channels, 2);
  put(rate, 4);
  put(rate * channels * bits / 8, 4);
  put(channels * bits / 8, 2);
  put(bits, 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  put(dataBytes, 4);
  for (const std::int16_t sample : samples)
    bits == 8 ? put(std::uint32_t(128 + sample / 256), 1) : put(std::uint16_t(sample), 2);
  return out;
}

// What a decoded sound gives an output, frame by frame.
std::vector<std::int16_t> ReadAll(const TWaveSound& sound) {
  TWaveReader reader(std::make_shared<const TWaveSound>(sound), 0);
  std::vector<std::int16_t> out(sound.SampleCount());
  EXPECT_EQ(reader.Read(out), sound.Frames());
  return out;
}

// An 8-bit sound is kept in one byte a sample, and gives the output the same samples as the 16-bit file
// of those samples; a 16-bit sound keeps every sample whole, from the first whose low byte is not 0.
TEST(WaveDecode, EightBitSoundsAreKeptInHalfTheMemoryWithTheSameSamples) {
  std::vector<std::int16_t> highOnly(3 * 40000); // more than one block of decoding
  for (std::size_t i = 0; i < highOnly.size(); ++i)
    highOnly[i] = std::int16_t((int(i % 251) - 128) * 256);
  std::vector<std::int16_t> whole = highOnly;
  whole[2 * 3 * 16384 + 3] += 1; // in the third block: the blocks before are already kept as high bytes
  const std::vector<std::int16_t> firstTwo = [&] {
    std::vector<std::int16_t> kept;
    for (std::size_t i = 0; i < highOnly.size(); ++i)
      if (i % 3 != 2) kept.push_back(highOnly[i]);
    return kept;
  }();
  struct TCase {
    unsigned bits;
    const std::vector<std::int16_t>& samples;
    std::size_t bytesPerSample;
    const std::vector<std::int16_t>& expected; // of the first two channels
  };
  const std::vector<std::int16_t> wholeFirstTwo = [&] {
    std::vector<std::int16_t> kept;
    for (std::size_t i = 0; i < whole.size(); ++i)
      if (i % 3 != 2) kept.push_back(whole[i]);
    return kept;
  }();
  for (const TCase& c :
       {TCase{8, highOnly, 1, firstTwo}, TCase{16, highOnly, 1, firstTwo}, TCase{16, whole, 2, wholeFirstTwo}}) {
    SCOPED_TRACE(testing::Message() << c.bits << " bits, " << c.bytesPerSample << " byte(s) kept");
    const std::optional<TWaveSound> sound = DecodeWave(PcmWave(3, c.bits, c.samples));
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->channels, 2);
    EXPECT_EQ(sound->Frames(), 40000u);
    EXPECT_EQ(sound->Bytes(), 2 * 40000 * c.bytesPerSample);
    EXPECT_EQ(ReadAll(*sound), c.expected);
  }
}

// The same file with another format tag, sample size and data: `bytes` the data chunk's content.
std::vector<std::uint8_t> WithFormat(std::vector<std::uint8_t> wave, unsigned tag, unsigned bits,
                                     const std::vector<std::uint8_t>& bytes) {
  const unsigned channels = wave[22], rate = 8000;
  wave[20] = std::uint8_t(tag);
  wave[21] = std::uint8_t(tag >> 8);
  const unsigned block = channels * bits / 8;
  for (int i = 0; i < 4; ++i) {
    wave[28 + i] = std::uint8_t((rate * block) >> (8 * i));
    wave[40 + i] = std::uint8_t(bytes.size() >> (8 * i));
  }
  wave[32] = std::uint8_t(block);
  wave[34] = std::uint8_t(bits);
  wave.resize(44);
  wave.insert(wave.end(), bytes.begin(), bytes.end());
  return wave;
}

// Plain PCM is read by the program itself, and gives the samples libsndfile gives for the same file; the
// other formats are decoded by libsndfile.
TEST(WaveDecode, PlainPcmGivesWhatLibsndfileGives) {
  std::vector<std::int16_t> tone(3 * 5000);
  for (std::size_t i = 0; i < tone.size(); ++i)
    tone[i] = std::int16_t((int(i * 37 % 65536) - 32768) | (i % 5 == 0 ? 0 : 1));
  std::vector<std::uint8_t> cutInAFrame = PcmWave(2, 16, tone);
  cutInAFrame.resize(cutInAFrame.size() - 3);
  std::vector<std::uint8_t> overstated = PcmWave(1, 8, tone);
  overstated[43] = 0x40;
  std::vector<std::uint8_t> blockTooWide = PcmWave(2, 16, tone);
  blockTooWide[32] = 6; // read by libsndfile, which takes a frame's own size
  const std::vector<std::vector<std::uint8_t>> files = {
      PcmWave(1, 8, tone),  PcmWave(2, 8, tone), PcmWave(3, 8, tone), PcmWave(1, 16, tone), PcmWave(2, 16, tone),
      PcmWave(3, 16, tone), cutInAFrame,         overstated,          blockTooWide,
  };
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(i);
    const TWaveMemory file(files[i]);
    const auto own = DecodeWave(file), library = DecodeWaveWithLibrary(file);
    ASSERT_TRUE(own && library);
    EXPECT_GT(own->Frames(), 1000u);
    EXPECT_EQ(own->channels, library->channels);
    EXPECT_EQ(own->rate, library->rate);
    EXPECT_EQ(ReadAll(*own), ReadAll(*library));
  }

  // IEEE float: half and a quarter of full scale, and beyond it. A-law: libsndfile's table.
  std::vector<std::uint8_t> floats;
  for (const float f : {0.5f, -0.25f, 1.5f, -2.0f}) {
    std::uint8_t raw[4];
    std::memcpy(raw, &f, 4);
    floats.insert(floats.end(), raw, raw + 4);
  }
  const auto mono = PcmWave(1, 8, {});
  const auto fromFloat = DecodeWave(WithFormat(mono, 3, 32, floats));
  ASSERT_TRUE(fromFloat);
  EXPECT_EQ(ReadAll(*fromFloat), (std::vector<std::int16_t>{16384, -8192, 32767, -32768}));
  const auto fromALaw = DecodeWave(WithFormat(mono, 6, 8, {0xD5, 0x55}));
  ASSERT_TRUE(fromALaw);
  EXPECT_EQ(ReadAll(*fromALaw), (std::vector<std::int16_t>{8, -8}));
}

// A file is read in blocks: a whole music file is never held beside its samples.
TEST(WaveDecode, TheFileIsReadInBlocks) {
  struct TCountingSource : TWaveMemory {
    using TWaveMemory::TWaveMemory;
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const override {
      largest = std::max(largest, out.size());
      return TWaveMemory::ReadAt(offset, out);
    }
    mutable std::size_t largest = 0;
  };
  const std::vector<std::uint8_t> music = PcmWave(2, 16, std::vector<std::int16_t>(2 << 20, 1));
  for (const bool library : {false, true}) {
    const TCountingSource file(music);
    const auto sound = library ? DecodeWaveWithLibrary(file) : DecodeWave(file);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->Frames(), 1u << 20);
    EXPECT_LE(file.largest, 64u << 10) << library;
  }
}

TEST(WaveDevice, ASoundOpenedAgainIsNotReadAgainWhileItsFileIsUnchanged) {
  WaveScene s;
  const std::string file = s.dir.Write("sound/music.wav", WaveBytes(200));
  const auto written = std::filesystem::last_write_time(file);
  auto openLength = [&]() -> std::optional<DWORD> {
    MCIDEVICEID id = 0;
    if (s.Open(file, id) != 0) return std::nullopt;
    const DWORD length = s.Status(id, MCI_STATUS_LENGTH);
    EXPECT_EQ(s.Generic(id, MCI_CLOSE, MCI_WAIT), 0u);
    return length;
  };
  EXPECT_EQ(openLength(), 200u);
  std::vector<std::uint8_t> half = WaveBytes(200);
  half[41] = std::uint8_t(half[41] / 2); // the data chunk says half of what follows it
  s.dir.Write("sound/music.wav", half);
  std::filesystem::last_write_time(file, written);
  EXPECT_EQ(openLength(), 200u);
  std::filesystem::last_write_time(file, written + std::chrono::seconds(1));
  EXPECT_NE(openLength(), 200u);
  std::filesystem::remove(file);
  EXPECT_EQ(openLength(), std::nullopt);
}

// A sound read replaces the kept sounds no device holds that are no larger than it: the music a click has
// stopped stays kept while the click is read, and a piece of music read after another takes its place.
// Which decode is kept shows as above: a file rewritten in place with its old time.
TEST(WaveDevice, MusicReadAfterAnotherTakesItsPlaceAndAClickDoesNot) {
  WaveScene s;
  const std::string title = s.dir.Write("sound/title.wav", WaveBytes(300));
  const auto written = std::filesystem::last_write_time(title);
  auto openLength = [&](const std::string& file) {
    MCIDEVICEID id = 0;
    EXPECT_EQ(s.Open(file, id), 0u) << file;
    const DWORD length = s.Status(id, MCI_STATUS_LENGTH);
    EXPECT_EQ(s.Generic(id, MCI_CLOSE, MCI_WAIT), 0u);
    return length;
  };
  auto rewriteTitle = [&] {
    std::vector<std::uint8_t> half = WaveBytes(300);
    half[41] = std::uint8_t(half[41] / 2);
    s.dir.Write("sound/title.wav", half);
    std::filesystem::last_write_time(title, written);
  };
  EXPECT_EQ(openLength(title), 300u);
  // A click, and a sound held by a device while other music is read, leave it kept.
  MCIDEVICEID held = 0;
  ASSERT_EQ(s.Open(title, held), 0u);
  EXPECT_EQ(openLength(s.dir.Write("sound/menu.wav", WaveBytes(400))), 400u);
  EXPECT_EQ(s.Generic(held, MCI_CLOSE, MCI_WAIT), 0u);
  EXPECT_EQ(openLength(s.dir.Write("sound/click.wav", WaveBytes(100))), 100u);
  rewriteTitle();
  EXPECT_EQ(openLength(title), 300u);
  // Music at least as large, read while no device holds it, takes its place.
  EXPECT_EQ(openLength(s.dir.Write("sound/other.wav", WaveBytes(300))), 300u);
  EXPECT_NE(openLength(title), 300u);
}

TEST(WaveDevice, DataPathsResolveWithBackslashesAndAnyCase) {
  WaveScene s;
  s.dir.Write("sound/Click.wav", WaveBytes(120));
  const std::string old = GetCurrentDir();
  ASSERT_TRUE(SetCurrentDir(s.dir.Path("")));
  MCIDEVICEID id = 0;
  EXPECT_EQ(s.Open("SOUND\\click.WAV", id), 0u);
  SetCurrentDir(old);
  ASSERT_EQ(VirtualWaveDevices().size(), 1u);
  EXPECT_EQ(VirtualWaveDevices()[0].file, "SOUND\\click.WAV");
  EXPECT_EQ(VirtualWaveDevices()[0].length, 120u);
}

TEST(WaveDevice, WithoutAnOutputNothingOpensAndTheFormatQueryFails) {
  WaveScene s;
  PCMWAVEFORMAT format;
  format.wf = {WAVE_FORMAT_PCM, 2, 22050, 44100, 2};
  format.wBitsPerSample = 8;
  EXPECT_EQ(waveOutGetNumDevs(), 1u);
  EXPECT_EQ(waveOutOpen(nullptr, WAVE_MAPPER, &format, 0, 0, WAVE_FORMAT_QUERY), MMSYSERR_NOERROR);
  PCMWAVEFORMAT inconsistent = format;
  inconsistent.wf.nBlockAlign = 4;
  EXPECT_EQ(waveOutOpen(nullptr, WAVE_MAPPER, &inconsistent, 0, 0, WAVE_FORMAT_QUERY), WAVERR_BADFORMAT);
  HWAVEOUT handle = 0;
  EXPECT_EQ(waveOutOpen(&handle, WAVE_MAPPER, &format, 0, 0, 0), MMSYSERR_NOTSUPPORTED);

  SetVirtualWaveOutput(false);
  EXPECT_EQ(waveOutGetNumDevs(), 0u);
  EXPECT_EQ(waveOutOpen(nullptr, WAVE_MAPPER, &format, 0, 0, WAVE_FORMAT_QUERY), MMSYSERR_NODRIVER);
  MCIDEVICEID id = 0;
  EXPECT_NE(s.Open(s.dir.Write("sound/a.wav", WaveBytes(100)), id), 0u);
  EXPECT_TRUE(VirtualWaveDevices().empty());
}

TEST(WaveDevice, OtherCommandsWithANotificationAreAnsweredWhenDone) {
  WaveScene s;
  const MCIDEVICEID id = s.OpenWave(100);
  EXPECT_EQ(s.Generic(id, MCI_STOP, MCI_NOTIFY), 0u);
  MCI_SET_PARMS set;
  set.dwTimeFormat = 9; // samples: not offered
  EXPECT_EQ(mciSendCommand(id, MCI_SET, MCI_SET_TIME_FORMAT | MCI_NOTIFY, &set), MCIERR_BAD_TIME_FORMAT);
  s.display.Pump();
  EXPECT_EQ(s.Notifications(id), std::vector<WPARAM>{MCI_NOTIFY_SUCCESSFUL});
}

} // namespace
