// @file The file that a fuzz target writes each input to, for the readers that take a file name.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// A directory of the run's own, removed at exit. It lies in memory (/dev/shm) where there is one: on a
// disk, a file cut short and written again is flushed at every close, and waiting for the disk costs more
// than running the input.
inline const std::filesystem::path& InputDirectory() {
  static const std::filesystem::path dir = [] {
    std::error_code error;
    const std::filesystem::path memory = "/dev/shm";
    const auto base = std::filesystem::is_directory(memory, error) ? memory : std::filesystem::temp_directory_path();
    const auto made = base / ("likoton-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(made);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(InputDirectory(), ignored);
    });
    return made;
  }();
  return dir;
}

// Writes the input to the file `name` of that directory and returns the file's path.
inline std::string WriteInputFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
  const std::string path = (InputDirectory() / name).string();
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
  return path;
}
