// @file The desktop's audio output: Qt Multimedia's default output, driven from a thread of its own so
// that a waiting play blocks the interface thread without it having to pump anything, and sound goes on
// while the interface thread is busy.
#include "platform/sys/wave_internal.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// The thread on which every sink lives, with an object to run calls in it.
struct TAudioThread {
  QThread thread;
  QObject* context = nullptr;
};

TAudioThread* g_audio = nullptr;

// Ends the thread with the application object. Sinks still open are left as they are: Qt Multimedia is
// being torn down by then and deleting a sink crashes inside it, and the process is ending anyway.
void StopAudioThread() {
  if (!g_audio) return;
  g_audio->thread.quit();
  g_audio->thread.wait();
  delete g_audio;
  g_audio = nullptr;
}

// Runs `call` on the audio thread and waits for it.
template <class F> void OnAudioThread(F&& call) {
  if (!g_audio) {
    g_audio = new TAudioThread;
    g_audio->context = new QObject;
    g_audio->context->moveToThread(&g_audio->thread);
    g_audio->thread.start();
    qAddPostRoutine(StopAudioThread);
  }
  QMetaObject::invokeMethod(g_audio->context, std::forward<F>(call), Qt::BlockingQueuedConnection);
}

QAudioFormat Format(int channels, int rate, QAudioFormat::SampleFormat sampleFormat) {
  QAudioFormat format;
  format.setChannelCount(channels);
  format.setSampleRate(rate);
  format.setSampleFormat(sampleFormat);
  return format;
}

class TRealVoice : public TWaveVoice {
public:
  TRealVoice(std::shared_ptr<const TWaveSound> sound, std::size_t fromFrame)
      : sound_(std::move(sound)),
        remaining_(std::uint64_t(sound_->Frames() - fromFrame) * 1000 / std::uint64_t(sound_->rate)) {
    const std::size_t frameBytes = std::size_t(sound_->channels) * sizeof(std::int16_t);
    const auto* data = reinterpret_cast<const char*>(sound_->samples.data());
    const QByteArray bytes =
        QByteArray::fromRawData(data + fromFrame * frameBytes, qsizetype((sound_->Frames() - fromFrame) * frameBytes));
    OnAudioThread([&] {
      buffer_ = new QBuffer(g_audio->context);
      buffer_->setData(bytes);
      buffer_->open(QIODevice::ReadOnly);
      sink_ = new QAudioSink(QMediaDevices::defaultAudioOutput(),
                             Format(sound_->channels, sound_->rate, QAudioFormat::Int16), g_audio->context);
      QObject::connect(sink_, &QAudioSink::stateChanged, sink_, [this](QAudio::State state) {
        // Idle with nothing left to read: the output has taken the whole sound. A stop with an error: the
        // output failed.
        if (state == QAudio::IdleState && buffer_->atEnd())
          Signal(delivered_);
        else if (state == QAudio::StoppedState && sink_->error() != QAudio::NoError)
          Signal(failed_);
      });
      sink_->start(buffer_);
      start_ = std::chrono::steady_clock::now();
      started_ = sink_->error() == QAudio::NoError && sink_->state() != QAudio::StoppedState;
    });
  }

  ~TRealVoice() override {
    if (!g_audio) return; // the application has ended, and the sink with it
    OnAudioThread([this] {
      sink_->disconnect();
      sink_->stop();
      delete sink_;
      delete buffer_;
    });
  }

  bool Started() const override { return started_; }

  DWORD PlayedMs() override {
    qint64 micros = 0;
    if (g_audio) OnAudioThread([&] { micros = sink_->processedUSecs(); });
    return DWORD(std::max<qint64>(micros, 0) / 1000);
  }

  // The output takes the sound ahead of playing it, by its buffer: the sound has played when the output
  // has taken all of it and its length has passed since the start.
  bool Finished() override {
    std::lock_guard lock(mutex_);
    return delivered_ && !failed_ && std::chrono::steady_clock::now() >= start_ + remaining_;
  }

  bool Failed() override {
    std::lock_guard lock(mutex_);
    return failed_;
  }

  void WaitUntilFinished() override {
    // A sound server that stalls must not hang the program: the wait ends a while after the sound should.
    {
      std::unique_lock lock(mutex_);
      changed_.wait_for(lock, remaining_ + std::chrono::seconds(2), [this] { return delivered_ || failed_; });
      if (!delivered_ || failed_) return;
    }
    std::this_thread::sleep_until(start_ + remaining_);
  }

  UINT CheckIntervalMs() const override { return 10; }

private:
  void Signal(bool& flag) {
    {
      std::lock_guard lock(mutex_);
      flag = true;
    }
    changed_.notify_all();
  }

  std::shared_ptr<const TWaveSound> sound_;
  QBuffer* buffer_ = nullptr; // audio thread objects
  QAudioSink* sink_ = nullptr;
  bool started_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool delivered_ = false, failed_ = false;
  std::chrono::steady_clock::time_point start_;
  std::chrono::milliseconds remaining_;
};

} // namespace

bool RealWaveOutputAvailable() { return QCoreApplication::instance() && !QMediaDevices::audioOutputs().isEmpty(); }

bool RealWaveFormatSupported(int channels, int rate, int bits) {
  if (!RealWaveOutputAvailable()) return false;
  return QMediaDevices::defaultAudioOutput().isFormatSupported(
      Format(channels, rate, bits == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16));
}

std::unique_ptr<TWaveVoice> StartRealVoice(std::shared_ptr<const TWaveSound> sound, std::size_t fromFrame) {
  if (!QCoreApplication::instance()) return nullptr;
  return std::make_unique<TRealVoice>(std::move(sound), fromFrame);
}
