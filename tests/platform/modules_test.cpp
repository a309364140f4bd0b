// The print service and the audio output bring large libraries (Qt Print Support, CUPS, Qt Multimedia,
// PulseAudio): a program that links the platform loads each of them only when it first uses it.
#include "platform/sys/printer.h"
#include "platform/sys/wave_internal.h"

#include <gtest/gtest.h>

#include <link.h>
#include <string_view>

namespace {

// Whether a shared library whose file name begins with `name` is loaded in this process.
bool Loaded(std::string_view name) {
  struct TSearch {
    std::string_view name;
    bool found = false;
  } search{name};
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        auto* s = static_cast<TSearch*>(data);
        const std::string_view path = info->dlpi_name ? info->dlpi_name : "";
        const std::size_t slash = path.rfind('/');
        s->found = s->found || path.substr(slash == std::string_view::npos ? 0 : slash + 1).starts_with(s->name);
        return 0;
      },
      &search);
  return search.found;
}

TEST(PlatformModules, PrintingAndTheAudioOutputLoadTheirLibrariesOnFirstUse) {
  EXPECT_FALSE(Loaded("libQt6PrintSupport.so"));
  EXPECT_FALSE(Loaded("libcups.so"));
  EXPECT_FALSE(Loaded("libQt6Multimedia.so"));
  EXPECT_FALSE(Loaded("libpulse.so"));

  DefaultPrinterName();
  EXPECT_TRUE(Loaded("liblikoton_print.so"));
  EXPECT_TRUE(Loaded("libQt6PrintSupport.so"));
  EXPECT_TRUE(Loaded("libcups.so"));
  EXPECT_FALSE(Loaded("libQt6Multimedia.so"));

  RealWaveOutputAvailable();
  EXPECT_TRUE(Loaded("liblikoton_wave_output.so"));
  EXPECT_TRUE(Loaded("libQt6Multimedia.so"));
}

} // namespace
