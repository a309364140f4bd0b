// @file Wave files made by the tests: PCM RIFF WAVE of a given length, a tone so that the data is not silence.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

inline std::vector<std::uint8_t> WaveBytes(unsigned ms, unsigned rate = 22050, unsigned channels = 2) {
  const std::uint32_t frames = std::uint32_t(std::uint64_t(ms) * rate / 1000);
  const std::uint32_t dataBytes = frames * channels; // 8 bits per sample
  std::vector<std::uint8_t> out;
  auto put = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
      out.push_back(std::uint8_t(v >> (8 * i)));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i)
      out.push_back(std::uint8_t(t[i]));
  };
  tag("RIFF");
  put(36 + dataBytes, 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(1, 2); // PCM
  put(channels, 2);
  put(rate, 4);
  put(rate * channels, 4);
  put(channels, 2);
  put(8, 2);
  tag("data");
  put(dataBytes, 4);
  for (std::uint32_t f = 0; f < frames; ++f)
    for (unsigned c = 0; c < channels; ++c)
      out.push_back(std::uint8_t(128 + ((f / 25) % 2 ? 40 : -40)));
  return out;
}

// A scratch directory for one test, removed at its end; the test's files are named relative to it.
class TWaveDir {
public:
  TWaveDir() {
    path_ = std::filesystem::temp_directory_path() /
            ("likoton-sound-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::create_directories(path_ / "sound");
  }
  ~TWaveDir() { std::filesystem::remove_all(path_); }
  TWaveDir(const TWaveDir&) = delete;
  TWaveDir& operator=(const TWaveDir&) = delete;

  // Writes a file under the directory; returns its full path.
  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    const auto file = path_ / name;
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return file.string();
  }
  std::string Path(const std::string& name) const { return (path_ / name).string(); }

private:
  std::filesystem::path path_;
  static inline int counter_ = 0;
};
