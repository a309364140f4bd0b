// @file Fuzz target: the program's configuration file, read for the values start-up takes from it.
#include "platform/sys/profile.h"
#include "platform/win/platform_main.h"
#include "shell/startup.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

constexpr std::size_t MaxPathChars = 4096; // as start-up reads the value

std::string ConfigurationPath() {
  static const std::string path = [] {
    const auto dir = std::filesystem::temp_directory_path() / ("likoton-fuzz-ini-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return (dir / ConfigurationFileName).string();
  }();
  return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::ofstream(ConfigurationPath(), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
  const std::string path = GetPrivateProfileString("Path", "HDPath", "", MaxPathChars, ConfigurationPath());
  if (path.size() >= MaxPathChars) std::abort();
  const std::string hdPath = HdPathFromProfileValue(path, "/home/user", "/home/user/Pictures");
  if (hdPath.empty() || (hdPath.back() != '/' && hdPath.back() != '\\')) std::abort();
  const std::string scale = GetPrivateProfileString("Display", "Scale", "", 8, ConfigurationPath());
  if (scale.size() >= 8) std::abort();
  const int value = DisplayScaleOption({"--scale", scale});
  if (value < 0 || value > 16) std::abort();
  if (!GetPrivateProfileString("Display", "Scale", "x", 0, ConfigurationPath()).empty()) std::abort();
  return 0;
}
