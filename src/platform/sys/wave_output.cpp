// @file The desktop's audio output (the module likoton_wave_output): Qt Multimedia's default output, driven from a
// thread of its own so that a waiting play blocks the interface thread without it having to pump anything, and sound
// goes on while the interface thread is busy.
#include "platform/sys/wave_internal.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <cstring>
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

// The sink's source: the sound's frames as bytes, from the reader.
class TWaveSource : public QIODevice {
public:
  TWaveSource(std::shared_ptr<const TWaveSound> sound, std::size_t fromFrame, QObject* parent)
      : QIODevice(parent), channels_(std::size_t(sound->channels)), reader_(std::move(sound), fromFrame) {
    open(QIODevice::ReadOnly);
  }
  void FadeOut() { reader_.FadeOut(); }
  bool isSequential() const override { return true; }
  bool atEnd() const override { return reader_.AtEnd(); }
  qint64 bytesAvailable() const override {
    return qint64(reader_.FramesLeft() * channels_ * sizeof(std::int16_t)) + QIODevice::bytesAvailable();
  }

protected:
  qint64 readData(char* data, qint64 maxSize) override {
    const std::size_t samples = std::size_t(maxSize) / sizeof(std::int16_t);
    std::vector<std::int16_t> block(samples);
    const std::size_t frames = reader_.Read(block);
    const std::size_t bytes = frames * channels_ * sizeof(std::int16_t);
    // A request for less than one sample leaves the block empty, without storage to copy from.
    if (bytes != 0) std::memcpy(data, block.data(), bytes);
    return qint64(bytes);
  }
  qint64 writeData(const char*, qint64) override { return -1; }

private:
  std::size_t channels_;
  TWaveReader reader_;
};

class TRealVoice : public TWaveVoice {
public:
  TRealVoice(std::shared_ptr<const TWaveSound> sound, std::size_t fromFrame)
      : sound_(std::move(sound)),
        remaining_(std::uint64_t(sound_->Frames() - fromFrame) * 1000 / std::uint64_t(sound_->rate)) {
    OnAudioThread([&] {
      source_ = new TWaveSource(sound_, fromFrame, g_audio->context);
      sink_ = new QAudioSink(QMediaDevices::defaultAudioOutput(),
                             Format(sound_->channels, sound_->rate, QAudioFormat::Int16), g_audio->context);
      QObject::connect(sink_, &QAudioSink::stateChanged, sink_, [this](QAudio::State state) {
        // Idle with nothing left to read: the output has taken the whole sound. A stop with an error: the
        // output failed.
        if (state == QAudio::IdleState && source_->atEnd())
          Signal(delivered_);
        else if (state == QAudio::StoppedState && sink_->error() != QAudio::NoError)
          Signal(failed_);
      });
      sink_->start(source_);
      start_ = std::chrono::steady_clock::now();
      started_ = sink_->error() == QAudio::NoError && sink_->state() != QAudio::StoppedState;
    });
  }

  // A sound stopped while it plays fades out: the sink plays what it holds and the fade, then it and its
  // source go. The interface thread does not wait for that.
  ~TRealVoice() override {
    if (!g_audio) return; // the application has ended, and the sink with it
    OnAudioThread([sink = sink_, source = source_] {
      sink->disconnect();
      auto finish = [sink, source] {
        sink->disconnect();
        sink->stop();
        sink->deleteLater();
        source->deleteLater();
      };
      if (sink->state() != QAudio::ActiveState) {
        finish();
        return;
      }
      source->FadeOut();
      // The sink goes idle once it has handed everything on, a buffer ahead of the sound: it stops after
      // that buffer has played, fade included.
      const QAudioFormat format = sink->format();
      const int bufferMs = int(format.durationForBytes(qint32(sink->bufferSize())) / 1000) + 20;
      QObject::connect(sink, &QAudioSink::stateChanged, sink, [sink, finish, bufferMs](QAudio::State state) {
        if (state != QAudio::ActiveState) QTimer::singleShot(bufferMs, sink, finish);
      });
      // A sound server that stalls does not keep the sink for ever.
      QTimer::singleShot(2000 + bufferMs, sink, finish);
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
  TWaveSource* source_ = nullptr; // audio thread objects
  QAudioSink* sink_ = nullptr;
  bool started_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool delivered_ = false, failed_ = false;
  std::chrono::steady_clock::time_point start_;
  std::chrono::milliseconds remaining_;
};

bool Available() { return QCoreApplication::instance() && !QMediaDevices::audioOutputs().isEmpty(); }

bool FormatSupported(int channels, int rate, int bits) {
  if (!Available()) return false;
  return QMediaDevices::defaultAudioOutput().isFormatSupported(
      Format(channels, rate, bits == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16));
}

std::unique_ptr<TWaveVoice> StartVoice(std::shared_ptr<const TWaveSound> sound, std::size_t fromFrame) {
  if (!QCoreApplication::instance()) return nullptr;
  return std::make_unique<TRealVoice>(std::move(sound), fromFrame);
}

} // namespace

extern "C" __attribute__((visibility("default"))) const TRealWaveOutput* LikotonWaveOutput() {
  static const TRealWaveOutput output{Available, FormatSupported, StartVoice};
  return &output;
}
