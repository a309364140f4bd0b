// @file The wave device on the desktop's audio output: a short wave file plays in real time and its end is
// notified. Needs a sound server (CI starts one with a null output); without one the program is silent,
// and the test says so and is skipped, except under CI, where the server must be there.
#include "../win/recorder.h"
#include "platform/sys/wave.h"
#include "processes.h"
#include "wave_files.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

long MsSince(Clock::time_point start) {
  return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// A window of the real display host that counts the notifications of one device.
struct Owner {
  TLog log;
  TRecorder window{nullptr, log, {0, 0, 10, 10}, WS_POPUP};
  Owner() {
    window.only = {MM_MCINOTIFY};
    window.Create();
  }
  std::vector<WPARAM> Codes() const {
    std::vector<WPARAM> codes;
    for (const TRecord& r : log)
      codes.push_back(r.wParam);
    return codes;
  }
  // Dispatches messages for up to `ms` of real time, or until a notification has come.
  void RunUntilNotified(long ms) {
    const auto start = Clock::now();
    window.SetTimer(1, 20); // wakes the loop
    MSG msg;
    while (log.empty() && MsSince(start) < ms && GetMessage(msg, 0, 0, 0))
      DispatchMessage(msg);
    window.KillTimer(1);
  }
};

MCIDEVICEID OpenWave(const std::string& file) {
  MCI_OPEN_PARMS open;
  open.lpstrDeviceType = "WaveAudio";
  open.lpstrElementName = file.c_str();
  return mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, &open) == 0 ? open.wDeviceID : 0;
}

DWORD Position(MCIDEVICEID id) {
  MCI_STATUS_PARMS status;
  status.dwItem = MCI_STATUS_POSITION;
  EXPECT_EQ(mciSendCommand(id, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, &status), 0u);
  return DWORD(status.dwReturn);
}

// Without wave output nothing opens and nothing is said: the test is skipped, except under CI, which runs a
// sound server.
class WaveOutput : public ::testing::Test {
protected:
  void SetUp() override {
    if (waveOutGetNumDevs() != 0) return;
    EXPECT_EQ(OpenWave(dir.Write("sound/none.wav", WaveBytes(100))), 0u);
    if (UnderCi()) FAIL() << "CI runs a sound server, but there is no audio output";
    GTEST_SKIP() << "no sound server: wave output is not available";
  }
  // A wave file of `ms` milliseconds, opened; the plays notify the owner.
  MCIDEVICEID Open(const std::string& name, int ms) {
    file = dir.Write(name, WaveBytes(ms));
    play.dwCallback = owner.window.GetHandle();
    return OpenWave(file);
  }
  TWaveDir dir;
  std::string file;
  Owner owner;
  MCI_PLAY_PARMS play;
};

TEST_F(WaveOutput, AWaveFilePlaysInRealTimeAndItsEndIsNotified) {
  const MCIDEVICEID id = Open("sound/tone.wav", 500);
  ASSERT_NE(id, 0u);

  const auto start = Clock::now();
  ASSERT_EQ(mciSendCommand(id, MCI_PLAY, MCI_NOTIFY, &play), 0u);
  owner.RunUntilNotified(250);
  const long elapsed = MsSince(start);
  const DWORD position = Position(id);
  // The position is what has been played: it moves with real time, behind it by the output's latency. (A
  // machine so busy that the loop woke only after the end has nothing to compare.)
  if (owner.Codes().empty()) {
    EXPECT_GT(position, 100u) << "after " << elapsed << " ms";
    EXPECT_LE(long(position), elapsed + 20);
  }

  owner.RunUntilNotified(3000);
  const long ended = MsSince(start);
  EXPECT_EQ(owner.Codes(), std::vector<WPARAM>{MCI_NOTIFY_SUCCESSFUL});
  // The end comes when the sound has played, give or take the output's buffer.
  EXPECT_GE(ended, 450) << "the sound ended too early";
  EXPECT_LT(ended, 2000) << "the end notification came late";
  EXPECT_EQ(Position(id), 500u);

  // A waiting play of the rest returns at once; from the start it takes the sound's time.
  MCI_SEEK_PARMS seek;
  seek.dwTo = 200;
  ASSERT_EQ(mciSendCommand(id, MCI_SEEK, MCI_TO | MCI_WAIT, &seek), 0u);
  const auto waitStart = Clock::now();
  ASSERT_EQ(mciSendCommand(id, MCI_PLAY, MCI_NOTIFY | MCI_WAIT, &play), 0u);
  const long waited = MsSince(waitStart);
  EXPECT_GE(waited, 250);
  EXPECT_LT(waited, 2000);
  owner.log.clear();
  owner.RunUntilNotified(100);
  EXPECT_EQ(owner.Codes(), std::vector<WPARAM>{MCI_NOTIFY_SUCCESSFUL});
  EXPECT_EQ(mciSendCommand(id, MCI_CLOSE, MCI_WAIT, nullptr), 0u);

  // A device left playing ends with the application.
  const MCIDEVICEID left = OpenWave(file);
  ASSERT_NE(left, 0u);
  EXPECT_EQ(mciSendCommand(left, MCI_PLAY, 0, &play), 0u);
}

// A stop while the sound plays fades it out on the output instead of cutting it: the call returns at
// once, the play is aborted, and the device plays again at once.
TEST_F(WaveOutput, AStopWhileTheSoundPlaysReturnsAtOnceAndTheDevicePlaysAgain) {
  const MCIDEVICEID id = Open("sound/long.wav", 3000);
  ASSERT_NE(id, 0u);
  ASSERT_EQ(mciSendCommand(id, MCI_PLAY, MCI_NOTIFY, &play), 0u);
  owner.RunUntilNotified(300);
  const auto stopStart = Clock::now();
  ASSERT_EQ(mciSendCommand(id, MCI_STOP, MCI_WAIT, nullptr), 0u);
  EXPECT_LT(MsSince(stopStart), 100) << "the stop waited for the fade";
  owner.RunUntilNotified(100);
  EXPECT_EQ(owner.Codes(), std::vector<WPARAM>{MCI_NOTIFY_ABORTED});
  const DWORD stoppedAt = Position(id);
  EXPECT_LT(stoppedAt, 3000u);

  owner.log.clear();
  ASSERT_EQ(mciSendCommand(id, MCI_PLAY, MCI_NOTIFY, &play), 0u);
  owner.RunUntilNotified(300);
  EXPECT_TRUE(owner.Codes().empty());
  EXPECT_GT(Position(id), stoppedAt);
  EXPECT_EQ(mciSendCommand(id, MCI_CLOSE, MCI_WAIT, nullptr), 0u);
}

} // namespace
