// @file Fuzz target: the program's configuration file, read for the values start-up takes from it.
#include "platform/sys/profile.h"
#include "platform/win/platform_main.h"
#include "shell/startup.h"

#include "input_file.h"

#include <cstdlib>

namespace {

constexpr std::size_t MaxPathChars = 4096; // as start-up reads the value

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string configuration = WriteInputFile(std::string(ConfigurationFileName), data, size);
  const std::string path = GetPrivateProfileString("Path", "HDPath", "", MaxPathChars, configuration);
  // The buffer size counts the terminating zero, so a value read with 4096 may hold 4095
  // characters at most.
  if (path.size() >= MaxPathChars) std::abort();
  const std::string hdPath = HdPathFromProfileValue(path, "/home/user", "/home/user/Pictures");
  // Whatever the file holds, the folder must end in a separator of either kind. The test for an
  // empty string comes first because back() needs at least one character.
  if (hdPath.empty() || (hdPath.back() != '/' && hdPath.back() != '\\')) std::abort();
  const std::string scale = GetPrivateProfileString("Display", "Scale", "", 8, configuration);
  if (scale.size() >= 8) std::abort();
  const int value = DisplayScaleOption({"--scale", scale});
  if (value < 0 || value > 16) std::abort();
  // A buffer size of zero leaves no room even for the default "x".
  if (!GetPrivateProfileString("Display", "Scale", "x", 0, configuration).empty()) std::abort();
  return 0;
}
